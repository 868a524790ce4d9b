#include "preview/command_fields.h"

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Leading and trailing blanks and line ends do not count.
void trim(const char*& start, int32_t& length) {
    while (length > 0 && (start[0] == ' ' || isLineEnd(start[0]))) {
        start++;
        length--;
    }
    while (length > 0 && (start[length - 1] == ' ' || isLineEnd(start[length - 1]))) {
        length--;
    }
}

} // namespace

CommandFields splitCommandFields(const char* text, int32_t count) {
    CommandFields fields{};
    int32_t from = 0;
    for (int32_t at = 0; at <= count && fields.count < commandFieldCapacity; at++) {
        if (at == count || text[at] == ',') {
            const char* start = text + from;
            int32_t length = at - from;
            trim(start, length);
            fields.start[fields.count] = start;
            fields.length[fields.count] = length;
            fields.count++;
            from = at + 1;
        }
    }
    return fields;
}

int32_t fieldNumber(const CommandFields& fields, int32_t index, int32_t fallback) {
    if (index >= fields.count || fields.length[index] == 0) {
        return fallback;
    }
    int64_t value = 0;
    bool negative = false;
    int32_t at = 0;
    if (fields.start[index][0] == '-' || fields.start[index][0] == '+') {
        negative = fields.start[index][0] == '-';
        at = 1;
    }
    if (at >= fields.length[index]) {
        return fallback;
    }
    for (; at < fields.length[index]; at++) {
        const char c = fields.start[index][at];
        if (c < '0' || c > '9') {
            return fallback;
        }
        // Larger values than any label has are held at a million dots.
        value = value * 10 + (c - '0');
        value = value > 1000000 ? 1000000 : value;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

double fieldReal(const CommandFields& fields, int32_t index, double fallback) {
    if (index >= fields.count || fields.length[index] == 0) {
        return fallback;
    }
    double value = 0;
    double scale = 0;
    for (int32_t at = 0; at < fields.length[index]; at++) {
        const char c = fields.start[index][at];
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale > 0) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            return fallback;
        }
        value = value > 1000000 ? 1000000 : value;
    }
    return value;
}

char fieldLetter(const CommandFields& fields, int32_t index, char fallback) {
    if (index >= fields.count || fields.length[index] == 0) {
        return fallback;
    }
    const char c = fields.start[index][0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
