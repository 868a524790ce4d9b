#include "net/http_header_line.h"

#include "text/char_class.h"

#include <cstring>

HeaderLineKind readHeaderLine(const char* line, uint32_t length, HeaderField& field) {
    field = HeaderField{};
    const void* colon = std::memchr(line, ':', length);
    if (colon == nullptr) {
        return HeaderLineKind::notField;
    }
    const auto nameLength = static_cast<uint32_t>(static_cast<const char*>(colon) - line);
    if (nameLength == 0) {
        return HeaderLineKind::malformed;
    }
    for (uint32_t i = 0; i < nameLength; ++i) {
        if (isBlankOrTab(static_cast<unsigned char>(line[i]))) {
            return HeaderLineKind::malformed;
        }
    }
    uint32_t from = nameLength + 1;
    uint32_t to = length;
    while (from < to && isBlankOrTab(static_cast<unsigned char>(line[from]))) {
        ++from;
    }
    while (to > from && isBlankOrTab(static_cast<unsigned char>(line[to - 1]))) {
        --to;
    }
    field.name = line;
    field.nameLength = nameLength;
    field.value = line + from;
    field.valueLength = to - from;
    return HeaderLineKind::field;
}

namespace {

// The length bytes are the whole text, letters in any case.
bool sameFolded(const char* bytes, uint32_t length, const char* text) {
    uint32_t i = 0;
    for (; i < length && text[i] != '\0'; ++i) {
        if (toLower(static_cast<unsigned char>(bytes[i])) !=
            toLower(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return i == length && text[i] == '\0';
}

} // namespace

bool headerNameIs(const HeaderField& field, const char* name) {
    return sameFolded(field.name, field.nameLength, name);
}

bool headerValueIs(const HeaderField& field, const char* value) {
    return sameFolded(field.value, field.valueLength, value);
}

uint32_t headLineLength(const char* bytes, uint32_t end, uint32_t position, uint32_t& next) {
    const void* lineFeed = std::memchr(bytes + position, '\n', end - position);
    if (lineFeed == nullptr) {
        next = end;
        return end - position;
    }
    const auto feed = static_cast<uint32_t>(static_cast<const char*>(lineFeed) - bytes);
    next = feed + 1;
    return feed > position && bytes[feed - 1] == '\r' ? feed - 1 - position : feed - position;
}
