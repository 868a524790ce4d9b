// EPL read into picture elements, one command per line.

#include "preview/command_fields.h"
#include "preview/epl_barcodes.h"
#include "preview/epl_graphics.h"
#include "preview/field_layout.h"
#include "preview/field_text.h"
#include "preview/label_readers.h"
#include "preview/preview_words.h"
#include "preview/text_layout.h"
#include "preview/unreadable_parameter.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <cstring>

namespace {

// Commands that set up the printer and draw nothing; they are read and let be.
constexpr const char* quietCommands[] = {"S", "D", "I", "O", "JF", "JB", "ZT", "ZB", "OD"};

constexpr int32_t dataCapacity = 3072;

struct EplState {
    dwLabelPicture* picture;
    int32_t width;  // q; 0 until given
    int32_t height; // Q; 0 until given
    bool printed;   // P came after the last drawing: the next one opens a label
    bool failed;    // the picture is full
};

// The quoted data at the end of the parameters, with \" and \\ taken as
// the character after the backslash; false when there is none. Data past
// the capacity is left out and *cut set; *open is set when the line ends
// before the closing quote.
bool quotedData(const char* text, int32_t count, char* data, int32_t* length, bool* cut,
                bool* open) {
    int32_t at = 0;
    while (at < count && text[at] != '"') {
        at++;
    }
    if (at == count) {
        return false;
    }
    int32_t out = 0;
    *cut = false;
    for (at++; at < count && text[at] != '"'; at++) {
        if (text[at] == '\\' && at + 1 < count) {
            at++;
        }
        if (out == dataCapacity) {
            *cut = true;
            break;
        }
        data[out++] = text[at];
    }
    *open = !*cut && at >= count;
    *length = out;
    return true;
}

bool openLabel(EplState& state) {
    if (!state.printed && state.picture->LabelCount() > 0) {
        return true;
    }
    if (!state.picture->StartLabel()) {
        return false;
    }
    state.picture->SetLabelSize(state.width, state.height);
    state.printed = false;
    return true;
}

int32_t degreesOf(int32_t rotation) {
    return rotation >= 1 && rotation <= 3 ? rotation * 90 : 0;
}

// A p1,p2,p3,p4,p5,p6,p7,"DATA": x, y, rotation, font, multipliers, N or R.
void drawText(EplState& state, const CommandFields& p, const char* data, int32_t count,
              int32_t line) {
    FontCell cell{};
    const char font = p.count > 3 && p.length[3] == 1 ? p.start[3][0] : '\0';
    if (!eplFont(font, fieldNumber(p, 4, 1), fieldNumber(p, 5, 1), state.picture->DotsPerMm(),
                 cell)) {
        state.picture->NoteOmitted("A", line, previewWord(previewWordFontNotResident));
        return;
    }
    char shown[dataCapacity * 3 + 1];
    const int32_t length = toUtf8(data, count, false, shown, sizeof shown);
    const FieldPlace place{fieldNumber(p, 0, 0), fieldNumber(p, 1, 0), false,
                           degreesOf(fieldNumber(p, 2, 0)), 0};
    const int32_t first = state.picture->ElementTotal();
    TextFieldExtent extent{};
    state.failed = !layoutText(*state.picture, place, cell, shown, length,
                               TextBlock{0, 1, 0, 'L', 0, 0, 0}, &extent);
    if (!state.failed &&
        outsideLabel(extent, state.picture->Label(state.picture->LabelCount() - 1))) {
        state.picture->NoteOmitted("A", line, "outside the label");
    }
    if (state.failed || fieldLetter(p, 6, 'N') != 'R') {
        return;
    }
    // Reverse: white characters on a black field the size of the text.
    const DrawnElement text = state.picture->Element(first);
    DrawnElement* field = state.picture->AddElement(elementBox);
    DrawnElement* white = state.picture->AddElement(elementText);
    if (field == nullptr || white == nullptr) {
        state.failed = true;
        return;
    }
    *field = text;
    field->kind = elementBox;
    field->textOffset = -1;
    *white = text;
    white->white = 1;
}

// LO/LE/LW p1,p2,p3,p4: x, y, length across, length down.
// X p1,p2,p3,p4,p5: x, y, frame thickness, x and y of the far corner.
void drawLine(EplState& state, const CommandFields& p, bool frame, uint32_t white,
              uint32_t reverse) {
    DrawnElement* element = state.picture->AddElement(elementBox);
    if (element == nullptr) {
        state.failed = true;
        return;
    }
    element->x = fieldNumber(p, 0, 0);
    element->y = fieldNumber(p, 1, 0);
    element->width = frame ? fieldNumber(p, 3, 0) - element->x : fieldNumber(p, 2, 1);
    element->height = frame ? fieldNumber(p, 4, 0) - element->y : fieldNumber(p, 3, 1);
    element->thickness = frame ? fieldNumber(p, 2, 1) : 0;
    element->white = white;
    element->reverse = reverse;
    const int32_t shorter = element->width < element->height ? element->width : element->height;
    if (element->thickness * 2 >= shorter) {
        element->thickness = 0;
    }
}

// Data past the capacity is drawn up to it and the rest reported.
void reportCut(EplState& state, const char* command, int32_t line) {
    char reason[pictureMessageCapacity + 1];
    clearText(reason);
    composeMessage(reason, {previewWord(previewWordDataPast), dataCapacity, wordBytes});
    terminateText(reason);
    state.picture->NoteOmitted(command, line, reason);
}

bool isQuiet(const char* command) {
    for (const char* quiet : quietCommands) {
        if (std::strcmp(quiet, command) == 0) {
            return true;
        }
    }
    return false;
}

// A parameter that could not be read: the label size keeps its value and
// says so; a drawing is taken back and reported, never drawn at 0.
void reportUnreadable(EplState& state, const CommandFields& p, const char* command, int32_t line,
                      int32_t firstElement) {
    if (firstUnreadableField(p) < 0) {
        return;
    }
    char reason[pictureMessageCapacity + 1];
    describeUnreadable(p, firstUnreadableField(p), reason);
    if (command[0] == 'q' || command[0] == 'Q') {
        state.picture->NoteUnread(state.picture->CurrentPlace(), reason);
        return;
    }
    state.picture->DropElementsFrom(firstElement);
    state.picture->NoteOmitted(command, line, reason);
}

void applyCommand(EplState& state, const char* command, const char* text, int32_t count, int32_t at,
                  int32_t line);

void applyLine(EplState& state, const char* text, int32_t count, int32_t line) {
    char command[4] = {};
    int32_t at = 0;
    while (at < count && at < 3 &&
           ((text[at] >= 'A' && text[at] <= 'Z') || (text[at] >= 'a' && text[at] <= 'z'))) {
        command[at] = text[at];
        at++;
    }
    SourcePlace place{line, 1, {}};
    setPlaceCommand(place, command);
    state.picture->SetSourcePlace(place);
    applyCommand(state, command, text, count, at, line);
}

void applyCommand(EplState& state, const char* command, const char* text, int32_t count, int32_t at,
                  int32_t line) {
    const CommandFields p = splitCommandFields(text + at, count - at);
    const int32_t firstElement = state.picture->ElementTotal();
    const auto is = [command](const char* name) { return std::strcmp(command, name) == 0; };
    if (is("N")) {
        // A label still empty and not printed is the one N clears.
        const int32_t labels = state.picture->LabelCount();
        if (labels == 0 || state.picture->Label(labels - 1).elementCount > 0) {
            state.printed = true;
        }
        state.failed = !openLabel(state);
    } else if (is("P")) {
        state.failed = !openLabel(state);
        state.printed = true;
    } else if (is("q") || is("Q")) {
        const int32_t size = fieldNumber(p, 0, 0);
        (is("q") ? state.width : state.height) = size;
        if (!state.printed) {
            state.picture->SetLabelSize(is("q") ? size : 0, is("Q") ? size : 0);
        }
    } else if (is("A") || is("B") || is("b")) {
        char data[dataCapacity];
        int32_t length = 0;
        bool cut = false;
        bool open = false;
        state.failed = !openLabel(state);
        if (!quotedData(text + at, count - at, data, &length, &cut, &open)) {
            state.picture->NoteOmitted(command, line, previewWord(previewWordDataNotQuoted));
            return;
        }
        // Whether the printer takes such data to the line end or drops the
        // command is not known here: it is reported and not drawn, as data
        // with no quote at all.
        if (open) {
            state.picture->NoteOmitted(command, line, previewWord(previewWordNoClosingQuote));
            return;
        }
        if (cut) {
            reportCut(state, command, line);
        }
        if (is("A")) {
            drawText(state, p, data, length, line);
        } else {
            // x, y and, for B, the rotation lead both barcode commands.
            const FieldPlace place{fieldNumber(p, 0, 0), fieldNumber(p, 1, 0), false,
                                   is("B") ? degreesOf(fieldNumber(p, 2, 0)) : 0, 0};
            state.failed = is("B")
                               ? !drawEplBarcode(*state.picture, place, p, data, length, line)
                               : !drawEpl2dBarcode(*state.picture, place, p, data, length, line);
        }
    } else if (is("LO") || is("LE") || is("LW") || is("X")) {
        state.failed = !openLabel(state);
        drawLine(state, p, is("X"), is("LW") ? 1U : 0U, is("LE") ? 1U : 0U);
    } else if (command[0] != '\0' && !isQuiet(command)) {
        state.failed = !openLabel(state);
        state.picture->NoteOmitted(command, line, nullptr);
    }
    reportUnreadable(state, p, command, line, firstElement);
}

} // namespace

bool readEpl(const char* text, int32_t length, dwLabelPicture& picture) {
    EplState state{&picture, 0, 0, true, false};
    int32_t line = 1;
    int32_t from = 0;
    for (int32_t at = 0; at <= length && !state.failed; at++) {
        // GW's data is raw bytes, line ends among them: it is read whole.
        const int32_t graphicEnd = at == from ? eplGraphicEnd(text + from, length - from) : -1;
        if (graphicEnd > 0) {
            state.failed =
                !openLabel(state) || !drawEplGraphic(picture, text + from, graphicEnd, line);
            for (; at < from + graphicEnd; at++) {
                line += text[at] == '\n' ? 1 : 0;
            }
            from = at;
        }
        if (at == length || text[at] == '\n') {
            int32_t end = at;
            while (end > from && (text[end - 1] == '\r' || text[end - 1] == ' ')) {
                end--;
            }
            applyLine(state, text + from, end - from, line);
            line++;
            from = at + 1;
        }
    }
    if (!state.failed && picture.LabelCount() == 0) {
        state.failed = !openLabel(state);
    }
    return !state.failed;
}
