// Plain label lines, drawn one under another in a fixed-pitch font.

#include "preview/field_text.h"
#include "preview/label_readers.h"
#include "preview/preview_words.h"
#include "preview/text_layout.h"

#include "text/bounded_text.h"
#include "text/message.h"

namespace {

// The cell of EPL font 4 (24 x 14 dots at 8 dots per mm), a margin of 2 mm.
constexpr char asciiFont = '4';
constexpr int32_t marginMm = 2;
constexpr int32_t lineCapacity = 1024;

// A line past the capacity is drawn up to it and the rest reported.
void reportLongLine(dwLabelPicture& picture, int32_t line) {
    char reason[pictureMessageCapacity + 1];
    clearText(reason);
    composeMessage(reason, {previewWord(previewWordDataPast), lineCapacity, wordBytes});
    terminateText(reason);
    picture.NoteOmitted("text", line, reason);
}

} // namespace

bool readAsciiLines(const char* text, int32_t length, dwLabelPicture& picture) {
    if (!picture.StartLabel()) {
        return false;
    }
    FontCell cell{};
    (void)eplFont(asciiFont, 1, 1, picture.DotsPerMm(), cell);
    const int32_t margin = marginMm * picture.DotsPerMm();
    int32_t top = margin;
    int32_t from = 0;
    int32_t line = 1;
    for (int32_t at = 0; at <= length; at++) {
        if (at < length && text[at] != '\n') {
            continue;
        }
        int32_t end = at;
        while (end > from && text[end - 1] == '\r') {
            end--;
        }
        // A final line end does not open one more line.
        if (at == length && end == from) {
            break;
        }
        SourcePlace place{line, 1, {}};
        setPlaceCommand(place, "text");
        picture.SetSourcePlace(place);
        if (end - from > lineCapacity) {
            reportLongLine(picture, line);
        }
        char raw[lineCapacity];
        int32_t count = 0;
        for (int32_t c = from; c < end && count < lineCapacity; c++) {
            raw[count++] = text[c] == '\t' ? ' ' : text[c];
        }
        char shown[lineCapacity * 3 + 1];
        const int32_t shownLength = toUtf8(raw, count, true, shown, sizeof shown);
        if (shownLength > 0 &&
            !layoutText(picture, FieldPlace{margin, top, false, 0, 0}, cell, shown, shownLength,
                        TextBlock{0, 1, 0, 'L', 0, 0, 0}, nullptr)) {
            return false;
        }
        top += cell.height + cell.height / 4;
        from = at + 1;
        line++;
    }
    return true;
}
