// The socket layer's texts for socket error codes.

#include "net/tcp_socket.h"

#include "platform/signal_safe.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/vocabulary.h"

namespace {

struct ErrorText {
    int32_t code;
    const char* text;
};

// Texts of WinsockErrorText, among them every code a connect can end with
// on Linux or Windows; codes missing here read "winsockErrStr here".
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
    {socketErrorNetworkUnreachable, "network unreachable, no route to it"},   // 10051
    {socketErrorNetworkDown, "network down"},                                 // 10050
    {socketErrorHostDown, "host down"},                                       // 10064
    {socketErrorInterrupted, "interrupted"},                                  // 10004
    {socketErrorFault, "bad address in the call"},                            // 10014
    {socketErrorInvalid, "invalid argument"},                                 // 10022
    {socketErrorTooManyOpen, "too many open sockets"},                        // 10024
    {socketErrorWouldBlock, "would block, no free local port?"},              // 10035
    {socketErrorInProgress, "another call in progress"},                      // 10036
    {socketErrorAlready, "connect already in progress"},                      // 10037
    {socketErrorNotSocket, "not a socket"},                                   // 10038
    {socketErrorProtocolType, "wrong protocol for the socket"},               // 10041
    {socketErrorFamily, "address family not supported"},                      // 10047
    {socketErrorNoBuffers, "no buffer space"},                                // 10055
    {socketErrorIsConnected, "already connected"},                            // 10056
    {socketErrorNotStarted, "sockets not started"},                           // 10093
};
constexpr const char* unknownErrorText = "winsockErrStr here";

} // namespace

void dwTcpSocket::WsaErrorDetail(char* messageArea, const char* name) {
    int32_t code = socketLastError();
    if (code == socketErrorHostNotFound) {
        composeMessage(messageArea, {wordServer, phraseNotFound});
        if (textLength(name) > 0) {
            appendWords(messageArea, {touching(punctColon), name});
        }
        return;
    }
    AppendSocketErrorCode(messageArea, code);
}

// The digits are written by hand, not formatted: the interrupt close calls
// this inside a signal handler.
void dwTcpSocket::AppendSocketErrorCode(char* messageArea, int32_t code) {
    char digits[signalSafeDigitsCapacity];
    (void)decimalDigitsSignalSafe(code, digits);
    appendWord("wsaErr:", messageArea);
    appendWord(digits, messageArea);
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
        appendWords(messageArea, {punctOpenBracket, touching(code), touching(punctCloseBracket)});
    }
}
