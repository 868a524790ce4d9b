// The socket layer's objects and process-wide state: start-up and clean-up,
// this computer's name, and the server name turned into an address.

#include "net/tcp_socket.h"

#include "net/host_literal.h"
#include "net/tcp_socket_internal.h"
#include "net/tcp_words.h"
#include "platform/host_names.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/text_search.h"
#include "text/text_shaping.h"
#include "text/vocabulary.h"

namespace {

// Process-wide state of the socket layer.
bool socketsStartedFlag = false;                      // start-up done, clean-up owed
char hostNameCache[hostNameCapacity + 1] = {};        // empty until LocalHostName's first look-up
char localAddressCache[addressTextCapacity + 1] = {}; // empty until a connect succeeds
bool localAddressCacheOwed = false; // a connect succeeded; the cache is filled when asked

// "<operation> No ip address", the message of a blank server name.
bool failNoIpAddress(const char* operation, char* messageArea) {
    // "No" keeps its capital here, so it goes in as a value.
    composeMessage(messageArea, {operation, word(menuNo), wordIpAddress});
    return false;
}

// source with its NUL into target of size bytes, cut to fit.
void copyRaw(const char* source, char* target, int32_t size = addressTextSize) {
    int32_t i = 0;
    for (; i + 1 < size && source[i] != '\0'; i++) {
        target[i] = source[i];
    }
    if (size > 0) {
        target[i] = '\0';
    }
}

} // namespace

void rememberLocalAddress(const char* address) {
    setTextTrimmed(localAddressCache, addressTextCapacity + 1, address);
    localAddressCacheOwed = false;
}

void oweLocalAddress() {
    clearText(localAddressCache);
    localAddressCacheOwed = true;
}

dwTcpData::dwTcpData()
    : connectSeconds(0), connectMilliseconds(0), receiveTimeout(0), sendTimeout(0),
      listenBacklog(128) {
    clearText(localHostName);
    clearText(localAddressText);
    localAddressOwed = false;
    clearText(remoteHostName);
    clearText(remoteAddressText);
}

dwTcpData::~dwTcpData() = default;

void dwTcpData::SetConnectTimeout(int32_t seconds, int32_t milliseconds) {
    connectSeconds = seconds;
    connectMilliseconds = milliseconds;
}

dwTcpSocket::dwTcpSocket()
    : bound(0), listening(0), shuttingDown(0), incomingClients(0), remoteAddress{},
      noDelay(0), remoteAddresses{}, remoteIndex(0), remoteZone{}, tcpConnectFailed(false) {}

dwTcpSocket::~dwTcpSocket() = default;

bool dwTcpSocket::SocketStartup(char* messageArea) {
    if (socketsStartedFlag) {
        return true;
    }
    SocketsStartupInfo info{};
    int32_t result = socketsStartup(socketsVersion11, &info);
    if (result != 0) {
        composeMessage(messageArea, {"WSAStartup", wordFailure, touching(punctColon), result});
        return false;
    }
    socketsStartedFlag = true;
    if (info.version != socketsVersion11) {
        // The start-up stands and is cleaned up at exit; the next call
        // finds the flag set and goes on.
        composeMessage(messageArea,
                       {"Winsock", wordVersion, wordNot, tcpWord(tcpWordSupported), info.version});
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
            setTextTrimmed(hostNameCache, name);
            if (addressText != nullptr) {
                (void)sSocketDns(hostNameCache, addressText, messageArea, nullptr);
            }
        }
    }
    return textLength(hostNameCache) > 0 ? hostNameCache : nullptr;
}

