// Closing a socket: the ordinary close with the TLS close first, and the
// signal-safe close of the interrupt path.

#include "net/tcp_socket.h"

#include "net/tcp_socket_internal.h"
#include "net/tcp_words.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/text_shaping.h"
#include "text/vocabulary.h"

void dwTcpSocket::ForgetTlsObjects() {
    TlsFreeSsl();
    TlsFreeContext();
}

bool dwTcpSocket::SocketDisconnected(bool* connected) {
    if (connected != nullptr) {
        *connected = false;
    }
    return true;
}

// The handle is cleared before anything else, so a second close (the
// interrupt path racing the main flow) finds 0 and does nothing. The socket
// is closed and the TLS objects freed even when the TLS close fails.
bool dwTcpSocket::SocketClose(SocketHandle* handle, bool closeTlsFirst) {
    if (handle == nullptr) {
        failNullData("socketClose", message);
        ShowError();
        return false;
    }
    if (*handle == 0) {
        // Never from the interrupt path, which must not touch the TLS objects.
        if (shuttingDown == 0) {
            ForgetTlsObjects();
        }
        return true;
    }
    SocketHandle socket = *handle;
    *handle = 0;
    if (shuttingDown != 0) {
        return CloseOnInterrupt(socket);
    }
    if (ShowsVerboseLines()) {
        char line[shortTraceCapacity + 1];
        clearText(line);
        composeMessage(line, {tcpWord(tcpWordClosing), tcpWord(tcpWordSocket), socket});
        ShowLine(DisplayLabel(tcpWord(tcpWordSocket)), line, colourUnchanged, traceWhenVerbose);
    }
    bool closed = !closeTlsFirst || TlsShutdown();
    if (closeSocket(socket) != 0 && closed) {
        DescribeCloseError();
        closed = false;
    }
    ForgetTlsObjects();
    if (!closed) {
        ShowError();
    }
    return closed;
}

// Runs inside the interrupt signal handler: no TLS, no console, no heap.
// Shutting the socket down wakes a read blocked on it.
bool dwTcpSocket::CloseOnInterrupt(SocketHandle socket) {
    (void)shutdownSocket(socket);
    if (closeSocket(socket) != 0) {
        DescribeCloseError();
        return false;
    }
    return true;
}

// "socket Close failure wsaErr: <code>". Also runs inside the signal
// handler: plain texts and hand-written digits only, no menuWord (its shared
// scratch text) and no formatted output.
void dwTcpSocket::DescribeCloseError() {
    char close[shortTraceCapacity + 1];
    clearText(close);
    stripHotKey(phrase(phraseClose), close, false);
    copyText(tcpWord(tcpWordSocket), message);
    appendWord(close, message);
    appendWord(word(wordFailure), message);
    AppendSocketErrorCode(message, socketLastError());
}
