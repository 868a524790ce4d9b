// ZPL read into picture elements: a field collects its origin, font and kind
// until ^FS draws it.

#include "preview/barcode_row.h"
#include "preview/command_fields.h"
#include "preview/field_layout.h"
#include "preview/field_text.h"
#include "preview/label_readers.h"
#include "preview/zpl_graphics.h"

#include "platform/qr_symbol.h"
#include "text/bounded_text.h"

#include <cstring>

namespace {

// What the open field draws when ^FS comes.
enum FieldKind : uint32_t {
    fieldText = 0,
    fieldCode128 = 1,
    fieldCode39 = 2,
    fieldEan13 = 3,
    fieldQr = 4,
    fieldDrawn = 5, // a graphic that was drawn at once
};

// Commands that set up the printer and draw nothing; they are read and let be.
constexpr const char* quietCommands[] = {"PQ", "PR", "MD", "MN", "MM", "MT", "JU", "SD", "PM"};

constexpr int32_t dataCapacity = 3072;

struct Field {
    int32_t x;
    int32_t y;
    bool atBaseline;
    char fontName; // 0: the ^CF font
    int32_t fontHeight;
    int32_t fontWidth;
    int32_t degrees;   // -1: the ^FW turn
    char hexIndicator; // 0: no ^FH
    uint32_t reverse;
    TextBlock block;
    uint32_t kind;
    CommandFields barcode; // the barcode command's parameters
    char barcodeText[64];  // their text, which barcode points into
    const char* data;      // not owned: the ^FD text in the label text
    int32_t dataLength;
    int32_t line; // of the field's first command
};

struct ZplState {
    dwLabelPicture* picture;
    int32_t homeX;
    int32_t homeY;
    char defaultFont;
    int32_t defaultHeight;
    int32_t defaultWidth;
    int32_t defaultDegrees;
    int32_t moduleWidth; // ^BY
    double ratio;
    int32_t barHeight;
    bool utf8; // ^CI28
    Field field;
    // ~DG's graphics, kept from label to label.
    dwGraphicStore* graphics;
    bool failed; // the picture is full
};

void clearField(Field& field) {
    field = Field{};
    field.degrees = -1;
    field.block = TextBlock{0, 1, 0, 'L'};
}

int32_t degreesOf(char orientation, int32_t fallback) {
    switch (orientation) {
    case 'N':
        return 0;
    case 'R':
        return 90;
    case 'I':
        return 180;
    case 'B':
        return 270;
    default:
        return fallback;
    }
}

FieldPlace placeOf(const ZplState& state, int32_t degrees) {
    return FieldPlace{state.field.x, state.field.y, state.field.atBaseline, degrees,
                      state.field.reverse};
}

bool isQuiet(const char* code) {
    for (const char* quiet : quietCommands) {
        if (std::strncmp(quiet, code, 2) == 0) {
            return true;
        }
    }
    return false;
}

// "^BC" and the like, for the report lines.
void commandName(char prefix, const char* code, char* name) {
    name[0] = prefix;
    name[1] = code[0];
    name[2] = code[1];
    name[3] = '\0';
}

void drawText(ZplState& state, const char* data, int32_t count) {
    Field& field = state.field;
    const char font = field.fontName != 0 ? field.fontName : state.defaultFont;
    const bool own = field.fontName != 0;
    const FontCell cell =
        zplFont(font, own ? field.fontHeight : state.defaultHeight,
                own ? field.fontWidth : state.defaultWidth, state.picture->DotsPerMm());
    char shown[dataCapacity * 3 + 1];
    const int32_t length = toUtf8(data, count, state.utf8, shown, sizeof shown);
    const int32_t degrees = field.degrees >= 0 ? field.degrees : state.defaultDegrees;
    state.failed =
        !layoutText(*state.picture, placeOf(state, degrees), cell, shown, length, field.block);
}

// The interpretation line of a barcode: 9 dots per module of width.
int32_t lineHeightFor(const ZplState& state, char shown) {
    return shown == 'N' ? 0 : 9 * state.moduleWidth;
}

void drawBarcode(ZplState& state, const char* data, int32_t count) {
    Field& field = state.field;
    const CommandFields& p = field.barcode;
    BarcodeRow row;
    char reason[128];
    clearText(reason);
    bool encoded = false;
    int32_t height = 0;
    char shownFlag = 'Y';
    char above = 'N';
    const char* name = "^BC";
    if (field.kind == fieldCode128) {
        height = fieldNumber(p, 1, state.barHeight);
        shownFlag = fieldLetter(p, 2, 'Y');
        above = fieldLetter(p, 3, 'N');
        const char mode = fieldLetter(p, 5, 'N');
        const uint32_t subsets = mode == 'A' ? code128Automatic : code128Invocations;
        encoded = encodeCode128(data, count, subsets, state.moduleWidth, row, reason);
    } else if (field.kind == fieldCode39) {
        name = "^B3";
        height = fieldNumber(p, 2, state.barHeight);
        shownFlag = fieldLetter(p, 3, 'Y');
        above = fieldLetter(p, 4, 'N');
        encoded = encodeCode39(data, count, fieldLetter(p, 1, 'N') == 'Y', state.moduleWidth,
                               state.ratio, row, reason);
    } else {
        name = "^BE";
        height = fieldNumber(p, 1, state.barHeight);
        shownFlag = fieldLetter(p, 2, 'Y');
        above = fieldLetter(p, 3, 'N');
        encoded = encodeEan13(data, count, state.moduleWidth, row, reason);
    }
    if (!encoded) {
        state.picture->NoteOmitted(name, field.line, reason);
        return;
    }
    const int32_t degrees = degreesOf(fieldLetter(p, 0, 0), state.defaultDegrees);
    state.failed =
        !layoutBars(*state.picture, placeOf(state, degrees), row, height < 1 ? 1 : height,
                    lineHeightFor(state, shownFlag), above == 'Y');
}

// The ^FD of a QR field: error level, input mode, a comma, then the data
// ("QA,text"); in manual mode a character-mode letter precedes the data,
// and for bytes also their count in four digits ("MM,B0005hello").
void drawQr(ZplState& state, const char* data, int32_t count) {
    Field& field = state.field;
    char level = fieldLetter(field.barcode, 3, 'Q');
    if (count >= 3 && data[2] == ',') {
        level = data[0];
        const bool manual = data[1] == 'M';
        data += 3;
        count -= 3;
        if (manual && count > 0) {
            const int32_t skip = data[0] == 'B' ? 5 : 1;
            data += skip < count ? skip : count;
            count -= skip < count ? skip : count;
        }
    }
    const QrLevel qrLevel = level == 'L'   ? qrLevelL
                            : level == 'M' ? qrLevelM
                            : level == 'H' ? qrLevelH
                                           : qrLevelQ;
    uint8_t modules[qrModuleCapacity];
    int32_t side = 0;
    const QrOutcome outcome = encodeQrSymbol(data, count, qrLevel, modules, &side);
    if (outcome == qrNoLibrary) {
        state.picture->NoteOmitted("^BQ", field.line, "no QR library in this build");
        return;
    }
    if (outcome != qrEncoded) {
        state.picture->NoteOmitted("^BQ", field.line, "data does not fit a QR symbol");
        return;
    }
    const int32_t fallback = state.picture->DotsPerMm() / 4;
    int32_t size = fieldNumber(field.barcode, 2, fallback);
    size = size < 1 ? 1 : (size > 10 ? 10 : size);
    state.failed = !layoutMatrix(*state.picture, placeOf(state, 0), modules, side, size);
}

// ^FS: the field is drawn with its data, then forgotten.
void finishField(ZplState& state) {
    Field& field = state.field;
    if (field.data != nullptr && field.kind != fieldDrawn) {
        char data[dataCapacity];
        int32_t count = field.dataLength < dataCapacity ? field.dataLength : dataCapacity;
        if (field.dataLength > dataCapacity) {
            state.picture->NoteOmitted("^FD", field.line, "data past 3072 bytes");
        }
        // Line ends inside the data are not data.
        int32_t kept = 0;
        for (int32_t at = 0; at < count; at++) {
            if (field.data[at] != '\r' && field.data[at] != '\n') {
                data[kept++] = field.data[at];
            }
        }
        count = kept;
        if (field.hexIndicator != 0) {
            count = decodeHexEscapes(data, count, field.hexIndicator);
        }
        if (field.kind == fieldText) {
            drawText(state, data, count);
        } else if (field.kind == fieldQr) {
            drawQr(state, data, count);
        } else {
            drawBarcode(state, data, count);
        }
    }
    clearField(field);
}

void drawBox(ZplState& state, const CommandFields& p, bool ellipse, bool circle) {
    DrawnElement* element = state.picture->AddElement(ellipse ? elementEllipse : elementBox);
    if (element == nullptr) {
        state.failed = true;
        return;
    }
    // ^GBw,h,t,c,r  ^GEw,h,t,c  ^GCd,t,c: the sides are never below the thickness.
    const int32_t thicknessAt = circle ? 1 : 2;
    const int32_t thickness =
        fieldNumber(p, thicknessAt, 1) < 1 ? 1 : fieldNumber(p, thicknessAt, 1);
    int32_t width = fieldNumber(p, 0, thickness);
    int32_t height = circle ? width : fieldNumber(p, 1, thickness);
    width = width < thickness ? thickness : width;
    height = height < thickness ? thickness : height;
    element->x = state.field.x;
    element->y = state.field.atBaseline ? state.field.y - height : state.field.y;
    element->width = width;
    element->height = height;
    const int32_t shorter = width < height ? width : height;
    element->thickness = thickness * 2 >= shorter ? 0 : thickness;
    element->white = fieldLetter(p, circle ? 2 : 3, 'B') == 'W' ? 1 : 0;
    element->reverse = state.field.reverse;
    if (!ellipse) {
        const int32_t rounding = fieldNumber(p, 4, 0);
        element->rounding = (shorter / 2) * (rounding < 0 ? 0 : (rounding > 8 ? 8 : rounding)) / 8;
    }
    state.field.kind = fieldDrawn;
}

void startBarcode(ZplState& state, uint32_t kind, const char* parameters, int32_t count) {
    Field& field = state.field;
    field.kind = kind;
    const int32_t kept = count < 63 ? count : 63;
    std::memcpy(field.barcodeText, parameters, static_cast<size_t>(kept));
    field.barcodeText[kept] = '\0';
    field.barcode = splitCommandFields(field.barcodeText, kept);
}

void setOrigin(ZplState& state, const CommandFields& p, bool atBaseline) {
    state.field.x = state.homeX + fieldNumber(p, 0, 0);
    state.field.y = state.homeY + fieldNumber(p, 1, 0);
    state.field.atBaseline = atBaseline;
}

// One command with its parameter text; false for a command this reader
// does not know.
bool apply(ZplState& state, const char* code, const char* parameters, int32_t count, int32_t line) {
    const CommandFields p = splitCommandFields(parameters, count);
    Field& field = state.field;
    if (field.line == 0) {
        field.line = line;
    }
    const auto is = [code](const char* name) { return std::strncmp(code, name, 2) == 0; };
    if (is("XA")) {
        state.failed = !state.picture->StartLabel();
        state.homeX = 0;
        state.homeY = 0;
        clearField(field);
    } else if (is("FS") || is("XZ")) {
        // ^XZ draws a field left open, as if ^FS had closed it.
        finishField(state);
    } else if (is("FO") || is("FT")) {
        setOrigin(state, p, is("FT"));
    } else if (is("LH")) {
        state.homeX = fieldNumber(p, 0, 0);
        state.homeY = fieldNumber(p, 1, 0);
    } else if (is("PW")) {
        state.picture->SetLabelSize(fieldNumber(p, 0, 0), 0);
    } else if (is("LL")) {
        state.picture->SetLabelSize(0, fieldNumber(p, 0, 0));
    } else if (is("CF")) {
        state.defaultFont = fieldLetter(p, 0, state.defaultFont);
        state.defaultHeight = fieldNumber(p, 1, 0);
        state.defaultWidth = fieldNumber(p, 2, 0);
    } else if (is("FW")) {
        state.defaultDegrees = degreesOf(fieldLetter(p, 0, 'N'), 0);
    } else if (is("FD") || is("FV")) {
        field.data = parameters;
        field.dataLength = count;
    } else if (is("FH")) {
        field.hexIndicator =
            count > 0 && parameters[0] != '\r' && parameters[0] != '\n' ? parameters[0] : '_';
    } else if (is("FB")) {
        field.block = TextBlock{fieldNumber(p, 0, 0), fieldNumber(p, 1, 1), fieldNumber(p, 2, 0),
                                fieldLetter(p, 3, 'L')};
    } else if (is("FR")) {
        field.reverse = 1;
    } else if (is("FX")) {
        // A comment.
    } else if (is("GB") || is("GE") || is("GC")) {
        drawBox(state, p, !is("GB"), is("GC"));
    } else if (is("GF") || is("XG") || is("IM")) {
        const FieldPlace place = placeOf(state, state.defaultDegrees);
        state.failed = !(is("GF") ? drawGraphicField(*state.picture, place, parameters, count, line)
                                  : recallGraphic(*state.picture, *state.graphics, place,
                                                  parameters, count, is("XG"), line));
        field.kind = fieldDrawn;
    } else if (is("DG")) {
        downloadGraphic(*state.picture, *state.graphics, parameters, count, line);
    } else if (is("ID")) {
        deleteGraphics(*state.graphics, parameters, count);
    } else if (is("BY")) {
        const int32_t width = fieldNumber(p, 0, state.moduleWidth);
        state.moduleWidth = width < 1 ? 1 : (width > 10 ? 10 : width);
        const double ratio = fieldReal(p, 1, state.ratio);
        state.ratio = ratio < 2.0 ? 2.0 : (ratio > 3.0 ? 3.0 : ratio);
        state.barHeight = fieldNumber(p, 2, state.barHeight);
    } else if (is("BC")) {
        startBarcode(state, fieldCode128, parameters, count);
    } else if (is("B3")) {
        startBarcode(state, fieldCode39, parameters, count);
    } else if (is("BE")) {
        startBarcode(state, fieldEan13, parameters, count);
    } else if (is("BQ")) {
        startBarcode(state, fieldQr, parameters, count);
    } else if (is("CI")) {
        state.utf8 = fieldNumber(p, 0, 0) == 28;
    } else {
        return isQuiet(code);
    }
    return true;
}

// ^A: the font name is the character right after "A"; ^A@ names a font
// file, drawn here in the scalable font.
void applyFont(ZplState& state, const char* parameters, int32_t count) {
    Field& field = state.field;
    if (count < 1) {
        return;
    }
    const char name = parameters[0] >= 'a' && parameters[0] <= 'z'
                          ? static_cast<char>(parameters[0] - 'a' + 'A')
                          : parameters[0];
    field.fontName = name == '@' ? '0' : name;
    // The orientation letter comes straight after the name, the comma after it.
    const CommandFields p = splitCommandFields(parameters + 1, count - 1);
    field.degrees = degreesOf(fieldLetter(p, 0, 0), state.defaultDegrees);
    field.fontHeight = fieldNumber(p, 1, 0);
    field.fontWidth = fieldNumber(p, 2, 0);
}

int32_t linesIn(const char* text, int32_t from, int32_t to) {
    int32_t lines = 0;
    for (int32_t at = from; at < to; at++) {
        lines += text[at] == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

bool readZpl(const char* text, int32_t length, dwLabelPicture& picture) {
    ZplState state{};
    dwGraphicStore graphics;
    state.picture = &picture;
    state.graphics = &graphics;
    state.defaultFont = 'A';
    state.moduleWidth = 2;
    state.ratio = 3.0;
    state.barHeight = 10;
    clearField(state.field);
    int32_t line = 1;
    int32_t lineCountedTo = 0;
    int32_t at = 0;
    while (at < length && !state.failed) {
        if (text[at] != '^' && text[at] != '~') {
            at++;
            continue;
        }
        line += linesIn(text, lineCountedTo, at);
        lineCountedTo = at;
        const char prefix = text[at];
        char code[3] = {};
        for (int32_t c = 0; c < 2 && at + 1 + c < length; c++) {
            const char letter = text[at + 1 + c];
            code[c] =
                letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        const bool font = prefix == '^' && code[0] == 'A';
        const bool data =
            prefix == '^' && (std::strncmp(code, "FD", 2) == 0 ||
                              std::strncmp(code, "FV", 2) == 0 || std::strncmp(code, "FX", 2) == 0);
        const int32_t from = at + (font ? 2 : 3) > length ? length : at + (font ? 2 : 3);
        // Parameters run to the next command; field data only ends at a "^".
        int32_t end = from;
        while (end < length && text[end] != '^' && (data || text[end] != '~')) {
            end++;
        }
        if (prefix == '^' && std::strncmp(code, "GF", 2) == 0) {
            end = graphicFieldEnd(text, from, end, length);
        }
        if (font) {
            if (state.field.line == 0) {
                state.field.line = line;
            }
            applyFont(state, text + from, end - from);
        } else if (!apply(state, code, text + from, end - from, line)) {
            char name[4];
            commandName(prefix, code, name);
            picture.NoteOmitted(name, line, nullptr);
        }
        at = end;
    }
    if (state.failed) {
        return false;
    }
    if (picture.LabelCount() == 0) {
        (void)picture.StartLabel();
        picture.NoteOmitted("text", 1, "no ^XA label format in it");
    }
    return true;
}
