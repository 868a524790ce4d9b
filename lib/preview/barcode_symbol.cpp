#include "preview/barcode_symbol.h"

#include "text/message.h"

#include <zint.h>

#include <cmath>

dwBarcodeSymbol::dwBarcodeSymbol() : symbol(nullptr) {}

dwBarcodeSymbol::~dwBarcodeSymbol() {
    if (symbol != nullptr) {
        ZBarcode_Delete(symbol);
    }
}

bool dwBarcodeSymbol::Encode(const BarcodeRequest& request, char* reason) {
    if (symbol != nullptr) {
        ZBarcode_Delete(symbol);
    }
    symbol = ZBarcode_Create();
    if (symbol == nullptr) {
        composeMessage(reason, {"no memory for the symbol"});
        return false;
    }
    if (request.count < 1) {
        composeMessage(reason, {"no data"});
        return false;
    }
    symbol->symbology = request.kind->zint;
    symbol->input_mode = DATA_MODE;
    // Warnings (a check digit added, a size chosen for us) still draw;
    // only errors refuse the data.
    symbol->warn_level = WARN_DEFAULT;
    char data[symbolDataCapacity];
    int32_t length = 0;
    if (!request.kind->configure(request, *symbol, data, &length, reason)) {
        return false;
    }
    const int outcome =
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data), length);
    if (outcome >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) {
        composeMessage(reason,
                       {"data not drawn as", request.kind->name, touching(":"), symbol->errtxt});
        return false;
    }
    return true;
}

int32_t dwBarcodeSymbol::Rows() const {
    return symbol == nullptr ? 0 : symbol->rows;
}

int32_t dwBarcodeSymbol::Columns() const {
    return symbol == nullptr ? 0 : symbol->width;
}

// libzint keeps eight modules a byte, the first in the lowest bit.
bool dwBarcodeSymbol::Dark(int32_t row, int32_t column) const {
    return ((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

int32_t dwBarcodeSymbol::RowHeight(int32_t row) const {
    const auto height = static_cast<int32_t>(std::lround(symbol->row_height[row]));
    return height < 1 ? 1 : height;
}

const char* dwBarcodeSymbol::Shown() const {
    return symbol == nullptr ? "" : reinterpret_cast<const char*>(symbol->text);
}
