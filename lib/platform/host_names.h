#pragma once
// Host names and addresses: resolving a name to its addresses of either
// family, and the name of this computer. Failures record their code for
// socketLastError() (platform/socket_errors.h): 11001 for a name that does
// not exist.

#include "platform/network_address.h"

#include <cstdint>

// Resolves a host name, or an address literal (an IPv6 one may carry its
// zone: "fe80::1%eth0"), to its addresses of both families, in the order
// the resolver gives them, which is the system's preference; at most
// addressListCapacity are kept. numericOnly takes literals only and never
// asks a name service. Returns how many were found, or -1 on failure (also
// before the start-up of platform/sockets.h, with 10093).
[[nodiscard]] int32_t resolveAddresses(const char* name, bool numericOnly, AddressList* list);
// The name of this computer with its NUL in a buffer of size bytes; 0, or
// -1 when the system refuses (also before the start-up).
[[nodiscard]] int32_t readLocalHostName(char* buffer, int32_t size);
