// ZPL read into picture elements: a field collects its origin, font and kind
// until ^FS draws it.

#include "preview/barcode_drawing.h"
#include "preview/command_fields.h"
#include "preview/field_layout.h"
#include "preview/field_text.h"
#include "preview/label_readers.h"
#include "preview/number_range.h"
#include "preview/preview_words.h"
#include "preview/text_layout.h"
#include "preview/unreadable_parameter.h"
#include "preview/zpl_barcodes.h"
#include "preview/zpl_graphics.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"

#include <cstring>

namespace {

// What the open field draws when ^FS comes.
enum FieldKind : uint32_t {
    fieldText = 0,
    fieldBarcode = 1, // of the symbology in the field's row
    fieldDrawn = 2,   // a graphic that was drawn at once
};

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
    int32_t textBoxHeight; // ^TB: dots the block holds; 0 for a ^FB block
    bool reversed;         // ^FP R: the characters right to left
    int32_t characterGap;  // ^FP: dots after every character
    uint32_t kind;
    const Symbology* symbology; // fieldBarcode: its row of the table
    CommandFields barcode;      // the barcode command's parameters, in the label text
    const char* data;           // not owned: the ^FD text in the label text
    int32_t dataLength;
    int32_t line;           // of the field's first command
    SourcePlace place;      // the field's first command
    SourcePlace dataPlace;  // its ^FD
    SourcePlace blockPlace; // its ^FB
    bool unreadable;        // a parameter could not be read: reported, not drawn
};

struct ZplState {
    dwLabelPicture* picture;
    int32_t homeX;
    int32_t homeY;
    char defaultFont;
    int32_t defaultHeight;
    int32_t defaultWidth;
    int32_t defaultDegrees;
    uint32_t labelReverse; // ^LR Y: every field drawn exclusive-or
    int32_t shiftLeft;     // ^LS: dots every field moves left
    int32_t labelTop;      // ^LT: dots every field moves down
    bool inverted;         // ^PO I: the label printed upside down
    int32_t moduleWidth;   // ^BY
    double ratio;
    int32_t barHeight;
    bool utf8; // ^CI28
    Field field;
    bool inLabel;           // between ^XA and ^XZ
    SourcePlace labelPlace; // the ^XA of the open label
    // ~DG's graphics, kept from label to label.
    dwGraphicStore* graphics;
    bool failed; // the picture is full
};

void clearField(Field& field) {
    field = Field{};
    field.degrees = -1;
    field.block = TextBlock{0, 1, 0, 'L', 0, 0, 0};
}

