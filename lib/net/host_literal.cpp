// Host texts classified, and port texts read strictly.

#include "net/host_literal.h"

#include "text/bounded_text.h"
#include "text/text_search.h"

#include <cstdio>

namespace {

// Characters of an IPv6 text before a "%zone": at most this many are read.
constexpr int32_t ipv6TextCapacity = 45;
// Characters of a zone name that are kept.
constexpr int32_t zoneCapacity = 17;

void copyRaw(const char* source, char* target, int32_t size) {
    if (target != nullptr) {
        (void)std::snprintf(target, static_cast<size_t>(size), "%s", source);
    }
}

// "fe80::1%eth0": the part before "%" must be an IPv6 text and the zone
// must not be empty.
HostKind classifyIpv6(const char* host, NetworkAddress* address, char* shown) {
    const int32_t percent = findChar(host, '%');
    const int32_t length = percent < 0 ? rawLength(host) : percent;
    if (length > ipv6TextCapacity) {
        return HostKind::refused;
    }
    const char* zone = percent < 0 ? "" : host + percent + 1;
    if (percent >= 0 && (zone[0] == '\0' || rawLength(zone) > zoneCapacity)) {
        return HostKind::refused;
    }
    char text[ipv6TextCapacity + 1];
    for (int32_t i = 0; i < length; i++) {
        text[i] = host[i];
    }
    text[length] = '\0';
    NetworkAddress parsed{};
    if (!parseIpv6Text(text, &parsed)) {
        return HostKind::refused;
    }
    if (address != nullptr) {
        *address = parsed;
    }
    if (shown != nullptr) {
        formatAddress(parsed, shown);
        if (percent >= 0) {
            // At most 39 + 1 + zoneCapacity characters: the text fits.
            int32_t at = rawLength(shown);
            shown[at++] = '%';
            for (int32_t i = 0; zone[i] != '\0'; i++) {
                shown[at++] = zone[i];
            }
            shown[at] = '\0';
        }
    }
    return HostKind::ipv6;
}

} // namespace

HostKind classifyHost(const char* host, NetworkAddress* address, char* shown) {
    if (host == nullptr) {
        return HostKind::refused;
    }
    NetworkAddress parsed{};
    if (parseDottedDecimal(host, &parsed)) {
        if (address != nullptr) {
            *address = parsed;
        }
        if (shown != nullptr) {
            formatAddress(parsed, shown);
        }
        return HostKind::ipv4;
    }
    if (looksNumericIpv4(host)) {
        return HostKind::refused;
    }
    // A text with ":" that is no IPv6 address goes to the resolver as a
    // name, which fails for it: "HTTP://x" reads "server not found".
    if (findChar(host, ':') >= 0 && classifyIpv6(host, address, shown) == HostKind::ipv6) {
        return HostKind::ipv6;
    }
    copyRaw(host, shown, addressTextSize);
    return HostKind::name;
}

bool parsePortText(const char* text, int32_t* port) {
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    int32_t value = 0;
    for (int32_t i = 0; text[i] != '\0'; i++) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
        if (value > 65535) {
            return false;
        }
    }
    if (value == 0) {
        return false;
    }
    if (port != nullptr) {
        *port = value;
    }
    return true;
}

bool needsBrackets(const char* host) {
    return host != nullptr && findChar(host, ':') >= 0;
}
