#include "preview/command_fields.h"

#include "text/char_class.h"

namespace {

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

// A number as a parameter writes it: sign, whole part, digits after the point.
struct Decimal {
    int64_t whole = 0;
    double fraction = 0;
    bool negative = false;
};

// A sign, digits and an optional decimal part with at least one digit in
// all: "12", "-3", "203.2", ".5", "7.".
bool readDecimal(const char* text, int32_t length, Decimal& number) {
    int32_t at = 0;
    if (length > 0 && (text[0] == '-' || text[0] == '+')) {
        number.negative = text[0] == '-';
        at = 1;
    }
    int32_t digits = 0;
    for (; at < length && isDigit(text[at]); at++, digits++) {
        number.whole = number.whole * 10 + (text[at] - '0');
        number.whole = number.whole > largestFieldNumber ? largestFieldNumber : number.whole;
    }
    if (at < length && text[at] == '.') {
        double scale = 1;
        for (at++; at < length && isDigit(text[at]); at++, digits++) {
            scale /= 10;
            number.fraction += (text[at] - '0') * scale;
        }
    }
    return digits > 0 && at == length;
}

bool missing(const CommandFields& fields, int32_t index) {
    return index < 0 || index >= fields.count || fields.length[index] == 0;
}

void markUnreadable(const CommandFields& fields, int32_t index) {
    fields.unreadable |= 1U << static_cast<uint32_t>(index);
}

// The number in a field: false when the field is empty or missing, or when
// it is no number (the field is then marked unreadable).
bool readField(const CommandFields& fields, int32_t index, Decimal& number) {
    if (missing(fields, index)) {
        return false;
    }
    if (!readDecimal(fields.start[index], fields.length[index], number)) {
        markUnreadable(fields, index);
        return false;
    }
    return true;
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
    Decimal number;
    if (!readField(fields, index, number)) {
        return fallback;
    }
    return static_cast<int32_t>(number.negative ? -number.whole : number.whole);
}

double fieldReal(const CommandFields& fields, int32_t index, double fallback) {
    Decimal number;
    if (!readField(fields, index, number)) {
        return fallback;
    }
    const double value = static_cast<double>(number.whole) + number.fraction;
    return number.negative ? -value : value;
}

char fieldLetter(const CommandFields& fields, int32_t index, char fallback) {
    if (missing(fields, index)) {
        return fallback;
    }
    return static_cast<char>(toUpper(static_cast<unsigned char>(fields.start[index][0])));
}

int32_t firstUnreadableField(const CommandFields& fields) {
    for (int32_t index = 0; index < fields.count; index++) {
        if ((fields.unreadable & (1U << static_cast<uint32_t>(index))) != 0) {
            return index;
        }
    }
    return -1;
}