// A new field starts with what the label format sets for every field.
void startField(ZplState& state) {
    clearField(state.field);
    state.field.reverse = state.labelReverse;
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

// "^BC" and the like, for the report lines.
void commandName(char prefix, const char* code, char* name) {
    name[0] = prefix;
    name[1] = code[0];
    name[2] = code[1];
    name[3] = '\0';
}

// The UTF-8 text turned end to end, character by character (^FP R).
void reverseCharacters(const char* text, int32_t count, char* target) {
    int32_t at = 0;
    while (at < count) {
        const int32_t from = at;
        (void)nextCodePoint(text, count, &at);
        std::memcpy(target + count - at, text + from, static_cast<size_t>(at - from));
    }
}

// The field's text drawn; extent receives the lines it needed and had.
void drawText(ZplState& state, const char* data, int32_t count, TextFieldExtent& extent) {
    Field& field = state.field;
    const char font = field.fontName != 0 ? field.fontName : state.defaultFont;
    const bool own = field.fontName != 0;
    FontCell cell = zplFont(font, own ? field.fontHeight : state.defaultHeight,
                            own ? field.fontWidth : state.defaultWidth, state.picture->DotsPerMm());
    cell.gap = field.characterGap;
    char shown[dataCapacity * 3 + 1];
    const int32_t length = toUtf8(data, count, state.utf8, shown, sizeof shown);
    char turned[dataCapacity * 3 + 1];
    if (field.reversed) {
        reverseCharacters(shown, length, turned);
    }
    TextBlock block = field.block;
    if (field.textBoxHeight > 0) {
        // A ^TB block holds the whole lines that fit its height; the rest is cut.
        block.maxLines = field.textBoxHeight / (cell.height > 0 ? cell.height : 1);
        block.maxLines = block.maxLines < 1 ? 1 : block.maxLines;
        block.dropExtra = 1;
    }
    const int32_t degrees = field.degrees >= 0 ? field.degrees : state.defaultDegrees;
    state.failed = !layoutText(*state.picture, placeOf(state, degrees), cell,
                               field.reversed ? turned : shown, length, block, &extent);
    const LabelSheet& label = state.picture->Label(state.picture->LabelCount() - 1);
    if (!state.failed && outsideLabel(extent, label)) {
        state.picture->NoteOmitted("^FD", field.line, "outside the label");
    }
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

// A text in a ^FB block that needs more lines than the block holds: the
// layout prints the lines past the last one over it, as the printer does. A
// ^TB block cuts them, also as the printer does: no finding.
void checkBlockLines(ZplState& state, const TextFieldExtent& extent) {
    const Field& field = state.field;
    if (field.block.width <= 0 || field.textBoxHeight > 0 ||
        extent.linesNeeded <= extent.linesAvailable) {
        return;
    }
    char text[pictureMessageCapacity + 1];
    clearText(text);
    composeMessage(text,
                   {menuText, previewWord(previewWordNeeds), extent.linesNeeded,
                    previewWord(previewWordLines), touching(punctComma),
                    previewWord(previewWordBlockHolds), extent.linesAvailable,
                    touching(punctComma), previewWord(previewWordOverprint)});
    terminateText(text);
    state.picture->NoteFinding(noteError, field.blockPlace, text);
}

// Field data is cut at a zero byte (from "_00" under ^FH): what follows
// it is reported, not dropped unseen.
int32_t cutAtZeroByte(ZplState& state, const char* data, int32_t count) {
    for (int32_t at = 0; at < count; at++) {
        if (data[at] == '\0') {
            state.picture->NoteOmitted("^FD", state.field.dataPlace.line,
                                       previewWord(previewWordZeroByte));
            return at;
        }
    }
    return count;
}

// ^FS: the field is drawn with its data, then forgotten.
void finishField(ZplState& state) {
    Field& field = state.field;
    // Elements and notes of the field belong to its first command.
    state.picture->SetSourcePlace(field.place);
    if (field.data != nullptr && field.kind != fieldDrawn && !field.unreadable) {
        char data[dataCapacity] = {};
        int32_t count = field.dataLength < dataCapacity ? field.dataLength : dataCapacity;
        if (field.dataLength > dataCapacity) {
            char reason[pictureMessageCapacity + 1];
            clearText(reason);
            composeMessage(reason, {previewWord(previewWordDataPast), dataCapacity, wordBytes});
            terminateText(reason);
            state.picture->NoteOmitted("^FD", field.dataPlace.line, reason);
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
        count = cutAtZeroByte(state, data, count);
        if (field.kind == fieldText) {
            TextFieldExtent extent{};
            drawText(state, data, count, extent);
            checkBlockLines(state, extent);
        } else {
            drawBarcode(state, data, count);
        }
    }
    startField(state);
}

void drawBox(ZplState& state, const CommandFields& p, bool ellipse, bool circle) {
    state.picture->SetSourcePlace(state.field.place);
    DrawnElement* element = state.picture->AddElement(ellipse ? elementEllipse : elementBox);
    if (element == nullptr) {
        state.failed = true;
        return;
    }
    // ^GBw,h,t,c,r  ^GEw,h,t,c  ^GCd,t,c: the sides are never below the thickness.
    const int32_t thicknessAt = circle ? 1 : 2;
    const int32_t givenThickness = fieldNumber(p, thicknessAt, 1);
    const int32_t thickness = givenThickness < 1 ? 1 : givenThickness;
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
        element->rounding = (shorter / 2) * clampTo(rounding, 0, 8) / 8;
    }
    state.field.kind = fieldDrawn;
}

void startBarcode(ZplState& state, const Symbology* symbology, const char* parameters,
                  int32_t count) {
    Field& field = state.field;
    field.kind = fieldBarcode;
    field.symbology = symbology;
    field.barcode = splitCommandFields(parameters, count);
}

// The origin with the label home, shift and top; a sum past the printer's
// reach is taken at its limit, never wrapped round.
int32_t originDots(int32_t home, int32_t offset, int32_t move) {
    constexpr int64_t reach = 1000000;
    const int64_t dots = static_cast<int64_t>(home) + offset + move;
    return static_cast<int32_t>(dots < -reach ? -reach : (dots > reach ? reach : dots));
}

void setOrigin(ZplState& state, const CommandFields& p, bool atBaseline) {
    state.field.x = originDots(state.homeX, fieldNumber(p, 0, 0), -state.shiftLeft);
    state.field.y = originDots(state.homeY, fieldNumber(p, 1, 0), state.labelTop);
    state.field.atBaseline = atBaseline;
}

// ^FPd,g: H across, V down (one character a line), R right to left; g dots
// between characters.
void setFieldParameters(Field& field, const CommandFields& p) {
    const char direction = fieldLetter(p, 0, 'H');
    field.block.vertical = direction == 'V' ? 1 : 0;
    field.reversed = direction == 'R';
    const int32_t gap = fieldNumber(p, 1, 0);
    field.characterGap = clampTo(gap, 0, 9999);
}

// ^TBo,w,h: a text block w x h dots whose lines past its height are cut.
void setTextBox(ZplState& state, const CommandFields& p) {
    Field& field = state.field;
    field.degrees = degreesOf(fieldLetter(p, 0, 0), field.degrees);
    field.block.width = fieldNumber(p, 1, 0);
    field.textBoxHeight = fieldNumber(p, 2, 0);
}

// One command as the reader met it: its two-letter code, its parameter
// text (up to the next command) split at commas, and where it stands.
struct ZplCommand {
    const char* code;
    const char* parameters; // not owned: points into the label text
    int32_t count;
    CommandFields p;
    int32_t line;
    SourcePlace place;
};

// Field data still open when the next field starts or the label ends.
void checkDataClosed(ZplState& state, const MessagePiece& before) {
    const Field& field = state.field;
    if (field.data == nullptr) {
        return;
    }
    char text[pictureMessageCapacity + 1];
    clearText(text);
    composeMessage(text, {previewWord(previewWordWithoutFs), before});
    terminateText(text);
    state.picture->NoteFinding(noteError, field.dataPlace, text);
}

void checkLabelClosed(ZplState& state) {
    if (state.inLabel) {
        state.picture->NoteFinding(noteError, state.labelPlace, previewWord(previewWordWithoutXz));
    }
}

void applyStartLabel(ZplState& state, const ZplCommand& command) {
    checkLabelClosed(state);
    state.inLabel = true;
    state.labelPlace = command.place;
    state.failed = !state.picture->StartLabel();
    state.picture->SetLabelInverted(state.inverted);
    state.homeX = 0;
    state.homeY = 0;
    startField(state);
}

void applyFinishField(ZplState& state, const ZplCommand&) {
    finishField(state);
}

// ^XZ draws a field left open, as if ^FS had closed it.
void applyEndLabel(ZplState& state, const ZplCommand&) {
    checkDataClosed(state, "^XZ");
    finishField(state);
    state.inLabel = false;
}

void applyOrigin(ZplState& state, const ZplCommand& command) {
    checkDataClosed(state, previewWord(previewWordNextField));
    setOrigin(state, command.p, false);
}

void applyTypesetOrigin(ZplState& state, const ZplCommand& command) {
    checkDataClosed(state, previewWord(previewWordNextField));
    setOrigin(state, command.p, true);
}

void applyHome(ZplState& state, const ZplCommand& command) {
    state.homeX = fieldNumber(command.p, 0, 0);
    state.homeY = fieldNumber(command.p, 1, 0);
}

void applyPrintWidth(ZplState& state, const ZplCommand& command) {
    state.picture->SetLabelSize(fieldNumber(command.p, 0, 0), 0);
}

void applyLabelLength(ZplState& state, const ZplCommand& command) {
    state.picture->SetLabelSize(0, fieldNumber(command.p, 0, 0));
}

void applyDefaultFont(ZplState& state, const ZplCommand& command) {
    state.defaultFont = fieldLetter(command.p, 0, state.defaultFont);
    state.defaultHeight = fieldNumber(command.p, 1, 0);
    state.defaultWidth = fieldNumber(command.p, 2, 0);
}

void applyDefaultTurn(ZplState& state, const ZplCommand& command) {
    state.defaultDegrees = degreesOf(fieldLetter(command.p, 0, 'N'), 0);
}

void applyData(ZplState& state, const ZplCommand& command) {
    state.field.dataPlace = command.place;
    state.field.data = command.parameters;
    state.field.dataLength = command.count;
}

void applyHexIndicator(ZplState& state, const ZplCommand& command) {
    const bool given =
        command.count > 0 && command.parameters[0] != '\r' && command.parameters[0] != '\n';
    state.field.hexIndicator = given ? command.parameters[0] : '_';
}

void applyBlock(ZplState& state, const ZplCommand& command) {
    const CommandFields& p = command.p;
    state.field.blockPlace = command.place;
    TextBlock& block = state.field.block;
    block.width = fieldNumber(p, 0, 0);
    block.maxLines = fieldNumber(p, 1, 1);
    block.lineGap = fieldNumber(p, 2, 0);
    block.justify = fieldLetter(p, 3, 'L');
    block.hangingIndent = fieldNumber(p, 4, 0);
}

void applyTextBox(ZplState& state, const ZplCommand& command) {
    setTextBox(state, command.p);
}

void applyFieldParameters(ZplState& state, const ZplCommand& command) {
    setFieldParameters(state.field, command.p);
}

// ^LR: every field from here on drawn exclusive-or.
void applyLabelReverse(ZplState& state, const ZplCommand& command) {
    state.labelReverse = fieldLetter(command.p, 0, 'N') == 'Y' ? 1 : 0;
    state.field.reverse = state.labelReverse;
}

void applyLabelShift(ZplState& state, const ZplCommand& command) {
    state.shiftLeft = fieldNumber(command.p, 0, 0);
}

void applyLabelTop(ZplState& state, const ZplCommand& command) {
    state.labelTop = fieldNumber(command.p, 0, 0);
}

// ^PO I: the whole label printed upside down.
void applyPrintOrientation(ZplState& state, const ZplCommand& command) {
    state.inverted = fieldLetter(command.p, 0, 'N') == 'I';
    state.picture->SetLabelInverted(state.inverted);
}

void applyReverse(ZplState& state, const ZplCommand&) {
    state.field.reverse = 1;
}

// Comments, and commands that set up the printer and draw nothing: read and
// let be.
void applyNothing(ZplState&, const ZplCommand&) {}

void applyBox(ZplState& state, const ZplCommand& command) {
    drawBox(state, command.p, false, false);
}

void applyEllipse(ZplState& state, const ZplCommand& command) {
    drawBox(state, command.p, true, false);
}

void applyCircle(ZplState& state, const ZplCommand& command) {
    drawBox(state, command.p, true, true);
}

void applyBarDefaults(ZplState& state, const ZplCommand& command) {
    const CommandFields& p = command.p;
    const int32_t width = fieldNumber(p, 0, state.moduleWidth);
    state.moduleWidth = clampTo(width, 1, 10);
    const double ratio = fieldReal(p, 1, state.ratio);
    state.ratio = ratio < 2.0 ? 2.0 : (ratio > 3.0 ? 3.0 : ratio);
    state.barHeight = fieldNumber(p, 2, state.barHeight);
}

// Every barcode command of the symbology table starts a barcode field.
void applyBarcode(ZplState& state, const ZplCommand& command) {
    startBarcode(state, zplSymbology(command.code), command.parameters, command.count);
}

// ^GF draws its data, ^XG and ^IM a graphic ~DG stored: each is the field.
void applyGraphicField(ZplState& state, const ZplCommand& command) {
    const FieldPlace place = placeOf(state, state.defaultDegrees);
    state.failed =
        !drawGraphicField(*state.picture, place, command.parameters, command.count, command.line);
    state.field.kind = fieldDrawn;
}

void applyRecallGraphic(ZplState& state, const ZplCommand& command) {
    const FieldPlace place = placeOf(state, state.defaultDegrees);
    const bool magnified = command.code[0] == 'X';
    state.failed = !recallGraphic(*state.picture, *state.graphics, place, command.parameters,
                                  command.count, magnified, command.line);
    state.field.kind = fieldDrawn;
}

void applyDownloadGraphic(ZplState& state, const ZplCommand& command) {
    downloadGraphic(*state.picture, *state.graphics, command.parameters, command.count,
                    command.line);
}

void applyDeleteGraphics(ZplState& state, const ZplCommand& command) {
    deleteGraphics(*state.graphics, command.parameters, command.count);
}

void applyEncoding(ZplState& state, const ZplCommand& command) {
    state.utf8 = fieldNumber(command.p, 0, 0) == 28;
}

using ZplHandler = void (*)(ZplState&, const ZplCommand&);

struct ZplHandlerRow {
    char code[3]; // two letters, upper case
    ZplHandler handler;
};

// The commands this reader knows; every other one is reported as not drawn.
constexpr ZplHandlerRow zplHandlers[] = {
    // label and field frame
    {"XA", applyStartLabel},
    {"XZ", applyEndLabel},
    {"FS", applyFinishField},
    {"FO", applyOrigin},
    {"FT", applyTypesetOrigin},
    {"LH", applyHome},
    {"PW", applyPrintWidth},
    {"LL", applyLabelLength},
    {"LR", applyLabelReverse},
    {"LS", applyLabelShift},
    {"LT", applyLabelTop},
    {"PO", applyPrintOrientation},
    // text
    {"CF", applyDefaultFont},
    {"FW", applyDefaultTurn},
    {"FD", applyData},
    {"FV", applyData},
    {"FH", applyHexIndicator},
    {"FB", applyBlock},
    {"TB", applyTextBox},
    {"FP", applyFieldParameters},
    {"FR", applyReverse},
    {"CI", applyEncoding},
    // graphics
    {"GB", applyBox},
    {"GE", applyEllipse},
    {"GC", applyCircle},
    {"GF", applyGraphicField},
    {"XG", applyRecallGraphic},
    {"IM", applyRecallGraphic},
    {"DG", applyDownloadGraphic},
    {"ID", applyDeleteGraphics},
    // barcodes
    {"BY", applyBarDefaults},
    // (every ^B command of the symbology table: see handlerOf)
    // read and let be: a comment, then printer set-up
    {"FX", applyNothing},
    {"PQ", applyNothing},
    {"PR", applyNothing},
    {"MD", applyNothing},
    {"MN", applyNothing},
    {"MM", applyNothing},
    {"MT", applyNothing},
    {"JU", applyNothing},
    {"SD", applyNothing},
    {"PM", applyNothing},
};

ZplHandler handlerOf(const char* code) {
    for (const ZplHandlerRow& row : zplHandlers) {
        if (row.code[0] == code[0] && row.code[1] == code[1]) {
            return row.handler;
        }
    }
    return zplSymbology(code) != nullptr ? applyBarcode : nullptr;
}

// The printer's limits of numeric parameters, from the command reference;
// the preview draws what it can, the check names the value.
struct ParameterRange {
    char code[3];
    int32_t index; // of the parameter
    int32_t lowest;
    int32_t highest;
};

constexpr ParameterRange zplRanges[] = {
    {"FO", 0, 0, 32000}, {"FO", 1, 0, 32000}, {"FT", 0, 0, 32000}, {"FT", 1, 0, 32000},
    {"LH", 0, 0, 32000}, {"LH", 1, 0, 32000}, {"PW", 0, 2, 32000}, {"LL", 0, 1, 32000},
    {"BY", 0, 1, 10},    {"BY", 2, 1, 32000}, {"GB", 2, 1, 32000}, {"GB", 4, 0, 8},
    {"FB", 1, 1, 9999},  {"BQ", 2, 1, 10},    {"CI", 0, 0, 36},    {"CF", 1, 0, 32000},
};

// "parameter 2 is 40000, out of range 0 to 32000"
void checkRanges(ZplState& state, const ZplCommand& command) {
    for (const ParameterRange& range : zplRanges) {
        if (range.code[0] != command.code[0] || range.code[1] != command.code[1]) {
            continue;
        }
        // A copy, so that the check leaves the command's own marks alone.
        const CommandFields fields = command.p;
        const int32_t value = fieldNumber(fields, range.index, range.lowest);
        if (value >= range.lowest && value <= range.highest) {
            continue;
        }
        char text[pictureMessageCapacity + 1];
        clearText(text);
        composeMessage(text, {previewWord(previewWordParameter), range.index + 1, wordIs, value,
                              touching(punctComma), previewWord(previewWordOutOfRange),
                              range.lowest, previewWord(previewWordTo), range.highest});
        terminateText(text);
        state.picture->NoteFinding(noteError, command.place, text);
    }
}

// Commands that only set a value for what follows; the others belong to
// the field that ^FS draws.
bool setsValue(const char* code) {
    constexpr const char* settings[] = {"LH", "PW", "LL", "LR", "LS", "LT", "DG",
                                        "ID", "PO", "CF", "FW", "BY", "CI"};
    for (const char* setting : settings) {
        if (setting[0] == code[0] && setting[1] == code[1]) {
            return true;
        }
    }
    return false;
}

// A parameter that could not be read: a setting keeps its value and says
// so; a field is not drawn, and what it drew at once is taken back.
void reportUnreadable(ZplState& state, const ZplCommand& command, int32_t firstElement) {
    const int32_t index = firstUnreadableField(command.p);
    if (index < 0) {
        return;
    }
    char reason[pictureMessageCapacity + 1];
    describeUnreadable(command.p, index, reason);
    if (setsValue(command.code)) {
        state.picture->NoteUnread(command.place, reason);
        return;
    }
    state.picture->DropElementsFrom(firstElement);
    if (!state.field.unreadable) {
        state.picture->NoteOmitted(command.place.command, command.line, reason);
    }
    state.field.unreadable = true;
}

// One command with its parameter text; false for a command this reader
// does not know.
bool apply(ZplState& state, const char* code, const char* parameters, int32_t count,
           const SourcePlace& place) {
    // A field starts at its first command that is not a setting.
    if (state.field.line == 0 && !setsValue(code)) {
        state.field.line = place.line;
        state.field.place = place;
    }
    const ZplHandler handler = handlerOf(code);
    if (handler == nullptr) {
        if (code[0] == 'B') {
            // A barcode not in the table: its data is not drawn as text either.
            state.field.kind = fieldDrawn;
        }
        return false;
    }
    const ZplCommand command{code,       parameters, count, splitCommandFields(parameters, count),
                             place.line, place};
    const int32_t firstElement = state.picture->ElementTotal();
    handler(state, command);
    reportUnreadable(state, command, firstElement);
    checkRanges(state, command);
    return true;
}

// ^A: the font name is the character right after "A"; ^A@ names a font
// file, drawn here in the scalable font. The fields after the name, for
// the report of one that is no number.
CommandFields applyFont(ZplState& state, const char* parameters, int32_t count) {
    Field& field = state.field;
    if (count < 1) {
        return CommandFields{};
    }
    const char name = parameters[0] >= 'a' && parameters[0] <= 'z'
                          ? static_cast<char>(parameters[0] - 'a' + 'A')
                          : parameters[0];
    field.fontName = name == '@' ? '0' : name;
    // The orientation letter comes straight after the name, the comma after it.
    const CommandFields p = splitCommandFields(parameters + 1, count - 1);
    field.degrees = degreesOf(fieldLetter(p, 0, 0), state.defaultDegrees);
    // A size left out is the one ^CF set.
    field.fontHeight = fieldNumber(p, 1, state.defaultHeight);
    field.fontWidth = fieldNumber(p, 2, state.defaultWidth);
    return p;
}

// Where the reader stands in the label text: line and column of a byte.
struct TextCursor {
    const char* text;
    int32_t line;      // of the byte at countedTo
    int32_t lineStart; // offset of that line's first byte
    int32_t countedTo; // line ends before this offset are counted
};

// The place of the byte at offset (at or after the last one asked for).
SourcePlace placeAt(TextCursor& cursor, int32_t offset) {
    for (; cursor.countedTo < offset; cursor.countedTo++) {
        if (cursor.text[cursor.countedTo] == '\n') {
            cursor.line++;
            cursor.lineStart = cursor.countedTo + 1;
        }
    }
    return SourcePlace{cursor.line, offset - cursor.lineStart + 1, {}};
}

// Bytes from..to that are not blanks or line ends stand outside any label
// when no ^XA is open: the printer ignores them, which is rarely meant.
void checkOutsideText(ZplState& state, TextCursor& cursor, int32_t from, int32_t to) {
    if (state.inLabel) {
        return;
    }
    for (int32_t at = from; at < to; at++) {
        if (!isWhite(static_cast<unsigned char>(cursor.text[at]))) {
            SourcePlace place = placeAt(cursor, at);
            setPlaceCommand(place, "^XA");
            state.picture->NoteFinding(noteWarning, place, previewWord(previewWordOutsideLabel));
            return;
        }
    }
}

// One command at offset at: its name and parameters, handed to its handler.
// The offset after its parameters.
int32_t readCommand(ZplState& state, TextCursor& cursor, int32_t at, int32_t length) {
    const char* text = cursor.text;
    const char prefix = text[at];
    char code[3] = {};
    for (int32_t c = 0; c < 2 && at + 1 + c < length; c++) {
        code[c] = static_cast<char>(toUpper(static_cast<unsigned char>(text[at + 1 + c])));
    }
    const bool font = prefix == '^' && code[0] == 'A';
    const bool data =
        prefix == '^' && (std::strncmp(code, "FD", 2) == 0 || std::strncmp(code, "FV", 2) == 0 ||
                          std::strncmp(code, "FX", 2) == 0);
    const int32_t from = at + (font ? 2 : 3) > length ? length : at + (font ? 2 : 3);
    // Parameters run to the next command; field data only ends at a "^".
    int32_t end = from;
    while (end < length && text[end] != '^' && (data || text[end] != '~')) {
        end++;
    }
    if (prefix == '^' && std::strncmp(code, "GF", 2) == 0) {
        end = graphicFieldEnd(text, from, end, length);
    }
    SourcePlace place = placeAt(cursor, at);
    char name[4];
    commandName(prefix, code, name);
    if (font) {
        name[2] = '\0';
    }
    setPlaceCommand(place, name);
    state.picture->SetSourcePlace(place);
    if (font) {
        if (state.field.line == 0) {
            state.field.line = place.line;
            state.field.place = place;
        }
        const int32_t firstElement = state.picture->ElementTotal();
        const CommandFields p = applyFont(state, text + from, end - from);
        reportUnreadable(state, ZplCommand{code, text + from, end - from, p, place.line, place},
                         firstElement);
    } else if (!apply(state, code, text + from, end - from, place)) {
        state.picture->NoteOmitted(name, place.line, nullptr);
    }
    // What follows ^XZ up to the next command is outside the label.
    if (!font && std::strncmp(code, "XZ", 2) == 0) {
        checkOutsideText(state, cursor, from, end);
    }
    return end;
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
    TextCursor cursor{text, 1, 0, 0};
    int32_t at = 0;
    while (at < length && !state.failed) {
        int32_t next = at;
        while (next < length && text[next] != '^' && text[next] != '~') {
            next++;
        }
        checkOutsideText(state, cursor, at, next);
        at = next < length ? readCommand(state, cursor, next, length) : length;
    }
    if (state.failed) {
        return false;
    }
    checkLabelClosed(state);
    if (picture.LabelCount() == 0) {
        (void)picture.StartLabel();
        picture.NoteOmitted("text", 1, previewWord(previewWordNoXaFormat));
    }
    return true;
}
