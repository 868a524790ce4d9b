#include "preview/epl_graphics.h"

#include "preview/command_fields.h"
#include "preview/field_layout.h"
#include "preview/graphic_data.h"

namespace {

struct GraphicWrite {
    CommandFields p;   // x, y, bytes per row, rows
    int32_t dataStart; // offset of the data
    int32_t dataEnd;   // offset just past it, within the text
    int32_t size;      // bytes the parameters ask for, 0 when too many
    bool tooLarge;     // more bytes than a bitmap holds: skipped, not drawn
};

// The parameters end at the comma after the fourth one or at the line end.
bool readGraphicWrite(const char* text, int32_t count, GraphicWrite* write) {
    if (count < 2 || text[0] != 'G' || text[1] != 'W') {
        return false;
    }
    int32_t commas = 0;
    int32_t at = 2;
    while (at < count && text[at] != '\n' && !(text[at] == ',' && commas == 3)) {
        commas += text[at] == ',' ? 1 : 0;
        at++;
    }
    write->p = splitCommandFields(text + 2, at - 2);
    const int32_t rowBytes = fieldNumber(write->p, 2, 0);
    const int32_t rows = fieldNumber(write->p, 3, 0);
    write->dataStart = at < count ? at + 1 : count;
    const int64_t there = count - write->dataStart;
    const int64_t size = static_cast<int64_t>(rowBytes) * rows;
    // A factor held at the number ceiling may stand for more: the data is
    // then taken to run to the end of the text.
    const bool unbounded =
        size > 0 && (rowBytes >= largestFieldNumber || rows >= largestFieldNumber);
    write->tooLarge = unbounded || size > graphicByteCapacity;
    write->size = size < 0 || write->tooLarge ? 0 : static_cast<int32_t>(size);
    // The declared bytes are data even when too many to draw: they are
    // skipped, never read as commands.
    const int64_t declared = size < 0 ? 0 : size;
    write->dataEnd =
        static_cast<int32_t>(unbounded || there < declared ? count : write->dataStart + declared);
    return true;
}

} // namespace

int32_t eplGraphicEnd(const char* text, int32_t count) {
    GraphicWrite write{};
    return readGraphicWrite(text, count, &write) ? write.dataEnd : -1;
}

bool drawEplGraphic(dwLabelPicture& picture, const char* text, int32_t count, int32_t line) {
    GraphicWrite write{};
    if (!readGraphicWrite(text, count, &write)) {
        return true;
    }
    const int32_t bytesPerRow = fieldNumber(write.p, 2, 0);
    if (write.tooLarge) {
        picture.NoteOmitted("GW", line, "graphic too large");
        return true;
    }
    if (write.size < 1 || bytesPerRow < 1) {
        picture.NoteOmitted("GW", line, "graphic size missing");
        return true;
    }
    if (write.dataEnd - write.dataStart < write.size) {
        picture.NoteOmitted("GW", line, "graphic data shorter than its size");
        return true;
    }
    dwBufferDynamic buffer;
    uint8_t* bits = zeroedBitmap(buffer, write.size);
    if (bits == nullptr) {
        picture.NoteOmitted("GW", line, "graphic too large");
        return true;
    }
    for (int32_t at = 0; at < write.size; at++) {
        bits[at] = static_cast<uint8_t>(~static_cast<uint8_t>(text[write.dataStart + at]));
    }
    const FieldPlace place{fieldNumber(write.p, 0, 0), fieldNumber(write.p, 1, 0), false, 0, 0};
    return layoutGraphic(picture, place,
                         GraphicBitmap{bits, bytesPerRow, write.size / bytesPerRow});
}
