#include "net/tcp_openssl.h"

#include "net/tcp_words.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

// The text TlsErrorName fills; each call overwrites it.
char errorName[tlsErrorNameCapacity + 1];

// Names of the SSL_get_error codes, in code order.
const char* const errorNames[] = {
    "SSL_ERROR_NONE",             // 0
    "SSL_ERROR_SSL",              // 1 SSL_ERROR_SSL
    "SSL_ERROR_WANT_READ",        // 2
    "SSL_ERROR_WANT_WRITE",       // 3
    "SSL_ERROR_WANT_X509_LOOKUP", // 4
    "SSL_ERROR_SYSCALL",          // 5 SSL_ERROR_SYSCALL
    "SSL_ERROR_ZERO_RETURN",      // 6
    "SSL_ERROR_WANT_CONNECT",     // 7
    "SSL_ERROR_WANT_ACCEPT",      // 8
};
constexpr int32_t errorNameCount = sizeof errorNames / sizeof errorNames[0];

static_assert(SSL_ERROR_SSL == 1 && SSL_ERROR_SYSCALL == 5 && SSL_ERROR_WANT_ACCEPT == 8);

} // namespace

// "SSL_ERROR_SSL(<code> <library text>)" takes the earliest queued error, so
// it must run before the queue is printed; the 63 characters cut a long
// library text: "SSL_ERROR_SSL(167772294 error:0A000086:SSL routines::certif".
const char* dwTcpOpensslShared::TlsErrorName(int32_t e) {
    const int systemError = systemSocketError();
    clearText(errorName);
    if (e < 0 || e >= errorNameCount) {
        composeMessage(errorName, {wordUnknown, tcpWord(tcpWordSsl), phraseError});
    } else {
        copyText(errorNames[e], errorName);
    }
    if (e == SSL_ERROR_SSL) {
        const unsigned long code = ERR_peek_error();
        char libraryText[256];
        ERR_error_string_n(code, libraryText, sizeof libraryText);
        appendWords(errorName, {touching(punctOpenParen), touching(static_cast<int64_t>(code)),
                                libraryText, touching(punctCloseParen)});
    } else if (e == SSL_ERROR_SYSCALL) {
        appendWords(errorName,
                    {touching(punctOpenParen), touching(systemError), touching(punctCloseParen)});
    }
    terminateText(errorName);
    return errorName;
}
