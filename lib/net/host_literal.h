#pragma once
// What a server's host text means before anything is resolved or connected:
// an IPv4 address, an IPv6 address, a name, or a form that is refused; and
// the port text after it. The HTTP layer and the socket layer read host
// texts through these, so the address connected to, the address the TLS
// check compares and the address shown are one and the same.
//
//   "10.0.0.5"          IPv4, shown "10.0.0.5"
//   "127.000.000.010"   IPv4 read as decimal, shown "127.0.0.10"
//   "0:0::1"            IPv6, shown "::1"
//   "fe80::1%eth0"      IPv6 with its zone, shown "fe80::1%eth0"
//   "labels.example"    a name, resolved later ("1:2" too, which no
//                       resolver knows: the base URL refuses it first)
//   "127.1", "0x7f.0.0.1", "256.1.1.1"   refused: a resolver would read
//                       them as some other address than the one written

#include "platform/network_address.h"

#include <cstdint>

enum class HostKind { name, ipv4, ipv6, refused };

// The kind of host (no brackets, no port). For an address *address receives
// it (the zone, when given, is not resolved here: its scope stays 0) and
// shown its one text form with its NUL (addressTextSize bytes), the zone
// appended as written; for a name shown receives the name unchanged when
// it fits. Either out may be null.
HostKind classifyHost(const char* host, NetworkAddress* address, char* shown);

// A port text: digits only, 1 to 65535 ("08080" is 8080). False for
// anything else: "", "-1", "99999", "40471x", "abc".
[[nodiscard]] bool parsePortText(const char* text, int32_t* port);

// True when the host text is an IPv6 address, so that before a port or in a
// Host value it stands in brackets: "[::1]:8080".
bool needsBrackets(const char* host);
