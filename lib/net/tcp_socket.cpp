#include "net/tcp_socket.h"

#include "net/tcp_words.h"
#include "platform/host_names.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/clock.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_shaping.h"
#include "text/time_text.h"
#include "text/vocabulary.h"

#include <cstring>

namespace {

// Process-wide state of the socket layer.
bool socketsStartedFlag = false;                      // start-up done, clean-up owed
char hostNameCache[hostNameCapacity + 1] = {};        // empty until LocalHostName's first look-up
char localAddressCache[addressTextCapacity + 1] = {}; // empty until a connect succeeds
int32_t defaultConnectSeconds = 0;
int32_t defaultConnectMilliseconds = 0;

// Capacities of the texts trace lines are built in; longer texts are cut.
constexpr int32_t shortTraceCapacity = 31; // "closing socket <handle>"
constexpr int32_t traceCapacity = 63;      // socket creation, sending, incoming data
constexpr int32_t longTraceCapacity = 79;  // names and addresses

struct ErrorText {
    int32_t code;
    const char* text;
};

// Texts of WinsockErrorText; codes missing here read "winsockErrStr here".
constexpr ErrorText errorTexts[] = {
    {socketErrorConnectionRefused, "refused, is server running?"},    // 10061
    {socketErrorConnectionAborted, "connection aborted"},             // 10053
    {socketErrorConnectionReset, "disconnect"},                       // 10054, no code after it
    {socketErrorAddressInUse, "ip:port in use, is already running?"}, // 10048
    {socketErrorBadDescriptor, "bad file number"},                    // 10009
    {socketErrorAddressNotAvailable, "not avail, wrong ip or net unplugged"}, // 10049
    {socketErrorAccess, "access error, need root when port<1024"},            // 10013
    {socketErrorHostUnreachable, "host unreachable, ip bad"},                 // 10065
    {socketErrorTimedOut, "timed out"},                                       // 10060
};
constexpr const char* unknownErrorText = "winsockErrStr here";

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

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, static_cast<size_t>(rawLength(prefix))) == 0;
}

// "<operation> No ip address", the message of a blank server name.
bool failNoIpAddress(const char* operation, char* messageArea) {
    // "No" keeps its capital here, so it goes in as a value.
    composeMessage(messageArea, {operation, word(menuNo), wordIpAddress});
    return false;
}

// "<operation> NULL data".
bool failNullData(const char* operation, char* messageArea) {
    composeMessage(messageArea, {operation, "NULL", menuData});
    return false;
}

// Two words into a label or text: "dns" and "remote" give "dns remote".
void twoWords(const char* first, const char* second, char* target) {
    copyText(first, target);
    appendWord(second, target);
}

} // namespace

dwTcpData::dwTcpData()
    : connectSeconds(defaultConnectSeconds), connectMilliseconds(defaultConnectMilliseconds),
      receiveTimeout(0), sendTimeout(0), listenBacklog(128) {
    clearText(localHostName);
    clearText(localAddressText);
    clearText(remoteHostName);
    clearText(remoteAddressText);
}

dwTcpData::~dwTcpData() = default;

void dwTcpData::SetConnectTimeout(int32_t seconds, int32_t milliseconds) {
    connectSeconds = seconds;
    connectMilliseconds = milliseconds;
}

void dwTcpData::SetDefaultConnectTimeout(int32_t seconds, int32_t milliseconds) {
    defaultConnectSeconds = seconds;
    defaultConnectMilliseconds = milliseconds;
}

dwTcpSocket::dwTcpSocket()
    : bound(0), listening(0), shuttingDown(0), incomingClients(0), remoteAddress(0), noDelay(0) {}

dwTcpSocket::~dwTcpSocket() = default;

bool dwTcpSocket::SocketStartup(char* messageArea) {
    if (socketsStartedFlag) {
        return true;
    }
    SocketsStartupInfo info{};
    int32_t result = socketsStartup(socketsVersion11, &info);
    if (result != 0) {
        composeMessage(messageArea, {"WSAStartup", wordFailure});
        appendText(punctuation(punctColon), messageArea);
        appendNumberWord(result, messageArea);
        return false;
    }
    socketsStartedFlag = true;
    if (info.version != socketsVersion11) {
        // The start-up stands and is cleaned up at exit; the next call
        // finds the flag set and goes on.
        composeMessage(messageArea, {"Winsock", wordVersion, wordNot, tcpWord(tcpWordSupported)});
        appendNumberWord(info.version, messageArea);
        return false;
    }
    return true;
}

