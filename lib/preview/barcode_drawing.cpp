#include "preview/barcode_drawing.h"

#include "preview/barcode_row.h"
#include "preview/barcode_symbol.h"
#include "preview/preview_words.h"

#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/message.h"

namespace {

// Module ranges [from, to) of the bars that reach below the others.
struct GuardRange {
    int32_t from;
    int32_t to;
};
constexpr GuardRange guardRanges[][3] = {
    {{0, 0}, {0, 0}, {0, 0}},      // guardsNone
    {{0, 3}, {45, 50}, {92, 95}},  // guardsEan13: start, centre, end
    {{0, 3}, {31, 36}, {64, 67}},  // guardsEan8
    {{0, 10}, {45, 50}, {85, 95}}, // guardsUpcA: the first and last digit too
    {{0, 3}, {45, 51}, {0, 0}},    // guardsUpcE: start and end
};

// libzint's guard descent, in modules.
constexpr int32_t guardModules = 5;
// The interpretation line: 9 dots per module of width.
constexpr int32_t lineModules = 9;

bool isGuard(uint32_t guards, int32_t column) {
    for (const GuardRange& range : guardRanges[guards]) {
        if (column >= range.from && column < range.to) {
            return true;
        }
    }
    return false;
}

int32_t atLeastOne(int32_t value) {
    return value < 1 ? 1 : value;
}

// Row 0 of a linear symbol as bar widths: bar and space in turn, from the
// first bar to the last.
bool symbolRow(const dwBarcodeSymbol& symbol, const BarcodeRequest& request, BarcodeRow& row) {
    clearRow(row);
    const int32_t columns = symbol.Columns();
    int32_t column = 0;
    while (column < columns && !symbol.Dark(0, column)) {
        column++;
    }
    int32_t last = columns;
    while (last > column && !symbol.Dark(0, last - 1)) {
        last--;
    }
    const bool twoWidths = request.kind->shape == shapeTwoWidths;
    while (column < last) {
        const bool dark = symbol.Dark(0, column);
        int32_t run = 1;
        while (column + run < last && symbol.Dark(0, column + run) == dark) {
            run++;
        }
        const int32_t width = twoWidths ? (run == 1 ? request.moduleWidth : request.wideWidth)
                                        : run * request.moduleWidth;
        if (!appendBarWidth(row, width)) {
            return false;
        }
        if (dark && isGuard(request.kind->guards, column)) {
            row.widths[row.count - 1] |= longBarBit;
            row.guardExtra = guardModules * request.moduleWidth;
        }
        column += run;
    }
    return row.count > 0;
}

bool drawLinear(dwLabelPicture& picture, const FieldPlace& place, const BarcodeRequest& request,
                const dwBarcodeSymbol& symbol, const char* command, int32_t line) {
    BarcodeRow row;
    if (!symbolRow(symbol, request, row)) {
        picture.NoteOmitted(command, line, "too wide for the picture");
        return true;
    }
    if (request.line) {
        const char* shown = symbol.Shown();
        // libzint joins an add-on's digits to the main ones with "+"; the
        // printer puts them above the add-on's bars, which this line cannot:
        // the main digits alone, and the rest reported.
        const bool addOn = request.kind->preset == '2' || request.kind->preset == '5';
        int32_t length = 0;
        while (shown[length] != '\0' && !(addOn && shown[length] == '+')) {
            length++;
        }
        appendShown(row, shown, length);
        if (shown[length] != '\0') {
            picture.NoteOmitted(command, line, previewWord(previewWordAddOnDigits));
        }
    }
    const int32_t lineHeight = request.line ? lineModules * request.moduleWidth : 0;
    return layoutBars(picture, place, row, atLeastOne(request.height), lineHeight,
                      request.lineAbove);
}

// The dots of each row: the command's row height (shapeRows), the bar
// height shared out as libzint's row heights (shapeStacked: each row ends
// where its share of the whole ends, so that the rows fill it), or square
// modules.
void rowHeights(const dwBarcodeSymbol& symbol, const BarcodeRequest& request, int32_t moduleSize,
                int32_t* heights) {
    const int32_t rows = symbol.Rows();
    int32_t total = 0;
    for (int32_t row = 0; row < rows; row++) {
        total += symbol.RowHeight(row);
    }
    int32_t above = 0; // libzint's heights of the rows above this one
    for (int32_t row = 0; row < rows; row++) {
        const int32_t top = request.height * above / total;
        above += symbol.RowHeight(row);
        if (request.kind->shape == shapeRows) {
            heights[row] = atLeastOne(request.height);
        } else if (request.kind->shape == shapeStacked) {
            heights[row] = atLeastOne(request.height * above / total - top);
        } else {
            heights[row] = moduleSize;
        }
    }
}

// Rows of unequal height are repeated once per dot, so that the block's
// modules stay one height; the SVG writer joins equal rows again.
bool collectModules(const dwBarcodeSymbol& symbol, const int32_t* heights, bool perDot,
                    dwBufferDynamic& modules, char* reason) {
    uint8_t row[symbolColumnCapacity];
    const int32_t columns =
        symbol.Columns() < symbolColumnCapacity ? symbol.Columns() : symbolColumnCapacity;
    for (int32_t at = 0; at < symbol.Rows(); at++) {
        for (int32_t column = 0; column < columns; column++) {
            row[column] = symbol.Dark(at, column) ? 1 : 0;
        }
        for (int32_t copy = 0; copy < (perDot ? heights[at] : 1); copy++) {
            if (!modules.Add(row, static_cast<uint32_t>(columns), nullptr, nullptr)) {
                copyText(modules.Message(), reason);
                return false;
            }
        }
    }
    return true;
}

// MaxiCode's size is fixed: 28.14 mm across, 30 modules and a half, and
// 33 rows down, odd rows half a module to the right; its finder is three
// dark rings about the centre. The hexagons are drawn as rectangles of
// whole dots.
bool drawMaxiCode(dwLabelPicture& picture, const FieldPlace& place, const ModuleBlock& block) {
    if (!layoutModules(picture, place, block)) {
        return false;
    }
    const int32_t w = block.moduleWidth;
    const int32_t top = place.atBaseline ? place.y - block.rows * block.moduleHeight : place.y;
    const int32_t centreX = place.x + (block.columns * w + block.rowShift) / 2;
    const int32_t centreY = top + block.rows * block.moduleHeight / 2;
    for (int32_t ring = 1; ring <= 3; ring++) {
        // Rings 0.6 modules wide, 0.6 apart, from 0.6 modules off the centre.
        const int32_t outer = w * (12 * ring) / 10;
        DrawnElement* circle = picture.AddElement(elementEllipse);
        if (circle == nullptr) {
            return false;
        }
        circle->x = centreX - outer;
        circle->y = centreY - outer;
        circle->width = 2 * outer;
        circle->height = 2 * outer;
        circle->thickness = atLeastOne(w * 6 / 10);
        circle->reverse = place.reverse;
    }
    return true;
}

bool drawBlock(dwLabelPicture& picture, const FieldPlace& place, const BarcodeRequest& request,
               const dwBarcodeSymbol& symbol, const char* command, int32_t line) {
    const int32_t rows = symbol.Rows() < symbolRowCapacity ? symbol.Rows() : symbolRowCapacity;
    ModuleBlock block{nullptr, symbol.Columns(), rows, request.moduleWidth, 1, 0};
    if (request.kind->shape == shapeMatrix) {
        // No module size given: ^BY's height as the approximate symbol height.
        block.moduleWidth =
            request.magnification > 0 ? request.magnification : atLeastOne(request.height / rows);
    } else if (request.kind->shape == shapeHexagons) {
        block.moduleWidth = atLeastOne((request.dotsPerMm * 2814 + 1525) / 3050);
        block.rowShift = block.moduleWidth / 2;
    }
    int32_t heights[symbolRowCapacity] = {};
    rowHeights(symbol, request, block.moduleWidth, heights);
    if (request.kind->shape == shapeHexagons) {
        // Hexagons' rows are 0.866 of their width apart.
        for (int32_t row = 0; row < rows; row++) {
            heights[row] = atLeastOne((block.moduleWidth * 866 + 500) / 1000);
        }
    }
    bool equal = true;
    for (int32_t row = 1; row < rows; row++) {
        equal = equal && heights[row] == heights[0];
    }
    dwBufferDynamic modules;
    char reason[pictureMessageCapacity + 1];
    clearText(reason);
    if (!collectModules(symbol, heights, !equal, modules, reason)) {
        picture.NoteOmitted(command, line, reason);
        return true;
    }
    block.modules = reinterpret_cast<const uint8_t*>(modules.Contents(nullptr));
    block.moduleHeight = equal ? heights[0] : 1;
    if (!equal) {
        block.rows = static_cast<int32_t>(modules.Length()) / block.columns;
    }
    if (request.kind->shape == shapeHexagons) {
        return drawMaxiCode(picture, place, block);
    }
    return layoutModules(picture, place, block);
}

} // namespace

