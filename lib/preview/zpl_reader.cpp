// ZPL read into picture elements: a field collects its origin, font and kind
// until ^FS draws it.

#include "preview/barcode_drawing.h"
#include "preview/command_fields.h"
#include "preview/field_layout.h"
#include "preview/field_text.h"
#include "preview/label_readers.h"
#include "preview/zpl_barcodes.h"

#include "text/bounded_text.h"

#include <cstring>

namespace {

// What the open field draws when ^FS comes.
enum FieldKind : uint32_t {
    fieldText = 0,
    fieldBarcode = 1, // of the symbology in the field's row
    fieldDrawn = 2,   // a graphic that was drawn at once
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
    const Symbology* symbology; // fieldBarcode: its row of the table
    CommandFields barcode;      // the barcode command's parameters
    char barcodeText[64];       // their text, which barcode points into
    const char* data;           // not owned: the ^FD text in the label text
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

void drawBarcode(ZplState& state, const char* data, int32_t count) {
    Field& field = state.field;
    const ZplBarcodeSettings settings{state.moduleWidth, state.ratio, state.barHeight,
                                      state.picture->DotsPerMm()};
    char orientation = 0;
    const BarcodeRequest request =
        zplBarcodeRequest(field.symbology, field.barcode, settings, data, count, &orientation);
    char name[4];
    commandName('^', field.symbology->zplCommand, name);
    const int32_t degrees = degreesOf(orientation, state.defaultDegrees);
    state.failed =
        !drawBarcodeField(*state.picture, placeOf(state, degrees), request, name, field.line);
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

void startBarcode(ZplState& state, const Symbology* symbology, const char* parameters,
                  int32_t count) {
    Field& field = state.field;
    field.kind = fieldBarcode;
    field.symbology = symbology;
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
    } else if (is("BY")) {
        const int32_t width = fieldNumber(p, 0, state.moduleWidth);
        state.moduleWidth = width < 1 ? 1 : (width > 10 ? 10 : width);
        const double ratio = fieldReal(p, 1, state.ratio);
        state.ratio = ratio < 2.0 ? 2.0 : (ratio > 3.0 ? 3.0 : ratio);
        state.barHeight = fieldNumber(p, 2, state.barHeight);
    } else if (zplSymbology(code) != nullptr) {
        startBarcode(state, zplSymbology(code), parameters, count);
    } else if (code[0] == 'B') {
        // A barcode not in the table: its data is not drawn as text either.
        field.kind = fieldDrawn;
        return false;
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
    state.picture = &picture;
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
