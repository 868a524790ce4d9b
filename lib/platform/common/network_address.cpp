// Address literals and their text form, the same on every system.

#include "platform/network_address.h"

#include <cstddef>
#include <cstdio>

namespace {

constexpr int32_t ipv6Groups = 8;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, or -1.
int32_t hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

NetworkAddress noAddress() {
    NetworkAddress address{};
    address.family = AddressFamily::none;
    return address;
}

// One number of a classic numeric form starting at text: "0x" and hex
// digits, or digits. Returns the characters taken, 0 when none.
int32_t numericPart(const char* text) {
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        int32_t length = 2;
        while (hexValue(text[length]) >= 0) {
            length += 1;
        }
        return length;
    }
    int32_t length = 0;
    while (isDigit(text[length])) {
        length += 1;
    }
    return length;
}

// "a.b.c.d" at text into four bytes; the characters taken, 0 when it is not
// one. Stops after the fourth part.
int32_t dottedAt(const char* text, uint8_t* bytes) {
    int32_t at = 0;
    for (int32_t part = 0; part < 4; part++) {
        if (part > 0) {
            if (text[at] != '.') {
                return 0;
            }
            at += 1;
        }
        if (!isDigit(text[at])) {
            return 0;
        }
        uint32_t value = 0;
        while (isDigit(text[at])) {
            value = value * 10 + static_cast<uint32_t>(text[at] - '0');
            if (value > 255) {
                return 0;
            }
            at += 1;
        }
        bytes[part] = static_cast<uint8_t>(value);
    }
    return at;
}

// The groups of one side of "::" from text up to end: how many, or -1 when
// malformed. A dotted IPv4 tail counts as two groups and must come last.
int32_t readGroups(const char* text, const char* end, uint16_t* groups, int32_t room) {
    int32_t count = 0;
    const char* at = text;
    while (at < end) {
        if (count > 0) {
            if (*at != ':') {
                return -1;
            }
            at += 1;
        }
        uint8_t dotted[4];
        const int32_t dottedLength = dottedAt(at, dotted);
        if (dottedLength > 0 && at + dottedLength == end) {
            if (count + 2 > room) {
                return -1;
            }
            groups[count] = static_cast<uint16_t>(dotted[0] << 8 | dotted[1]);
            groups[count + 1] = static_cast<uint16_t>(dotted[2] << 8 | dotted[3]);
            return count + 2;
        }
        int32_t value = 0;
        int32_t digits = 0;
        while (at < end && digits < 5 && hexValue(*at) >= 0) {
            value = value * 16 + hexValue(*at);
            digits += 1;
            at += 1;
        }
        if (digits == 0 || digits > 4 || count == room) {
            return -1;
        }
        groups[count] = static_cast<uint16_t>(value);
        count += 1;
    }
    return count;
}

const char* findDoubleColon(const char* text) {
    for (const char* at = text; at[0] != '\0'; at++) {
        if (at[0] == ':' && at[1] == ':') {
            return at;
        }
    }
    return nullptr;
}

const char* textEnd(const char* text) {
    while (*text != '\0') {
        text++;
    }
    return text;
}

// The longest run of two or more zero groups, the first of equal ones:
// its start, or -1; *length receives its length.
int32_t longestZeroRun(const uint16_t* groups, int32_t* length) {
    int32_t best = -1;
    int32_t bestLength = 1;
    for (int32_t start = 0; start < ipv6Groups;) {
        if (groups[start] != 0) {
            start += 1;
            continue;
        }
        int32_t end = start;
        while (end < ipv6Groups && groups[end] == 0) {
            end += 1;
        }
        if (end - start > bestLength) {
            best = start;
            bestLength = end - start;
        }
        start = end;
    }
    *length = bestLength;
    return best;
}

} // namespace

bool parseDottedDecimal(const char* text, NetworkAddress* address) {
    if (text == nullptr || address == nullptr) {
        return false;
    }
    NetworkAddress parsed = noAddress();
    const int32_t length = dottedAt(text, parsed.bytes);
    if (length == 0 || text[length] != '\0') {
        return false;
    }
    parsed.family = AddressFamily::ipv4;
    *address = parsed;
    return true;
}

bool looksNumericIpv4(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    int32_t at = 0;
    for (int32_t part = 0; part < 4; part++) {
        const int32_t length = numericPart(text + at);
        if (length == 0) {
            return false;
        }
        at += length;
        if (text[at] == '\0') {
            return true;
        }
        if (text[at] != '.') {
            return false;
        }
        at += 1;
    }
    return false;
}

bool parseIpv6Text(const char* text, NetworkAddress* address) {
    if (text == nullptr || address == nullptr || text[0] == '\0') {
        return false;
    }
    uint16_t groups[ipv6Groups] = {};
    const char* end = textEnd(text);
    const char* gap = findDoubleColon(text);
    if (gap == nullptr) {
        if (readGroups(text, end, groups, ipv6Groups) != ipv6Groups) {
            return false;
        }
    } else {
        if (findDoubleColon(gap + 1) != nullptr) {
            return false; // a second "::"
        }
        uint16_t tail[ipv6Groups] = {};
        const int32_t head = readGroups(text, gap, groups, ipv6Groups - 1);
        const int32_t after = head < 0 ? -1 : readGroups(gap + 2, end, tail, ipv6Groups - 1 - head);
        if (after < 0) {
            return false;
        }
        for (int32_t i = 0; i < after; i++) {
            groups[ipv6Groups - after + i] = tail[i];
        }
    }
    NetworkAddress parsed = noAddress();
    parsed.family = AddressFamily::ipv6;
    for (size_t i = 0; i < ipv6Groups; i++) {
        parsed.bytes[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
        parsed.bytes[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
    }
    *address = parsed;
    return true;
}

void formatAddress(const NetworkAddress& address, char* target) {
    if (target == nullptr) {
        return;
    }
    target[0] = '\0';
    if (address.family == AddressFamily::ipv4) {
        const uint8_t* part = address.bytes;
        (void)std::snprintf(target, addressTextSize, "%u.%u.%u.%u", unsigned{part[0]},
                            unsigned{part[1]}, unsigned{part[2]}, unsigned{part[3]});
        return;
    }
    if (address.family != AddressFamily::ipv6) {
        return;
    }
    uint16_t groups[ipv6Groups];
    for (size_t i = 0; i < ipv6Groups; i++) {
        groups[i] = static_cast<uint16_t>(address.bytes[2 * i] << 8 | address.bytes[2 * i + 1]);
    }
    int32_t runLength = 0;
    const int32_t run = longestZeroRun(groups, &runLength);
    int32_t at = 0;
    for (int32_t i = 0; i < ipv6Groups; i++) {
        if (i == run) {
            at += std::snprintf(target + at, static_cast<size_t>(addressTextSize - at), "::");
            i += runLength - 1;
            continue;
        }
        const bool afterGap = i > 0 && i == run + runLength;
        at += std::snprintf(target + at, static_cast<size_t>(addressTextSize - at), "%s%x",
                            i == 0 || afterGap ? "" : ":", unsigned{groups[i]});
    }
}

NetworkAddress ipv4Address(uint32_t networkOrder) {
    NetworkAddress address = noAddress();
    address.family = AddressFamily::ipv4;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&networkOrder);
    for (int32_t i = 0; i < 4; i++) {
        address.bytes[i] = bytes[i];
    }
    return address;
}
