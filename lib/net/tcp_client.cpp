// The client layer: endpoint, connect, disconnect, request and reply.

#include "net/tcp_client.h"

#include "console/interrupt.h"
#include "file/db_file.h"
#include "net/tcp_settings.h"
#include "net/tcp_words.h"
#include "platform/process_id.h"
#include "text/bounded_text.h"
#include "text/message.h"

namespace {

// Capacity of the DW_TRUST_CA value, in characters.
constexpr int32_t trustSettingCapacity = 127;

} // namespace

dwTcpClient::dwTcpClient()
    : timedOut(false), socketHandle(0), socketConnected(false), connected(false),
      processId(currentProcessId()), interruptEvent(0) {
    SetReceiveLimit(defaultReplyLimit);
    ApplyTimeoutSetting();
    registerInterruptCallback(OnInterrupt, this);
}

void dwTcpClient::ApplyTimeoutSetting() {
    SetTimeoutSeconds(findTcpTimeoutSeconds());
}

void dwTcpClient::SetTimeoutSeconds(int32_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    if (seconds > maxTcpTimeoutSeconds) {
        seconds = maxTcpTimeoutSeconds;
    }
    SetConnectTimeout(seconds, 0);
    SetReceiveTimeout(seconds * 1000);
    SetSendTimeout(seconds * 1000);
}

dwTcpClient::~dwTcpClient() {
    EndIfInterrupted();
    Disconnect();
    unregisterInterruptCallback();
}

bool dwTcpClient::SetEndpoint(const char* host, int32_t port) {
    char name[dwTcpDisplay::nameCapacity + 1];
    clearText(name);
    composeMessage(name, {tcpWord(tcpWordClient), processId});
    SetDisplayName(name);
    if (!TlsSetServer(host, port)) {
        return false;
    }
    char trust[trustSettingCapacity + 1];
    clearText(trust);
    if (!findTcpSetting(settingTrustCa, trust) || textLength(trust) == 0) {
        return true;
    }
    terminateText(trust);
    if (!dwFileAccessible(trust, 1)) {
        composeMessage(message, {phraseNotFound, trust, punctOpenParen, touching(settingTrustCa),
                                 touching(punctCloseParen)});
        return false;
    }
    return TlsSetTrustFile(trust);
}

bool dwTcpClient::Connect() {
    EndIfInterrupted();
    if (connected) {
        return true;
    }
    int32_t port = 0;
    const char* host = TlsGetServer(&port);
    // An interrupt during the name lookup, which nothing can wake, ends
    // the process before the connect can block again.
    const bool opened =
        host != nullptr && TlsPrepareClient() && SocketOpen(host, &socketHandle, port);
    EndIfInterrupted();
    const bool done = opened && SocketConnectEach(&socketHandle, &socketConnected, port, &timedOut);
    EndIfInterrupted();
    connected = done;
    return done;
}

bool dwTcpClient::Disconnect() {
    EndIfInterrupted();
    if (socketHandle != 0) {
        SocketDisconnected(&socketConnected);
        const bool closed = SocketClose(&socketHandle, true);
        // An interrupt during the TLS close found no socket left to close.
        EndIfInterrupted();
        if (!closed) {
            return false;
        }
    }
    connected = false;
    return true;
}

bool dwTcpClient::SendRequest(const char* bytes, int32_t count) {
    const bool done = Connect() && Send(socketHandle, bytes, count, RemoteAddress());
    EndIfInterrupted();
    if (!done) {
        Disconnect();
        return false;
    }
    if (LogSent()) {
        const int32_t length = count == 0 ? textLength(bytes) : count;
        (void)LogTransfer(TransferDirection::sent, bytes, length, LocalAddress());
    }
    return true;
}

bool dwTcpClient::ReceiveReply(bool* closed) {
    if (!Connect()) {
        return false;
    }
    const char* host = TlsGetServer(nullptr);
    const bool done = host != nullptr && Receive(socketHandle, closed, host);
    EndIfInterrupted();
    if (!done) {
        if (ReceiveLimitPassed()) {
            Disconnect();
        }
        return false;
    }
    if (LogReceived()) {
        uint32_t count = 0;
        const char* reply = Received(&count);
        (void)LogTransfer(TransferDirection::received, reply, static_cast<int32_t>(count), host);
    }
    return true;
}