bool drawBarcodeField(dwLabelPicture& picture, const FieldPlace& place,
                      const BarcodeRequest& request, const char* command, int32_t line) {
    dwBarcodeSymbol symbol;
    char reason[pictureMessageCapacity + 1];
    clearText(reason);
    if (!symbol.Encode(request, reason)) {
        terminateText(reason);
        picture.NoteOmitted(command, line, reason);
        return true;
    }
    const uint32_t shape = request.kind->shape;
    if (symbol.Rows() == 1 &&
        (shape == shapeModules || shape == shapeTwoWidths || shape == shapeStacked)) {
        return drawLinear(picture, place, request, symbol, command, line);
    }
    return drawBlock(picture, place, request, symbol, command, line);
}

bool layoutModules(dwLabelPicture& picture, const FieldPlace& place, const ModuleBlock& block) {
    const int32_t first = picture.ElementTotal();
    DrawnElement* matrix = picture.AddElement(elementMatrix);
    if (matrix == nullptr) {
        return false;
    }
    const int32_t width = block.columns * block.moduleWidth + block.rowShift;
    const int32_t height = block.rows * block.moduleHeight;
    matrix->x = place.x;
    matrix->y = place.atBaseline ? place.y - height : place.y;
    matrix->width = width;
    matrix->height = height;
    matrix->moduleColumns = block.columns;
    matrix->moduleRows = block.rows;
    matrix->moduleSize = block.moduleWidth;
    matrix->moduleHeight = block.moduleHeight;
    matrix->rowShift = block.rowShift;
    matrix->moduleCount = block.columns * block.rows;
    matrix->reverse = place.reverse;
    matrix->moduleOffset = picture.AddModules(block.modules, block.columns * block.rows);
    if (matrix->moduleOffset < 0) {
        return false;
    }
    if (place.degrees != 0) {
        picture.TurnElement(first, FieldTurn{place.degrees, place.x, matrix->y, width, height});
    }
    return true;
}
