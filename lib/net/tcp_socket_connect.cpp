// Opening a socket and connecting it: the plain or time-out TCP connect,
// the TLS handshake and the names of this end of the connection.

#include "net/tcp_socket.h"

#include "net/host_literal.h"
#include "net/tcp_socket_internal.h"
#include "net/tcp_words.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/vocabulary.h"

namespace {

// The time-out connect waits 10 ms after the first attempt, then 25 ms while
// under 100 ms in all, 250 ms while under 2 s, and 1 s from then on.
int32_t connectPause(int32_t attempt, int32_t elapsed) {
    if (attempt == 0) {
        return 10;
    }
    if (elapsed < 100) {
        return 25;
    }
    return elapsed < 2000 ? 250 : 1000;
}

} // namespace

bool dwTcpSocket::SocketOpen(const char* serverName, SocketHandle* handle, int32_t port) {
    if (handle == nullptr) {
        return failNullData("socketOpen", message);
    }
    if (*handle != 0) {
        return true;
    }
    if (!SocketStartup(message) || !SetIp(serverName)) {
        ForgetTlsObjects();
        return false;
    }
    const SocketHandle socket = OpenConfiguredSocket(serverName, port);
    if (socket == invalidSocket) {
        ForgetTlsObjects();
        return false;
    }
    *handle = socket;
    return true;
}

// "created socket 5 for labels.example:8080", an IPv6 address in brackets
// before its port: "created socket 5 for [::1]:8080".
SocketHandle dwTcpSocket::OpenConfiguredSocket(const char* serverName, int32_t port) {
    const SocketHandle socket = openStreamSocket(remoteAddress.family);
    if (socket == invalidSocket) {
        composeMessage(message, {"socketOpen", wordFailure});
        WsaErrorDetail(message, serverName);
        return invalidSocket;
    }
    // Options that cannot be set leave the socket as the system made it.
    if (receiveTimeout != 0) {
        (void)setReceiveTimeout(socket, receiveTimeout);
    }
    if (sendTimeout != 0) {
        (void)setSendTimeout(socket, sendTimeout);
    }
    if (ShowsVerboseLines()) {
        char line[traceCapacity + 1];
        clearText(line);
        composeMessage(line, {phraseCreated, tcpWord(tcpWordSocket), socket, wordFor});
        const bool brackets = port != 0 && needsBrackets(serverName);
        if (brackets) {
            appendWords(line,
                        {punctOpenBracket, touching(serverName), touching(punctCloseBracket)});
        } else {
            appendWords(line, {serverName});
        }
        if (port != 0) {
            appendWords(line, {touching(punctColon), touching(port)});
        }
        ShowLine(DisplayLabel(serverName), line, colourUnchanged, false);
    }
    if (noDelay != 0) {
        (void)setNoDelay(socket, true);
    }
    return socket;
}

// "<left>=<right>" under the label "dns remote" or "dns local", when verbose.
void dwTcpSocket::ShowDnsLine(TcpWordPosition side, const char* left, const char* right) {
    if (!ShowsVerboseLines()) {
        return;
    }
    char line[longTraceCapacity + 1];
    clearText(line);
    composeMessage(line, {left, touching(punctEquals), touching(right)});
    char label[shortTraceCapacity + 1];
    clearText(label);
    twoWords(tcpWord(tcpWordDns), tcpWord(side), label);
    ShowLine(DisplayLabel(label), line, colourUnchanged, false);
}

void dwTcpSocket::AppendRemoteEndpoint(int32_t port) {
    if (remoteAddress.family == AddressFamily::ipv6) {
        appendWords(message, {menuTo, punctOpenBracket, touching(remoteAddressText),
                              touching(punctCloseBracket), touching(punctColon), touching(port)});
        return;
    }
    appendWords(message, {menuTo, remoteAddressText, touching(punctColon), touching(port)});
}

