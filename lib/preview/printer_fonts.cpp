#include "preview/printer_fonts.h"

namespace {

// Cells at 8 dots per mm: height, width, gap between characters.
struct BitmapFont {
    char name;
    int32_t height;
    int32_t width;
    int32_t gap;
};
constexpr BitmapFont zplBitmapFonts[] = {
    {'A', 9, 5, 1},   {'B', 11, 7, 2},  {'C', 18, 10, 2}, {'D', 18, 10, 2},
    {'E', 28, 15, 5}, {'F', 26, 13, 3}, {'G', 60, 40, 8}, {'H', 21, 13, 6},
};
// EPL fonts 1 to 5: 20.3, 16.9, 14.5, 12.7 and 5.6 characters per inch.
constexpr BitmapFont eplFonts[] = {
    {'1', 12, 8, 2}, {'2', 16, 10, 2}, {'3', 20, 12, 2}, {'4', 24, 14, 2}, {'5', 48, 32, 4},
};

constexpr int32_t baseDotsPerMm = 8;
constexpr int32_t largestMultiple = 10;
// The scalable font's largest height and width in dots the printer takes.
constexpr int32_t largestScalable = 32000;

int32_t scaled(int32_t dots, int32_t dotsPerMm) {
    return (dots * dotsPerMm + baseDotsPerMm / 2) / baseDotsPerMm;
}

// The nearest whole multiple of cell, 1 to 10; 0 when size is not given.
int32_t multipleFor(int32_t size, int32_t cell) {
    if (size <= 0) {
        return 0;
    }
    const int64_t multiple = (static_cast<int64_t>(size) + cell / 2) / cell;
    return multiple < 1
               ? 1
               : (multiple > largestMultiple ? largestMultiple : static_cast<int32_t>(multiple));
}

FontCell bitmapCell(const BitmapFont& font, int32_t up, int32_t across, int32_t dotsPerMm) {
    const int32_t height = scaled(font.height, dotsPerMm);
    const int32_t width = scaled(font.width, dotsPerMm);
    const int32_t gap = scaled(font.gap, dotsPerMm);
    return FontCell{height * up, width * across, (width + gap) * across, 1, 0};
}

} // namespace

FontCell zplFont(char name, int32_t height, int32_t width, int32_t dotsPerMm) {
    for (const BitmapFont& font : zplBitmapFonts) {
        if (font.name == name) {
            int32_t up = multipleFor(height, scaled(font.height, dotsPerMm));
            int32_t across = multipleFor(width, scaled(font.width, dotsPerMm));
            up = up == 0 ? (across == 0 ? 1 : across) : up;
            across = across == 0 ? up : across;
            return bitmapCell(font, up, across, dotsPerMm);
        }
    }
    // Scalable: 15 dots high at 8 dots per mm unless told otherwise.
    int32_t up = height > 0 ? height : width;
    up = up > 0 ? (up > largestScalable ? largestScalable : up) : scaled(15, dotsPerMm);
    const int32_t across = width > 0 ? (width > largestScalable ? largestScalable : width) : up;
    return FontCell{up, across, 0, 0, 0};
}

bool eplFont(char name, int32_t horizontal, int32_t vertical, int32_t dotsPerMm, FontCell& cell) {
    for (const BitmapFont& font : eplFonts) {
        if (font.name == name) {
            const int32_t up = vertical < 1 ? 1 : (vertical > 9 ? 9 : vertical);
            const int32_t across = horizontal < 1 ? 1 : (horizontal > 9 ? 9 : horizontal);
            cell = bitmapCell(font, up, across, dotsPerMm);
            return true;
        }
    }
    return false;
}

FontCell fixedCell(int32_t height, int32_t width) {
    return FontCell{height, width, width, 1, 0};
}

int32_t baselineBelowTop(const FontCell& cell) {
    return (cell.height * 3 + 2) / 4;
}