void dwTcpSocket::SocketCleanup() {
    TlsLibraryCleanup();
    if (socketsStartedFlag) {
        socketsStartedFlag = false;
        socketsCleanup();
    }
}

// The cache is looked up once: a failed look-up leaves it blank but no
// longer empty, so it is not tried again.
const char* dwTcpSocket::LocalHostName(char* messageArea, char* addressText) {
    if (hostNameCache[0] == '\0' && SocketStartup(messageArea)) {
        clearText(hostNameCache);
        char name[hostNameCapacity + 1];
        if (readLocalHostName(name, hostNameCapacity) < 0) {
            composeMessage(messageArea, {"gethostname", wordFailure});
        } else {
            copyText(name, hostNameCache);
            terminateText(hostNameCache);
            if (addressText != nullptr) {
                (void)sSocketDns(hostNameCache, addressText, messageArea, nullptr);
            }
        }
    }
    return textLength(hostNameCache) > 0 ? hostNameCache : nullptr;
}

const char* dwTcpSocket::LastLocalAddress() {
    return localAddressCache;
}

bool dwTcpSocket::IsDomain(const char* name, bool* isDomain) {
    if (textLength(name) == 0) {
        return failNoIpAddress("socketIsDomain", message);
    }
    if (isDomain == nullptr) {
        return failNullData("socketIsDomain", message);
    }
    char bare[hostNameCapacity + 1];
    clearText(bare);
    if (!StripScheme(name, bare, message)) {
        return false;
    }
    *isDomain = parseDottedAddress(bare) == noIpv4Address;
    return true;
}

// Only the exact lower-case schemes are removed: "HTTP://x" stays as it is
// and then fails in the resolver.
bool dwTcpSocket::StripScheme(const char* name, char* out, char* messageArea) {
    if (textLength(name) == 0) {
        // The menu word keeps its "&" in this message.
        composeMessage(messageArea, {wordNeed, word(menuDomain)});
        return false;
    }
    if (out == nullptr) {
        return nullData(messageArea);
    }
    const char* rest = name;
    if (startsWith(name, word(wordHttpScheme))) {
        rest = name + rawLength(word(wordHttpScheme));
    } else if (startsWith(name, word(wordHttpsScheme))) {
        rest = name + rawLength(word(wordHttpsScheme));
    }
    copyText(rest, out);
    terminateText(out);
    return true;
}

bool dwTcpSocket::sSocketDns(const char* name, char* out, char* messageArea, bool* resolved) {
    if (resolved != nullptr) {
        *resolved = false;
    }
    if (textLength(name) == 0) {
        char operation[shortTraceCapacity + 1];
        clearText(operation);
        twoWords(tcpWord(tcpWordSocket), "sSocketDns", operation);
        return failNoIpAddress(operation, messageArea);
    }
    if (out == nullptr) {
        return nullData(messageArea);
    }
    char bare[hostNameCapacity + 1];
    clearText(bare);
    if (!SocketStartup(messageArea) || !StripScheme(name, bare, messageArea)) {
        return false;
    }
    uint32_t first = 0;
    int32_t found = resolveIpv4(bare, &first);
    if (found <= 0) {
        if (found < 0) {
            composeMessage(messageArea,
                           {tcpWord(tcpWordSocket), "gethostbyname", wordFailure, bare});
            WsaErrorDetail(messageArea, bare);
        } else {
            composeMessage(messageArea,
                           {tcpWord(tcpWordSocket), "gethostbyname", bare, phraseNotFound});
        }
        return false;
    }
    char dotted[dottedAddressSize];
    formatDottedAddress(first, dotted);
    copyText(dotted, out);
    if (resolved != nullptr) {
        *resolved = true;
    }
    return true;
}