bool dwTcpSocket::SocketConnect(SocketHandle handle, bool* connected, int32_t port,
                                bool* timedOut) {
    return ConnectAttempts(&handle, false, connected, port, timedOut);
}

bool dwTcpSocket::SocketConnectEach(SocketHandle* handle, bool* connected, int32_t port,
                                    bool* timedOut) {
    if (handle == nullptr) {
        return failNullData("SocketConnect", message);
    }
    return ConnectAttempts(handle, true, connected, port, timedOut);
}

bool dwTcpSocket::ConnectAttempts(SocketHandle* handle, bool nextAddresses, bool* connected,
                                  int32_t port, bool* timedOut) {
    if (connected != nullptr && *connected) {
        if (timedOut != nullptr) {
            *timedOut = false;
        }
        return true;
    }
    bool gaveUp = false;
    int32_t tried = 1;
    bool done = ConnectAndIdentify(*handle, port, &gaveUp);
    while (!done && nextAddresses && tcpConnectFailed && remoteIndex + 1 < remoteAddresses.count &&
           !ShuttingDown()) {
        if (ShowsVerboseLines()) {
            ShowError(); // this address's failure; the next one is tried
        }
        if (!ReopenForNextAddress(handle, port)) {
            break;
        }
        tried += 1;
        gaveUp = false;
        done = ConnectAndIdentify(*handle, port, &gaveUp);
    }
    if (!done && tried > 1) {
        appendWords(message, {touching(punctComma), tried, "addresses", "tried"});
    }
    if (done && connected != nullptr) {
        *connected = true;
    }
    if (timedOut != nullptr) {
        *timedOut = gaveUp;
    }
    if (!done && (ShowsVerboseLines() || !gaveUp)) {
        ShowError();
    }
    if (done && localAddressOwed) {
        oweLocalAddress();
    } else if (done) {
        ShowDnsLine(tcpWordLocal, localHostName, localAddressText);
        rememberLocalAddress(localAddressText);
    }
    return done;
}

// The socket of the failed attempt is closed here, not through SocketClose:
// nothing of TLS was made for it, and the context prepared for this
// connection serves the next address.
bool dwTcpSocket::ReopenForNextAddress(SocketHandle* handle, int32_t port) {
    const SocketHandle failed = *handle;
    *handle = 0;
    (void)closeSocket(failed);
    SelectRemoteAddress(remoteIndex + 1);
    char host[hostNameCapacity + 1];
    setTextTrimmed(host, remoteHostName);
    const SocketHandle socket = OpenConfiguredSocket(host, port);
    if (socket == invalidSocket) {
        return false;
    }
    *handle = socket;
    return true;
}

const char* dwTcpData::LocalAddress() {
    if (localAddressOwed) {
        localAddressOwed = false;
        // The local name is the process's one cached name, so its address
        // is the one the process-wide look-up gives.
        copyText(dwTcpSocket::LastLocalAddress(), localAddressText);
    }
    return localAddressText;
}