const char* dwTcpSocket::LastLocalAddress() {
    if (localAddressCacheOwed) {
        localAddressCacheOwed = false;
        // Every object's local name is this process's one cached name.
        char address[addressTextCapacity + 1];
        clearText(address);
        (void)sSocketDns(hostNameCache, address, nullptr, nullptr);
        rememberLocalAddress(address);
    }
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
    terminateText(bare);
    *isDomain = classifyHost(bare, nullptr, nullptr) == HostKind::name;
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
    AddressList found{};
    const int32_t count = resolveAddresses(bare, false, &found);
    if (count <= 0) {
        if (count < 0) {
            composeMessage(messageArea,
                           {tcpWord(tcpWordSocket), "gethostbyname", wordFailure, bare});
            WsaErrorDetail(messageArea, bare);
        } else {
            composeMessage(messageArea,
                           {tcpWord(tcpWordSocket), "gethostbyname", bare, phraseNotFound});
        }
        return false;
    }
    // An IPv4 address first, as this name was looked up before both
    // families were: the local address in logs stays what it was.
    int32_t chosen = 0;
    while (chosen < count && found.entries[chosen].family != AddressFamily::ipv4) {
        chosen += 1;
    }
    char text[addressTextSize];
    formatAddress(found.entries[chosen == count ? 0 : chosen], text);
    copyText(text, out);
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
    if (!StripScheme(serverName, bare, message)) {
        return false;
    }
    remoteAddresses.count = 0;
    bool resolved = false;
    if (!ResolveRemote(bare, &resolved)) {
        return false;
    }
    copyText(bare, remoteHostName);
    SelectRemoteAddress(0);
    // The broadcast address is no server: it is refused as it always was.
    if (remoteAddress.family == AddressFamily::ipv4 && remoteAddress.bytes[0] == 255 &&
        remoteAddress.bytes[1] == 255 && remoteAddress.bytes[2] == 255 &&
        remoteAddress.bytes[3] == 255) {
        char dotted[addressTextCapacity + 1];
        setTextTrimmed(dotted, remoteAddressText);
        composeMessage(message, {wordNot, wordAn, "ipAddr", dotted});
        return false;
    }
    if (resolved) {
        char shown[addressTextCapacity + 1];
        setTextTrimmed(shown, remoteAddressText);
        ShowDnsLine(tcpWordRemote, shown, bare);
    }
    return true;
}

// "[::1]" is taken as "::1": the brackets only set an IPv6 address apart
// from its port.
bool dwTcpSocket::ResolveRemote(const char* host, bool* resolved) {
    char text[hostNameCapacity + 1];
    setTextTrimmed(text, host);
    const int32_t length = rawLength(text);
    const char* literal = text;
    if (length > 2 && text[0] == '[' && text[length - 1] == ']') {
        text[length - 1] = '\0';
        literal = text + 1;
    }
    NetworkAddress address{};
    char shown[addressTextSize];
    const HostKind kind = classifyHost(literal, &address, shown);
    remoteZone[0] = '\0';
    if (kind == HostKind::refused) {
        composeMessage(message, {wordBad, "address", literal});
        return false;
    }
    if (kind == HostKind::name) {
        if (!ResolveName(literal)) {
            return false;
        }
        *resolved = true;
        return true;
    }
    const char* zone = shown;
    while (*zone != '\0' && *zone != '%') {
        zone++;
    }
    if (*zone == '\0') {
        remoteAddresses.count = 1;
        remoteAddresses.entries[0] = address;
        return true;
    }
    // The zone names an interface, which only the system knows.
    copyRaw(zone, remoteZone);
    if (resolveAddresses(literal, true, &remoteAddresses) <= 0) {
        composeMessage(message, {wordBad, "address", literal});
        appendWords(message, {punctOpenParen, touching("zone"), zone + 1, phraseNotFound,
                              touching(punctCloseParen)});
        return false;
    }
    return true;
}

bool dwTcpSocket::ResolveName(const char* name) {
    const int32_t count = resolveAddresses(name, false, &remoteAddresses);
    if (count < 0) {
        composeMessage(message, {tcpWord(tcpWordSocket), "gethostbyname", wordFailure, name});
        WsaErrorDetail(message, name);
        return false;
    }
    if (count == 0) {
        composeMessage(message, {tcpWord(tcpWordSocket), "gethostbyname", name, phraseNotFound});
        return false;
    }
    return true;
}

void dwTcpSocket::SelectRemoteAddress(int32_t index) {
    remoteIndex = index;
    remoteAddress = remoteAddresses.entries[index];
    char text[addressTextSize];
    formatAddress(remoteAddress, text);
    if (remoteZone[0] != '\0') {
        copyRaw(remoteZone, text + rawLength(text), addressTextSize - rawLength(text));
    }
    setText(remoteAddressText, text);
}

dwTcpSocketAuto::~dwTcpSocketAuto() {
    dwTcpSocket::SocketCleanup();
}

namespace {
// Stops the socket layer when the process ends normally.
dwTcpSocketAuto socketLayerGuard;
} // namespace