bool dwTcpSocket::SetIp(const char* serverName) {
    if (!socketsStartedFlag) {
        composeMessage(message, {tcpWord(tcpWordSocket), phraseInitializationFailure});
        return false;
    }
    if (textLength(serverName) == 0) {
        return failNoIpAddress("socketSetIp", message);
    }
    char bare[hostNameCapacity + 1];
    clearText(bare);
    bool domain = false;
    if (!StripScheme(serverName, bare, message) || !IsDomain(bare, &domain)) {
        return false;
    }
    bool resolved = false;
    if (domain) {
        if (!sSocketDns(bare, remoteAddressText, message, &resolved)) {
            return false;
        }
    } else {
        copyText(bare, remoteAddressText);
    }
    copyText(bare, remoteHostName);
    char dotted[addressTextCapacity + 1];
    setTextTrimmed(dotted, addressTextCapacity + 1, remoteAddressText);
    remoteAddress = parseDottedAddress(dotted);
    if (remoteAddress == noIpv4Address) {
        composeMessage(message, {wordNot, wordAn, "ipAddr", dotted});
        return false;
    }
    if (resolved) {
        ShowDnsLine(tcpWordRemote, dotted, bare);
    }
    return true;
}

bool dwTcpSocket::SocketOpen(const char* serverName, SocketHandle* handle, int32_t port) {
    if (handle == nullptr) {
        return failNullData("socketOpen", message);
    }
    if (*handle != 0) {
        return true;
    }
    if (!SocketStartup(message) || !SetIp(serverName)) {
        return false;
    }
    SocketHandle socket = openStreamSocket();
    if (socket == invalidSocket) {
        composeMessage(message, {"socketOpen", wordFailure});
        WsaErrorDetail(message, serverName);
        return false;
    }
    // Options that cannot be set leave the socket as the system made it.
    if (receiveTimeout != 0) {
        (void)setReceiveTimeout(socket, receiveTimeout);
    }
    if (sendTimeout != 0) {
        (void)setSendTimeout(socket, sendTimeout);
    }
    *handle = socket;
    if (verbose != 0) {
        char line[traceCapacity + 1];
        clearText(line);
        composeMessage(line, {phraseCreated, tcpWord(tcpWordSocket)});
        appendNumberWord(socket, line);
        appendWords(line, {wordFor, serverName});
        if (port != 0) {
            appendText(punctuation(punctColon), line);
            appendNumber(port, line);
        }
        ShowLine(DisplayLabel(serverName), line, colourUnchanged, false);
    }
    if (noDelay != 0) {
        (void)setNoDelay(socket, true);
    }
    return true;
}

// "<left>=<right>" under the label "dns remote" or "dns local", when verbose.
void dwTcpSocket::ShowDnsLine(TcpWordPosition side, const char* left, const char* right) {
    if (verbose == 0) {
        return;
    }
    char line[longTraceCapacity + 1];
    clearText(line);
    copyText(left, line);
    appendText(punctuation(punctEquals), line);
    appendText(right, line);
    char label[shortTraceCapacity + 1];
    clearText(label);
    twoWords(tcpWord(tcpWordDns), tcpWord(side), label);
    ShowLine(DisplayLabel(label), line, colourUnchanged, false);
}

void dwTcpSocket::AppendRemoteEndpoint(int32_t port) {
    appendWords(message, {menuTo, remoteAddressText});
    appendText(punctuation(punctColon), message);
    appendNumber(port, message);
}

bool dwTcpSocket::SocketConnect(SocketHandle handle, bool* connected, int32_t port,
                                bool* timedOut) {
    if (connected != nullptr && *connected) {
        if (timedOut != nullptr) {
            *timedOut = false;
        }
        return true;
    }
    bool gaveUp = false;
    bool done = ConnectAndIdentify(handle, port, &gaveUp);
    if (done && connected != nullptr) {
        *connected = true;
    }
    if (timedOut != nullptr) {
        *timedOut = gaveUp;
    }
    if (!done && (verbose != 0 || !gaveUp)) {
        ShowError();
    }
    if (done) {
        ShowDnsLine(tcpWordLocal, localHostName, localAddressText);
    }
    if (done) {
        setTextTrimmed(localAddressCache, addressTextCapacity + 1, localAddressText);
    }
    return done;
}

