#pragma once
// Between the system's socket addresses and NetworkAddress, for the two
// sides of this folder: both speak the same address structures, so these
// are written once. Includes the system's socket headers; not for use
// outside lib/platform.

#include "platform/network_address.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstdint>

// The system's address for an address and port (host order) in target;
// its length, or 0 for an address of no family.
int32_t toSystemAddress(const NetworkAddress& address, uint16_t port, sockaddr_storage* target);
// The address of a system address of family AF_INET or AF_INET6; false for
// any other family.
[[nodiscard]] bool fromSystemAddress(const sockaddr* source, NetworkAddress* target);
// The system family of an address: AF_INET, AF_INET6, or AF_UNSPEC.
int systemFamily(AddressFamily family);
