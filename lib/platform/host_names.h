#pragma once
// Host names and IPv4 addresses: resolving a name, the dotted text form of
// an address, and the name of this computer. Addresses are 32-bit values in
// network byte order. Failures record their code for socketLastError()
// (platform/socket_errors.h): 11001 for a name that does not exist.

#include <cstdint>

// What parseDottedAddress gives for a text that is not an address; it is
// also the value of 255.255.255.255, which therefore cannot be told apart.
inline constexpr uint32_t noIpv4Address = 0xFFFFFFFF;

// Capacity of a dotted address text, the zero byte included:
// "255.255.255.255" and its NUL.
inline constexpr int32_t dottedAddressSize = 16;

// Resolves a host name (or a dotted address) to its IPv4 addresses. Returns
// how many were found, with the first in *first, or -1 on failure (also
// before the start-up of platform/sockets.h, with 10093).
[[nodiscard]] int32_t resolveIpv4(const char* name, uint32_t* first);
// The address of a dotted text in the classic forms ("127.0.0.1", also
// "127.1" and hexadecimal parts); noIpv4Address for anything else.
uint32_t parseDottedAddress(const char* text);
// "a.b.c.d" with its NUL into target, which holds dottedAddressSize bytes.
void formatDottedAddress(uint32_t address, char* target);
// The name of this computer with its NUL in a buffer of size bytes; 0, or
// -1 when the system refuses (also before the start-up).
[[nodiscard]] int32_t readLocalHostName(char* buffer, int32_t size);
