#pragma once
// Client layer of the TCP class tower: the endpoint, connecting on demand,
// one request and one reply per exchange, the transfer log, and the end of
// the process when the console is interrupted.
//
//   client.SetEndpoint("labels.example", 0);     // display name, server, trust
//   client.SendRequest(request, length);          // connects, writes it whole
//   client.ReceiveReply(&closed);                 // until complete or closed
//   client.Received(&count);                      // the reply's bytes
//   client.Disconnect();
//
// Time-outs: DW_TCP_TIMEOUT (seconds, from "dw.env" or the environment) sets
// the connect, receive and send time-outs of the socket layer at
// construction; without it connects, reads and writes block until done.
//
// Interrupt (Ctrl-C): each client registers OnInterrupt for its lifetime
// (registrations nest one deep). Inside the signal handler OnInterrupt only
// marks the socket layer as shutting down, closes the descriptor and records
// the event with the close's result; the blocked read or write then fails at
// once. The main flow finds the record at the next step of the client (or in
// the destructor), shows "interrupt, client going down" as a trace line,
// hands the same line to the program's interrupt farewell (console/
// interrupt.h), which shows it as the run's result, and ends the process
// with status 1: whether the server acted on the request is unknown.

#include "net/tcp_comm.h"

#include <atomic>
#include <cstdint>

// Reply size the client accepts unless told otherwise, in bytes.
inline constexpr uint32_t defaultReplyLimit = 1048576;

// Which switch of the transfer log a record belongs to.
enum class TransferDirection { sent, received };

class dwTcpClient : public dwTcpEncrypt {
  public:
    // The tower below, not connected, the process id recorded, the time-outs
    // of DW_TCP_TIMEOUT applied; registers OnInterrupt for this object.
    dwTcpClient();
    // Ends the process if an interrupt is pending, else Disconnect and the
    // previous interrupt registration restored.
    ~dwTcpClient() override;

    // Display name "client <process id>", TlsSetServer(host, port), then the
    // trust file of DW_TRUST_CA when "dw.env" sets one: a file that cannot
    // be read fails with "not found <value> (DW_TRUST_CA)".
    [[nodiscard]] bool SetEndpoint(const char* host, int32_t port);
    // True at once when connected; else prepares TLS, opens the socket and
    // connects (with the handshake in TLS client mode). A failure leaves the
    // object not connected.
    [[nodiscard]] virtual bool Connect();
    // Closes an open socket (TLS close first). A failed close returns false
    // and the object stays connected.
    virtual bool Disconnect();
    // Connects unless connected, then writes the block whole (count 0: the
    // text length). Sent data is logged when DW_TCP_LOG asks for it. Any
    // failure disconnects.
    [[nodiscard]] virtual bool SendRequest(const char* bytes, int32_t count);
    // Connects unless connected, then Receive from the endpoint host. The
    // reply is logged when DW_TCP_LOG asks for it. A reply past the reply
    // limit fails ("reply too big, more than <limit> bytes") and disconnects;
    // other failures leave the connection as it is.
    [[nodiscard]] virtual bool ReceiveReply(bool* closed);
    // One "message.log" record "<label>, <count> bytes" with the bytes, kind
    // "send" or "receipt", when the direction's switch is on (else true at
    // once). Null bytes or count 0: "NULL data".
    [[nodiscard]] bool LogTransfer(TransferDirection direction, const char* bytes, int32_t count,
                                   const char* label);

    // The console-interrupt callback; runs inside the signal handler.
    // Returns interruptGoOn: the main flow ends the process (see above).
    static int32_t OnInterrupt(int32_t event, dwTcpClient* client);

    // The connect (TLS handshake included), receive and send time-outs in
    // whole seconds, as DW_TCP_TIMEOUT sets them; 0: none. Cut to 0 ...
    // maxTcpTimeoutSeconds. Applies to connections made from now on.
    void SetTimeoutSeconds(int32_t seconds);
    // Most bytes a reply may have; 0: no limit. defaultReplyLimit at start.
    void SetReplyLimit(uint32_t bytes) { SetReceiveLimit(bytes); }
    uint32_t ReplyLimit() const { return ReceiveLimit(); }
    bool Connected() const { return connected; }
    SocketHandle Socket() const { return socketHandle; }
    int32_t ProcessId() const { return processId; }

  protected:
    // The connect, receive and send time-outs from DW_TCP_TIMEOUT, when set.
    void ApplyTimeoutSetting();
    // When an interrupt was recorded: its trace line and the farewell, then
    // the process ends with status 1.
    void EndIfInterrupted();

    bool timedOut;                       // filled by SocketConnect
    SocketHandle socketHandle;           // 0 when there is no socket; also closed by OnInterrupt
    bool socketConnected;                // the socket layer's connected flag
    bool connected;                      // this layer's own flag
    int32_t processId;                   // the process's id at construction
    std::atomic<int32_t> interruptEvent; // 0; interruptClosing while OnInterrupt closes;
                                         // then the signal number
    static_assert(std::atomic<int32_t>::is_always_lock_free, "written inside a signal handler");
};
