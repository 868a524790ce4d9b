#pragma once
// Names and addresses as the system's resolver gives them to the test
// itself, for checking what the library made of them.

#include "support/peer_sockets.h"

#ifndef _WIN32
#include <netdb.h>
#endif

#include <string>

// This computer's name; empty when the system refuses it.
inline std::string systemHostName() {
#ifdef _WIN32
    if (!startPeerSockets()) {
        return std::string();
    }
#endif
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return std::string();
    }
    return name;
}

// The first IPv4 address of name in dotted form; empty when it has none.
inline std::string systemIpv4Of(const std::string& name) {
#ifdef _WIN32
    if (!startPeerSockets()) {
        return std::string();
    }
#endif
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::string();
    }
    char dotted[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool shown = inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted) != nullptr;
    freeaddrinfo(found);
    return shown ? std::string(dotted) : std::string();
}

// Tests that reach a loopback peer through the name "localhost" need the
// machine's resolver to give 127.0.0.1 for it, where the peers listen; they
// skip with this reason where it does not.
inline constexpr const char* localhostNotLoopback =
    "this machine's resolver does not give 127.0.0.1 for \"localhost\", where the peer listens";

inline bool localhostIsLoopback() {
    return systemIpv4Of("localhost") == "127.0.0.1";
}

// True when message is one of the two failures a look-up of a name that does
// not resolve may give, depending on the machine's resolver: the name is
// unknown, or the resolver could not be asked ("try again", 11002).
inline bool isNameLookupFailure(const std::string& message, const std::string& name) {
    return message == "server not found: " + name ||
           message == "socket gethostbyname failure " + name + " wsaErr: 11002";
}
