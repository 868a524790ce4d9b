#include "preview/zpl_graphics.h"

#include "preview/command_fields.h"
#include "preview/graphic_data.h"
#include "preview/number_range.h"

#include <cstring>

namespace {

// The largest count that ^GF and ~DG take.
constexpr int32_t countLimit = 99999;

// The offset just after the nth comma of count bytes, or -1.
int32_t afterComma(const char* text, int32_t count, int32_t nth) {
    for (int32_t at = 0; at < count; at++) {
        if (text[at] == ',' && --nth == 0) {
            return at + 1;
        }
    }
    return -1;
}

// A white bitmap of total bytes cut to whole rows of bytesPerRow, its bits
// in buffer; null when made, else why not.
const char* blankBitmap(int32_t bytesPerRow, int32_t total, dwBufferDynamic& buffer, uint8_t** bits,
                        GraphicBitmap* bitmap) {
    const int32_t rows = bytesPerRow > 0 ? total / bytesPerRow : 0;
    if (rows < 1) {
        return "graphic size missing";
    }
    *bits = zeroedBitmap(buffer, rows * bytesPerRow);
    if (*bits == nullptr) {
        return "graphic too large";
    }
    *bitmap = GraphicBitmap{*bits, bytesPerRow, rows};
    return nullptr;
}

// ZPL download data read into a bitmap of total bytes; null when read,
// else why not.
const char* readDownload(const char* data, int32_t count, int32_t bytesPerRow, int32_t total,
                         dwBufferDynamic& buffer, GraphicBitmap* bitmap) {
    uint8_t* bits = nullptr;
    const char* failure = blankBitmap(bytesPerRow, total, buffer, &bits, bitmap);
    return failure != nullptr ? failure
                              : decodeZplGraphicData(data, count, bytesPerRow, bits,
                                                     bitmap->rows * bitmap->bytesPerRow);
}

// The object name in the first parameter.
void objectNameOf(const CommandFields& p, char* name) {
    graphicObjectName(p.count > 0 ? p.start[0] : "", p.count > 0 ? p.length[0] : 0, name);
}

} // namespace

int32_t graphicFieldEnd(const char* text, int32_t from, int32_t end, int32_t length) {
    const int32_t dataStart = afterComma(text + from, end - from, 4);
    int32_t letter = from;
    while (letter < end && (text[letter] == ' ' || text[letter] == '\r' || text[letter] == '\n')) {
        letter++;
    }
    const char form = letter < end ? text[letter] : 'A';
    if (dataStart < 0 || (form != 'B' && form != 'b' && form != 'C' && form != 'c')) {
        return end;
    }
    const CommandFields p = splitCommandFields(text + from, dataStart - 1);
    const int32_t bytes = clampTo(fieldNumber(p, 1, 0), 0, countLimit);
    const int32_t dataEnd = from + dataStart + bytes;
    return dataEnd < length ? dataEnd : length;
}

bool drawGraphicField(dwLabelPicture& picture, const FieldPlace& place, const char* parameters,
                      int32_t count, int32_t line) {
    const int32_t dataStart = afterComma(parameters, count, 4);
    const CommandFields p = splitCommandFields(parameters, dataStart < 0 ? count : dataStart - 1);
    const char form = fieldLetter(p, 0, 'A');
    const int32_t total = clampTo(fieldNumber(p, 2, 0), 0, countLimit);
    const int32_t bytesPerRow = clampTo(fieldNumber(p, 3, 0), 0, countLimit);
    const char* data = parameters + (dataStart < 0 ? count : dataStart);
    const int32_t dataCount = dataStart < 0 ? 0 : count - dataStart;
    dwBufferDynamic buffer;
    GraphicBitmap bitmap{};
    const char* failure = nullptr;
    if (form == 'A') {
        failure = readDownload(data, dataCount, bytesPerRow, total, buffer, &bitmap);
    } else if (form == 'B') {
        // The bytes are the bitmap's own; fewer than it holds leave it white below.
        uint8_t* bits = nullptr;
        failure = blankBitmap(bytesPerRow, total, buffer, &bits, &bitmap);
        const int32_t bytes = clampTo(fieldNumber(p, 1, 0), 0, dataCount);
        const int32_t size = bitmap.bytesPerRow * bitmap.rows;
        if (failure == nullptr) {
            std::memcpy(bits, data, static_cast<size_t>(bytes < size ? bytes : size));
        }
    } else {
        // The compressed binary form's compression is not published.
        failure = form == 'C' ? "compressed binary graphics" : "unknown graphic form";
    }
    if (failure != nullptr) {
        picture.NoteOmitted("^GF", line, failure);
        return true;
    }
    return layoutGraphic(picture, place, bitmap);
}

void downloadGraphic(dwLabelPicture& picture, dwGraphicStore& store, const char* parameters,
                     int32_t count, int32_t line) {
    const int32_t dataStart = afterComma(parameters, count, 3);
    const CommandFields p = splitCommandFields(parameters, dataStart < 0 ? count : dataStart - 1);
    char name[graphicNameCapacity + 1];
    objectNameOf(p, name);
    const int32_t declared = fieldNumber(p, 1, 0);
    const int32_t total = clampTo(declared, 0, graphicByteCapacity);
    const int32_t bytesPerRow = clampTo(fieldNumber(p, 2, 0), 0, countLimit);
    dwBufferDynamic buffer;
    GraphicBitmap bitmap{};
    // A total the bitmap cannot hold is refused whole, not kept without its
    // lower rows. A total read as the number ceiling may stand for any
    // larger one, so it is refused too: a graphic of a million bytes or more
    // is more than the bitmap holds or very nearly.
    const char* failure = declared > graphicByteCapacity || declared >= largestFieldNumber
                              ? "graphic too large"
                              : readDownload(parameters + (dataStart < 0 ? count : dataStart),
                                             dataStart < 0 ? 0 : count - dataStart, bytesPerRow,
                                             total, buffer, &bitmap);
    if (failure == nullptr && !store.Store(name, bitmap)) {
        failure = "graphic memory full";
    }
    if (failure != nullptr) {
        // A graphic that was not kept is not drawn by a later ^XG either.
        (void)store.Delete(name);
        picture.NoteOmitted("~DG", line, failure);
    }
}

bool recallGraphic(dwLabelPicture& picture, dwGraphicStore& store, const FieldPlace& place,
                   const char* parameters, int32_t count, bool magnified, int32_t line) {
    const CommandFields p = splitCommandFields(parameters, count);
    const char* command = magnified ? "^XG" : "^IM";
    char name[graphicNameCapacity + 1];
    objectNameOf(p, name);
    GraphicBitmap bitmap{};
    if (!store.Find(name, &bitmap)) {
        picture.NoteOmitted(command, line, "no graphic of that name");
        return true;
    }
    const int32_t across = magnified ? clampTo(fieldNumber(p, 1, 1), 1, 10) : 1;
    const int32_t high = magnified ? clampTo(fieldNumber(p, 2, 1), 1, 10) : 1;
    dwBufferDynamic buffer;
    GraphicBitmap drawn{};
    if (!magnifyGraphic(bitmap, across, high, buffer, &drawn)) {
        picture.NoteOmitted(command, line, "graphic too large");
        return true;
    }
    return layoutGraphic(picture, place, drawn);
}

void deleteGraphics(dwGraphicStore& store, const char* parameters, int32_t count) {
    char name[graphicNameCapacity + 1];
    graphicObjectName(parameters, count, name);
    (void)store.Delete(name);
}
