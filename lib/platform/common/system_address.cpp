// Socket addresses of the system to and from NetworkAddress.

#include "platform/common/system_address.h"

#include "platform/sockets.h"

#include <cstring>

int32_t toSystemAddress(const NetworkAddress& address, uint16_t port, sockaddr_storage* target) {
    std::memset(target, 0, sizeof *target);
    if (address.family == AddressFamily::ipv4) {
        auto* peer = reinterpret_cast<sockaddr_in*>(target);
        peer->sin_family = AF_INET;
        peer->sin_port = htons(port);
        std::memcpy(&peer->sin_addr, address.bytes, 4);
        return static_cast<int32_t>(sizeof *peer);
    }
    if (address.family == AddressFamily::ipv6) {
        auto* peer = reinterpret_cast<sockaddr_in6*>(target);
        peer->sin6_family = AF_INET6;
        peer->sin6_port = htons(port);
        std::memcpy(&peer->sin6_addr, address.bytes, 16);
        peer->sin6_scope_id = address.scope;
        return static_cast<int32_t>(sizeof *peer);
    }
    return 0;
}

bool fromSystemAddress(const sockaddr* source, NetworkAddress* target) {
    if (source == nullptr) {
        return false;
    }
    NetworkAddress address{};
    if (source->sa_family == AF_INET) {
        const auto* peer = reinterpret_cast<const sockaddr_in*>(source);
        address.family = AddressFamily::ipv4;
        std::memcpy(address.bytes, &peer->sin_addr, 4);
    } else if (source->sa_family == AF_INET6) {
        const auto* peer = reinterpret_cast<const sockaddr_in6*>(source);
        address.family = AddressFamily::ipv6;
        std::memcpy(address.bytes, &peer->sin6_addr, 16);
        address.scope = peer->sin6_scope_id;
    } else {
        return false;
    }
    *target = address;
    return true;
}

int systemFamily(AddressFamily family) {
    if (family == AddressFamily::ipv4) {
        return AF_INET;
    }
    return family == AddressFamily::ipv6 ? AF_INET6 : AF_UNSPEC;
}

int32_t connectIpv4(SocketHandle socket, uint32_t address, uint16_t port) {
    return connectAddress(socket, ipv4Address(address), port);
}
