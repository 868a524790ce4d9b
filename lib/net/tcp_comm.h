#pragma once
// Exchange layer of the TCP class tower: send a block, receive until the
// message is complete or the peer closes, and the completion test.
//
// Receive reads 64 KiB at a time into the receive buffer. After every chunk
// IsComplete classifies the whole buffer: a request whose head is closed, or
// a POST or reply holding exactly header length + Content-Length bytes, ends
// the reading; anything else reads on until the peer closes (or until an
// override of IsComplete says the bytes can never complete).

#include "net/http_message.h"
#include "net/http_url.h"
#include "net/tcp_buffer.h"

#include <cstdint>

// Bytes of one read of Receive.
inline constexpr int32_t receiveChunkSize = 65536;
// Capacities of the texts the completion test keeps, in characters.
inline constexpr int32_t receivedAgentCapacity = 255;
inline constexpr int32_t receivedTypeCapacity = 63;

class dwTcpComm : public dwTcpBuffer {
  public:
    dwTcpComm();
    ~dwTcpComm() override;

    // Reads until IsComplete or the peer's close; *closed (when given) tells
    // whether the peer closed. The peer's close is a success when something
    // arrived; its message "disconnect by <sourceName>" stays in the message
    // area either way. A read error fails with the read's message. With a
    // receive limit set, a total past it fails with "reply too big, more than
    // <limit> bytes" and ReceiveLimitPassed.
    [[nodiscard]] virtual bool Receive(SocketHandle socket, bool* closed, const char* sourceName);
    // One SocketWrite of the block; count 0 means the text length of bytes.
    [[nodiscard]] virtual bool Send(SocketHandle socket, const char* bytes, int32_t count,
                                    const char* peerLabel);
    // Whether the receive buffer holds a whole request or sized message; on
    // true the request target, content type and user agent are taken from
    // it. False: "buffer NULL data 1", "buffer not complete get or post job",
    // or the message of the classification, MIME buffer or URL decoding.
    // An override that finds bytes which can never complete sets
    // stopReading with its false: Receive then fails at once with its
    // message instead of waiting for more.
    [[nodiscard]] virtual bool IsComplete();

    // Most bytes Receive takes before it gives up; 0: no limit.
    void SetReceiveLimit(uint32_t bytes) { receiveLimit = bytes; }
    uint32_t ReceiveLimit() const { return receiveLimit; }
    // The last Receive failed because of the limit.
    bool ReceiveLimitPassed() const { return limitPassed; }

    const char* ReceivedAgent() const { return receivedAgent; }
    int32_t BrowserKind() const { return browserKind; }
    const char* ReceivedContentType() const { return receivedContentType; }
    dwUrl& RequestTarget() { return requestTarget; }

  protected:
    // The reading loop of Receive over the chunk area.
    [[nodiscard]] bool ReadUntilDone(SocketHandle socket, char* chunk, bool* closed,
                                     const char* sourceName);
    // "reply too big, more than <limit> bytes" when the total passed the limit.
    [[nodiscard]] bool WithinLimit();
    // That message and ReceiveLimitPassed, whatever the total; false.
    bool FailOverLimit();
    // Steps of the completion test that take values and show their lines.
    void ShowJobLine(uint32_t total);
    void ShowTargetLine(const char* target, bool sized);
    void TakeContentType(const char* bytes, uint32_t total);
    void TakeUserAgent(const char* bytes, uint32_t total);

    char receivedAgent[receivedAgentCapacity +
                       1]; // bounded; User-Agent of the last complete message
    int32_t browserKind;   // classifyAgent of it; 0 at construction
    dwUrl requestTarget;   // decoded target of the last complete message
    char receivedContentType[receivedTypeCapacity + 1]; // bounded; blanked by every completion test
    uint32_t receiveLimit; // bytes; 0: none (the client layer sets one)
    bool limitPassed;      // the last Receive stopped at the limit
    bool stopReading;      // set by IsComplete: the bytes can never complete
};

// A layer of the tower without fields or operations of its own.
class dwTcpEncrypt : public dwTcpComm {
  public:
    dwTcpEncrypt() = default;
    ~dwTcpEncrypt() override;
};