// The TCP connect, the TLS handshake and the local names, in that order.
bool dwTcpSocket::ConnectAndIdentify(SocketHandle handle, int32_t port, bool* timedOut) {
    clearText(localHostName);
    clearText(localAddressText);
    localAddressOwed = false;
    tcpConnectFailed = false;
    if (port == 0) {
        composeMessage(message, {tcpWord(tcpWordSocket), wordNeed, tcpWord(tcpWordClient)});
        return false;
    }
    tcpConnectFailed = true;
    if (connectSeconds != 0 || connectMilliseconds != 0) {
        if (!ConnectWithTimeout(handle, port, timedOut)) {
            return false;
        }
    } else if (connectAddress(handle, remoteAddress, static_cast<uint16_t>(port)) != 0) {
        composeMessage(message, {tcpWord(tcpWordSocket), menuConnect});
        WinsockErrorText(message, -1);
        AppendRemoteEndpoint(port);
        return false;
    }
    tcpConnectFailed = false;
    if (!Handshake(handle, port, timedOut)) {
        return false;
    }
    const char* name = LocalHostName(message, nullptr);
    if (name == nullptr) {
        return false;
    }
    copyText(name, localHostName);
    bool localIsDomain = false;
    if (!IsDomain(localHostName, &localIsDomain)) {
        return false;
    }
    if (ShowsVerboseLines()) {
        char line[longTraceCapacity + 1];
        clearText(line);
        composeMessage(line, {localHostName, wordIs, menuDomain, touching(punctEquals),
                              touching(localIsDomain ? menuYes : menuNo)});
        ShowLine(DisplayLabel("SocketConnect"), line, colourUnchanged, false);
    }
    if (localIsDomain && !ShowsVerboseLines()) {
        localAddressOwed = true; // looked up by LocalAddress when needed
    } else if (localIsDomain) {
        // The address only labels trace lines and logs; a name that does
        // not resolve leaves it blank.
        (void)sSocketDns(localHostName, localAddressText, nullptr, nullptr);
    } else {
        copyText(localHostName, localAddressText);
    }
    return true;
}

// The TLS handshake (nothing in plain mode). A receive or send time-out
// that expires in it reads "openssl SSL_connect timed out [10060] to
// <address>:<port>" and counts as a time-out of the connect.
bool dwTcpSocket::Handshake(SocketHandle handle, int32_t port, bool* timedOut) {
    setSocketLastError(0);
    if (TlsConnect(handle)) {
        return true;
    }
    if (socketLastError() == socketErrorTimedOut) {
        *timedOut = true;
        composeMessage(message, {tlsLibraryWord, "SSL_connect"});
        WinsockErrorText(message, socketErrorTimedOut);
        AppendRemoteEndpoint(port);
    }
    return false;
}

// Connect attempts on a non-blocking socket. Between attempts it waits for
// the socket to become writable, at most the pause of connectPause, so a
// loopback connect is not held up by the pauses. Only attempts still
// pending at the limit are a time-out; a refusal reads as a refusal.
bool dwTcpSocket::ConnectWithTimeout(SocketHandle handle, int32_t port, bool* timedOut) {
    if (!WinSetBlocking(handle, false)) {
        return false;
    }
    const int32_t limit = connectSeconds * 1000 + connectMilliseconds;
    int32_t elapsed = 0;
    int32_t code = socketErrorWouldBlock;
    for (int32_t attempt = 0;; attempt += 1) {
        code = socketErrorIsConnected;
        if (connectAddress(handle, remoteAddress, static_cast<uint16_t>(port)) != 0) {
            code = socketLastError();
        }
        if (code == socketErrorInvalid) {
            code = socketErrorAlready;
        }
        const bool pending = code == socketErrorWouldBlock || code == socketErrorAlready;
        if (!pending || elapsed >= limit) {
            break;
        }
        int32_t pause = connectPause(attempt, elapsed);
        (void)waitWritable(handle, pause);
        elapsed += pause;
    }
    if (code == socketErrorIsConnected) {
        return WinSetBlocking(handle, true);
    }
    if (code == socketErrorWouldBlock || code == socketErrorAlready) {
        *timedOut = true;
        composeMessage(message, {tcpWord(tcpWordSocket), menuConnect, tcpWord(tcpWordTimeout)});
        AppendRemoteEndpoint(port);
        return false;
    }
    // A refusal or another error ends the attempts as the blocking connect
    // reports it, not as a time-out.
    composeMessage(message, {tcpWord(tcpWordSocket), menuConnect});
    WinsockErrorText(message, code);
    AppendRemoteEndpoint(port);
    return false;
}

bool dwTcpSocket::WinSetBlocking(SocketHandle handle, bool blocking) {
    if (setNonBlocking(handle, !blocking) != 0) {
        composeMessage(message, {"WinSetBlocking", punctEquals, blocking ? 1 : 0, wordFailure});
        return false;
    }
    return true;
}
