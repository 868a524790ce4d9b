// Sending a block and receiving until the message is complete.

#include "net/tcp_comm.h"

#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"

dwTcpComm::dwTcpComm() : browserKind(0), receiveLimit(0), limitPassed(false), stopReading(false) {
    clearText(receivedAgent);
    clearText(receivedContentType);
}

dwTcpComm::~dwTcpComm() = default;

dwTcpEncrypt::~dwTcpEncrypt() = default;

bool dwTcpComm::Send(SocketHandle socket, const char* bytes, int32_t count, const char* peerLabel) {
    int32_t written = 0;
    return SocketWrite(socket, bytes, count, peerLabel, &written);
}

bool dwTcpComm::Receive(SocketHandle socket, bool* closed, const char* sourceName) {
    if (closed != nullptr) {
        *closed = false;
    }
    limitPassed = false;
    ClearReceived();
    char* chunk = newDwCopy(nullptr, receiveChunkSize, message, nullptr);
    if (chunk == nullptr) {
        appendWord("dwTcpComm", message);
        return false;
    }
    const bool done = ReadUntilDone(socket, chunk, closed, sourceName);
    releaseWiped(chunk, receiveChunkSize);
    return done;
}

bool dwTcpComm::ReadUntilDone(SocketHandle socket, char* chunk, bool* closed,
                              const char* sourceName) {
    for (;;) {
        bool disconnected = false;
        int32_t count = 0;
        // The read adds a reset to what the area holds: it must not be the
        // completion test's message about the chunk before.
        clearText(message);
        const bool read =
            SocketRead(socket, chunk, receiveChunkSize, &disconnected, &count, sourceName);
        if (read && count > 0) {
            if (!AddChunk(chunk, static_cast<uint32_t>(count), sourceName)) {
                return false;
            }
            // The completion test may drop bytes past the message's end, so
            // the limit is checked on what it kept.
            stopReading = false;
            const bool complete = IsComplete();
            if (!WithinLimit()) {
                return false;
            }
            if (complete) {
                return true;
            }
            if (stopReading) {
                return false;
            }
            continue;
        }
        if (!read && !disconnected) {
            return false;
        }
        // The peer closed: what arrived until then is the message.
        if (closed != nullptr) {
            *closed = true;
        }
        return ReceivedLength() > 0;
    }
}

bool dwTcpComm::WithinLimit() {
    if (receiveLimit == 0 || ReceivedLength() <= receiveLimit) {
        return true;
    }
    return FailOverLimit();
}

bool dwTcpComm::FailOverLimit() {
    limitPassed = true;
    composeMessage(message, {tcpWord(tcpWordReply), phraseTooBig, touching(punctComma), menuMore,
                             tcpWord(tcpWordThan), receiveLimit, wordBytes});
    return false;
}
