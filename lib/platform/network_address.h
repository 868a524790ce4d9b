#pragma once
// Network addresses of either family, held without any system type: the
// literal forms a user types, the one text form shown for an address, and
// the resolver's answer as a list in the order the resolver gave it.
//
// Only plain forms are addresses: "a.b.c.d" read as decimal ("010" is ten,
// never octal) and the IPv6 text forms. The classic shorthands ("127.1",
// "0x7f.0.0.1") are recognised only so that they can be refused: a system
// resolver would read them as some other address than the one written.

#include <cstdint>

enum class AddressFamily : uint8_t { none = 0, ipv4 = 4, ipv6 = 6 };

struct NetworkAddress {
    AddressFamily family; // none: no address
    uint8_t bytes[16];    // network byte order; IPv4 fills the first 4
    uint32_t scope;       // IPv6 zone (interface index); 0 when none
};

// Capacity of an address text with its NUL: the longest IPv6 text (45
// characters), a "%" and a zone name of up to 17 characters.
inline constexpr int32_t addressTextSize = 64;

// The most addresses kept from one look-up; further ones are dropped.
inline constexpr int32_t addressListCapacity = 16;

struct AddressList {
    int32_t count;                               // entries in use, 0 to addressListCapacity
    NetworkAddress entries[addressListCapacity]; // in the resolver's order
};

// "a.b.c.d": exactly four parts of decimal digits, each at most 255, leading
// zeros allowed and read as decimal ("127.000.000.010" is 127.0.0.10).
[[nodiscard]] bool parseDottedDecimal(const char* text, NetworkAddress* address);
// One to four dot-separated numbers in the C forms (decimal, 0-octal,
// 0x-hexadecimal), as the classic parsers take them: "127.1", "0x7f.1",
// "2130706433", and also "1.2.3.4". A name never has that shape, since its
// last label is never all digits.
bool looksNumericIpv4(const char* text);
// An IPv6 text without zone or brackets: "::1", "0:0::1", "fe80::1:2",
// "::ffff:192.0.2.7". Hexadecimal groups of 1 to 4 digits, at most one "::".
[[nodiscard]] bool parseIpv6Text(const char* text, NetworkAddress* address);
// The one text form of an address, with its NUL, into target (addressTextSize
// bytes): dotted decimal for IPv4; for IPv6 lower-case groups without leading
// zeros, the longest run of two or more zero groups (the first of equal
// ones) written "::" ("0:0::1" gives "::1"). No brackets, no zone.
void formatAddress(const NetworkAddress& address, char* target);
// An IPv4 address from its value in network byte order.
NetworkAddress ipv4Address(uint32_t networkOrder);
