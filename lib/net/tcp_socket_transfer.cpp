// Reading and writing on a connected socket, plain or through the TLS layer.

#include "net/tcp_socket.h"

#include "net/tcp_socket_internal.h"
#include "net/tcp_words.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/clock.h"
#include "text/message.h"
#include "text/text_shaping.h"
#include "text/time_text.h"
#include "text/vocabulary.h"

namespace {

// Room for the label "info" of a trace line.
constexpr int32_t infoLabelCapacity = 7;

} // namespace

bool dwTcpSocket::SocketRead(SocketHandle handle, char* buffer, int32_t size, bool* disconnected,
                             int32_t* count, const char* peer) {
    bool peerClosed = false;
    bool done = ReadOnce(handle, buffer, size, &peerClosed, count, peer);
    if (disconnected != nullptr) {
        *disconnected = peerClosed;
    }
    if (!done && !ShuttingDown()) {
        ReportReadFailure(peerClosed);
    }
    return done;
}

bool dwTcpSocket::ReadOnce(SocketHandle handle, char* buffer, int32_t size, bool* peerClosed,
                           int32_t* count, const char* peer) {
    if (count != nullptr) {
        *count = 0;
    }
    if (handle == 0) {
        composeMessage(message,
                       {"SocketRead(", punctCloseParen, word(menuNo), tcpWord(tcpWordSocket)});
        return false;
    }
    if (buffer == nullptr || size <= 0) {
        return failNullData(word(wordServer), message);
    }
    int32_t got =
        TlsMode() != tlsModeNone ? TlsRead(buffer, size) : receiveBytes(handle, buffer, size);
    if (got <= 0 && ShuttingDown()) {
        // The interrupt's close ended the read, not the peer: nothing to add.
        return false;
    }
    if (got == 0) {
        *peerClosed = true;
        composeMessage(message, {menuDisconnect, wordBy, peer});
        return false;
    }
    if (got < 0) {
        DescribeReadError(peer);
        return false;
    }
    if (ShowsVerboseLines()) {
        char date[shortDateWidth + 1];
        clearText(date);
        shortDate(now(nullptr, nullptr), date);
        char line[traceCapacity + 1];
        clearText(line);
        composeMessage(line, {tcpWord(tcpWordIncoming), menuData, wordOn, tcpWord(tcpWordSocket),
                              handle, punctOpenParen, touching(date), touching(punctCloseParen)});
        ShowSeparator(line, colourCyan);
    }
    if (count != nullptr) {
        *count = got;
    }
    return true;
}

// A reset or abort is added to what the message area holds (in TLS mode the
// TLS layer's message): on a blank area a reset from 192.0.2.7 reads
// "disconnect by 192.0.2.7". Any other error replaces the message.
void dwTcpSocket::DescribeReadError(const char* peer) {
    int32_t code = socketLastError();
    if (code == socketErrorConnectionAborted || code == socketErrorConnectionReset) {
        WinsockErrorText(message, code);
        removeLeadingBlanks(message);
        if (textLength(peer) > 0) {
            appendWord(word(wordBy), message);
            lowerText(message);
            appendWord(peer, message);
        }
        return;
    }
    composeMessage(message, {"SocketRead(", punctCloseParen});
    WsaErrorDetail(message, peer);
    WinsockErrorText(message, code);
}

// The peer's orderly close is news only to a verbose object; every other
// read failure is shown as an error.
void dwTcpSocket::ReportReadFailure(bool peerClosed) {
    if (!peerClosed) {
        ShowLine(phrase(phraseError), message, colourRed, traceAlways);
    } else if (ShowsVerboseLines()) {
        // The label in a text of its own: a trace receiver may compose
        // messages (a log record does), which reuse menuWord's scratch text.
        char label[infoLabelCapacity + 1];
        clearText(label);
        ShowLine(stripHotKey(word(menuInfo), label, true), message, colourWhite, traceAlways);
    }
}

bool dwTcpSocket::SocketWrite(SocketHandle handle, const char* data, int32_t length,
                              const char* peer, int32_t* count) {
    bool done = WriteAll(handle, data, length, peer, count);
    if (!done && !ShuttingDown()) {
        ShowError();
    }
    return done;
}

// Loops until every byte is written: a short write of the socket or the TLS
// layer is followed by another write of the rest.
bool dwTcpSocket::WriteAll(SocketHandle handle, const char* data, int32_t length, const char* peer,
                           int32_t* count) {
    if (count != nullptr) {
        *count = 0;
    }
    if (handle == 0) {
        composeMessage(message, {wordServer, word(menuNo), tcpWord(tcpWordSocket)});
        return false;
    }
    if (data == nullptr) {
        return failNullData(word(wordServer), message);
    }
    if (length == 0) {
        length = textLength(data);
    }
    if (length < 0) {
        return failNullData(word(wordServer), message);
    }
    if (ShowsVerboseLines()) {
        ShowSending(handle, length, peer);
    }
    int32_t written = 0;
    while (written < length) {
        int32_t sent = TlsMode() != tlsModeNone
                           ? TlsWrite(data + written, length - written)
                           : sendBytes(handle, data + written, length - written);
        if (sent <= 0 && ShuttingDown()) {
            break; // the interrupt's close ended the write: nothing to add
        }
        if (sent <= 0) {
            composeMessage(message, {tcpWord(tcpWordSocket), menuSend, touching(punctOpenParen),
                                     punctCloseParen});
            WsaErrorDetail(message, peer);
            WinsockErrorText(message, -1);
            break;
        }
        written += sent;
        if (count != nullptr) {
            *count = written;
        }
    }
    return written == length;
}

// "sending 57 bytes on socket 5 to 192.0.2.7", all in lower case.
void dwTcpSocket::ShowSending(SocketHandle handle, int32_t length, const char* peer) {
    char line[traceCapacity + 1];
    clearText(line);
    composeMessage(line, {menuSend, touching(punctIng), length, wordBytes, wordOn,
                          tcpWord(tcpWordSocket), handle});
    if (textLength(peer) > 0) {
        appendWords(line, {menuTo, peer});
    }
    lowerText(line);
    ShowLine(DisplayLabel(tcpWord(tcpWordSocket)), line, colourUnchanged, traceWhenVerbose);
}