// The TCP connect, the TLS handshake and the local names, in that order.
bool dwTcpSocket::ConnectAndIdentify(SocketHandle handle, int32_t port, bool* timedOut) {
    clearText(localHostName);
    clearText(localAddressText);
    if (port == 0) {
        composeMessage(message, {tcpWord(tcpWordSocket), wordNeed, tcpWord(tcpWordClient)});
        return false;
    }
    if (connectSeconds != 0 || connectMilliseconds != 0) {
        if (!ConnectWithTimeout(handle, port, timedOut)) {
            return false;
        }
    } else if (connectIpv4(handle, remoteAddress, static_cast<uint16_t>(port)) != 0) {
        composeMessage(message, {tcpWord(tcpWordSocket), menuConnect});
        WinsockErrorText(message, -1);
        AppendRemoteEndpoint(port);
        return false;
    }
    if (!TlsConnect(handle)) {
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
    if (verbose != 0) {
        char line[longTraceCapacity + 1];
        clearText(line);
        composeMessage(line, {localHostName, wordIs, menuDomain});
        appendText(punctuation(punctEquals), line);
        appendText(menuWord(word(localIsDomain ? menuYes : menuNo)), line);
        ShowLine(DisplayLabel("SocketConnect"), line, colourUnchanged, false);
    }
    if (localIsDomain) {
        // The local address only labels logs; a name that does not resolve
        // leaves it blank.
        (void)sSocketDns(localHostName, localAddressText, nullptr, nullptr);
    } else {
        copyText(localHostName, localAddressText);
    }
    return true;
}

// Connect attempts on a non-blocking socket. Between attempts it waits for
// the socket to become writable, at most the pause of connectPause, so a
// loopback connect is not held up by the pauses.
bool dwTcpSocket::ConnectWithTimeout(SocketHandle handle, int32_t port, bool* timedOut) {
    if (!WinSetBlocking(handle, false)) {
        return false;
    }
    const int32_t limit = connectSeconds * 1000 + connectMilliseconds;
    int32_t elapsed = 0;
    bool connected = false;
    for (int32_t attempt = 0;; attempt += 1) {
        int32_t code = socketErrorIsConnected;
        if (connectIpv4(handle, remoteAddress, static_cast<uint16_t>(port)) != 0) {
            code = socketLastError();
        }
        if (code == socketErrorInvalid) {
            code = socketErrorAlready;
        }
        if (code == socketErrorIsConnected) {
            connected = WinSetBlocking(handle, true);
            break;
        }
        if ((code != socketErrorWouldBlock && code != socketErrorAlready) || elapsed >= limit) {
            break;
        }
        int32_t pause = connectPause(attempt, elapsed);
        (void)waitWritable(handle, pause);
        elapsed += pause;
    }
    if (!connected) {
        *timedOut = true;
        composeMessage(message, {tcpWord(tcpWordSocket), menuConnect, tcpWord(tcpWordTimeout)});
        AppendRemoteEndpoint(port);
        return false;
    }
    return true;
}

bool dwTcpSocket::SocketRead(SocketHandle handle, char* buffer, int32_t size, bool* disconnected,
                             int32_t* count, const char* peer) {
    bool peerClosed = false;
    bool done = ReadOnce(handle, buffer, size, &peerClosed, count, peer);
    if (disconnected != nullptr) {
        *disconnected = peerClosed;
    }
    if (!done) {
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
    if (got == 0) {
        *peerClosed = true;
        composeMessage(message, {menuDisconnect, wordBy, peer});
        return false;
    }
    if (got < 0) {
        DescribeReadError(peer);
        return false;
    }
    if (verbose != 0) {
        char date[shortDateWidth + 1];
        clearText(date);
        shortDate(now(nullptr, nullptr), date);
        char line[traceCapacity + 1];
        clearText(line);
        composeMessage(line, {tcpWord(tcpWordIncoming), menuData, wordOn, tcpWord(tcpWordSocket)});
        appendNumberWord(handle, line);
        appendWord(punctuation(punctOpenParen), line);
        appendText(date, line);
        appendText(punctuation(punctCloseParen), line);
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
        ShowLine(phrase(phraseError), message, colourRed, true);
    } else if (verbose != 0) {
        ShowLine(menuWord(word(menuInfo)), message, colourWhite, true);
    }
}

bool dwTcpSocket::SocketWrite(SocketHandle handle, const char* data, int32_t length,
                              const char* peer, int32_t* count) {
    bool done = WriteAll(handle, data, length, peer, count);
    if (!done) {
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
    if (verbose != 0) {
        ShowSending(handle, length, peer);
    }
    int32_t written = 0;
    while (written < length) {
        int32_t sent = TlsMode() != tlsModeNone
                           ? TlsWrite(data + written, length - written)
                           : sendBytes(handle, data + written, length - written);
        if (sent <= 0) {
            composeMessage(message, {tcpWord(tcpWordSocket), menuSend});
            appendText(punctuation(punctOpenParen), message);
            appendWord(punctuation(punctCloseParen), message);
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
    copyText(menuWord(word(menuSend)), line);
    appendText(punctuation(punctIng), line);
    appendNumberWord(length, line);
    appendWords(line, {wordBytes, wordOn, tcpWord(tcpWordSocket)});
    appendNumberWord(handle, line);
    if (textLength(peer) > 0) {
        appendWords(line, {menuTo, peer});
    }
    lowerText(line);
    ShowLine(DisplayLabel(tcpWord(tcpWordSocket)), line, colourUnchanged, false);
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
        return true;
    }
    SocketHandle socket = *handle;
    *handle = 0;
    if (shuttingDown != 0) {
        return CloseOnInterrupt(socket);
    }
    if (verbose != 0) {
        char line[shortTraceCapacity + 1];
        clearText(line);
        twoWords(tcpWord(tcpWordClosing), tcpWord(tcpWordSocket), line);
        appendNumberWord(socket, line);
        ShowLine(DisplayLabel(tcpWord(tcpWordSocket)), line, colourUnchanged, false);
    }
    bool closed = !closeTlsFirst || TlsShutdown();
    if (closeSocket(socket) != 0 && closed) {
        DescribeCloseError();
        closed = false;
    }
    TlsFreeSsl();
    TlsFreeContext();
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

// "socket Close failure wsaErr: <code>".
void dwTcpSocket::DescribeCloseError() {
    // A local text instead of menuWord's shared one: this also runs inside
    // the signal handler.
    char close[shortTraceCapacity + 1];
    clearText(close);
    stripHotKey(phrase(phraseClose), close, false);
    copyText(tcpWord(tcpWordSocket), message);
    appendWord(close, message);
    appendWord(word(wordFailure), message);
    WsaErrorDetail(message, nullptr);
}

bool dwTcpSocket::WinSetBlocking(SocketHandle handle, bool blocking) {
    if (setNonBlocking(handle, !blocking) != 0) {
        composeMessage(message, {"WinSetBlocking", punctEquals});
        appendNumberWord(blocking ? 1 : 0, message);
        appendWord(word(wordFailure), message);
        return false;
    }
    return true;
}

void dwTcpSocket::WsaErrorDetail(char* messageArea, const char* name) {
    int32_t code = socketLastError();
    if (code == socketErrorHostNotFound) {
        composeMessage(messageArea, {wordServer, phraseNotFound});
        if (textLength(name) > 0) {
            appendText(punctuation(punctColon), messageArea);
            appendWord(name, messageArea);
        }
        return;
    }
    appendWord("wsaErr:", messageArea);
    appendNumberWord(code, messageArea);
}

// "refused, is server running? [10061]"; a reset adds only "disconnect".
void dwTcpSocket::WinsockErrorText(char* messageArea, int32_t code) {
    if (code < 0) {
        code = socketLastError();
    }
    const char* text = unknownErrorText;
    for (const ErrorText& entry : errorTexts) {
        if (entry.code == code) {
            text = entry.text;
        }
    }
    appendWord(text, messageArea);
    if (code != socketErrorConnectionReset) {
        appendWord(punctuation(punctOpenBracket), messageArea);
        appendNumber(code, messageArea);
        appendText(punctuation(punctCloseBracket), messageArea);
    }
}

dwTcpSocketAuto::~dwTcpSocketAuto() {
    dwTcpSocket::SocketCleanup();
}

namespace {
// Stops the socket layer when the process ends normally.
dwTcpSocketAuto socketLayerGuard;
} // namespace
