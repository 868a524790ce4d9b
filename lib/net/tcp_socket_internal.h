#pragma once
// What the files of the socket layer (tcp_socket*.cpp)
// share among themselves: the capacities of the texts trace lines are built
// in, two small message steps and the local address kept for the process.
// Not for use outside lib/net.

#include "text/bounded_text.h"
#include "text/message.h"

#include <cstdint>

// Capacities of the texts trace lines are built in; longer texts are cut.
inline constexpr int32_t shortTraceCapacity = 31; // "closing socket <handle>"
inline constexpr int32_t traceCapacity = 63;      // socket creation, sending, incoming data
inline constexpr int32_t longTraceCapacity = 79;  // names and addresses

// "<operation> NULL data".
inline bool failNullData(const char* operation, char* messageArea) {
    composeMessage(messageArea, {operation, wordNull, menuData});
    return false;
}

// Two words into a label or text: "dns" and "remote" give "dns remote".
inline void twoWords(const char* first, const char* second, char* target) {
    copyText(first, target);
    appendWord(second, target);
}

// Keeps the dotted local address of a successful connect for
// dwTcpSocket::LastLocalAddress.
void rememberLocalAddress(const char* address);
// A connect succeeded without looking up the local address:
// dwTcpSocket::LastLocalAddress looks it up when asked.
void oweLocalAddress();
