#pragma once
// dwBarcodeSymbol: one symbol encoded by libzint, read as rows of modules.
// libzint only encodes here; placing the modules at printer dots is ours.
//
//   Encode of Code 39 "AB" gives 1 row of 77 modules (narrow 1, wide 2),
//   Dark(0, 0) true, and the shown line "*AB*".

#include "preview/barcode_symbology.h"

#include <cstdint>

// libzint's symbols have at most 200 rows of at most 1152 modules.
inline constexpr int32_t symbolRowCapacity = 200;
inline constexpr int32_t symbolColumnCapacity = 1152;

class dwBarcodeSymbol {
  public:
    dwBarcodeSymbol();
    virtual ~dwBarcodeSymbol();
    dwBarcodeSymbol(const dwBarcodeSymbol&) = delete;
    dwBarcodeSymbol& operator=(const dwBarcodeSymbol&) = delete;

    // Encodes the request's data with its row's symbology and options; false
    // with the reason (a bounded text) when the data cannot be carried.
    [[nodiscard]] bool Encode(const BarcodeRequest& request, char* reason);
    int32_t Rows() const;
    int32_t Columns() const;
    // The module at row and column is dark.
    bool Dark(int32_t row, int32_t column) const;
    // libzint's height of the row in modules, at least 1.
    int32_t RowHeight(int32_t row) const;
    // The human-readable line libzint gives (check digits included), or "".
    const char* Shown() const;

  private:
    zint_symbol* symbol; // owned; null until Encode, and when libzint made none
};
