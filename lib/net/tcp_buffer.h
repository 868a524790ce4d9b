#pragma once
// Buffered layer of the TCP class tower: everything received on a connection
// collects in one growable buffer. The layer also holds the process-wide
// transfer-log switches that DW_TCP_LOG sets.

#include "net/tcp_socket.h"
#include "text/buffer_dynamic.h"

#include <cstdint>

// Capacity of the progress text AddChunk shows, in characters.
inline constexpr int32_t chunkProgressCapacity = 63;

class dwTcpBuffer : public dwTcpSocket {
  public:
    // The socket layer, an empty receive buffer, then ReadLogSettings.
    dwTcpBuffer();
    ~dwTcpBuffer() override;

    // The received bytes (null when none, with "NULL data" in the buffer's
    // own message); count, when given, receives how many.
    virtual char* Received(uint32_t* count);
    // Appends a chunk to the receive buffer. When verbose, the line
    // "received <total> bytes, chunk <count> from <sourceName>" follows. A
    // failure copies the buffer's message into the message area.
    [[nodiscard]] bool AddChunk(const char* bytes, uint32_t count, const char* sourceName);
    // Empties the receive buffer, zeroing what it held.
    void ClearReceived();
    uint32_t ReceivedLength() const { return received.Length(); }

    // Settles the transfer-log switches once per process from DW_TCP_LOG:
    // "rcve" logs received data, "send" sent data, "both" both (any letter
    // case, only the first four characters count); anything else, or no
    // "dw.env", logs nothing.
    static void ReadLogSettings();
    static bool LogReceived() { return logReceived; }
    static bool LogSent() { return logSent; }
    // Lets the next ReadLogSettings read the setting again (for tests).
    static void ForgetLogSettings() { logSettled = false; }

  protected:
    dwBufferDynamic received; // owned; every byte received since the last ClearReceived

  private:
    static bool logSettled;  // false until ReadLogSettings has run
    static bool logReceived; // received data goes to "message.log"
    static bool logSent;     // sent data goes to "message.log"
};
