#include "net/tcp_openssl.h"

#include "file/db_file.h"
#include "net/tcp_openssl_allocation_routing.h"
#include "net/tcp_words.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <openssl/conf.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdio>

namespace {

bool libraryInitialised = false;

// The lowest protocol version and security level of every context, whatever
// a configuration file says; a file may only ask for more.
constexpr int tlsLowestVersion = TLS1_2_VERSION;
constexpr int tlsLowestSecurityLevel = 2;

// Read at set-up when present, from the current working folder.
constexpr const char* configFile = "./openssl.cnf";

constexpr int32_t httpPort = 80;
constexpr int32_t httpsPort = 443;

// "openssl needs <set|get> &Domain or ip address"; "&Domain" keeps its "&".
void needsServer(char* messageArea, WordPosition verb) {
    composeMessage(messageArea, {tlsLibraryWord, wordNeed});
    appendText("s", messageArea);
    appendWords(messageArea, {verb, word(menuDomain), wordOr, wordIpAddress});
}

// Stands in for the configuration modules that load shared objects: the
// file's settings are taken, its code never runs.
int skipModule(CONF_IMODULE* module, const CONF* /*config*/) {
    char line[tcpMessageCapacity + 1];
    clearText(line);
    composeMessage(line, {touching(configFile), touching(punctColon), CONF_imodule_get_name(module),
                          wordNot, phraseLoaded});
    terminateText(line);
    (void)std::fprintf(stderr, "%s\n", line);
    return 1;
}

// The file's settings (TLS protocol versions, ciphers, groups and the rest
// of its ssl_conf section) without loading a module it names. The library
// finds a configuration module by the first registered name that starts
// like the one in the file, so the stand-ins registered before the library's
// own modules take every spelling of "providers" and "engines"; a name the
// library does not know would be loaded from a shared object of that name,
// which CONF_MFLAGS_NO_DSO forbids.
void loadConfigWithoutModules() {
    static bool standInsAdded = false;
    if (!standInsAdded) {
        (void)CONF_module_add("providers", skipModule, nullptr);
        (void)CONF_module_add("engines", skipModule, nullptr);
        OPENSSL_load_builtin_modules();
        standInsAdded = true;
    }
    const unsigned long flags = CONF_MFLAGS_DEFAULT_SECTION | CONF_MFLAGS_IGNORE_MISSING_FILE |
                                CONF_MFLAGS_NO_DSO | CONF_MFLAGS_IGNORE_ERRORS;
    if (CONF_modules_load_file(configFile, nullptr, flags) <= 0 || ERR_peek_error() != 0) {
        ERR_print_errors_fp(stderr);
    }
}

} // namespace

dwTcpOpensslShared::dwTcpOpensslShared()
    : tlsMode(tlsModeNone), serverHost(nullptr), serverPort(0), methodSelector(tlsMethodNegotiate),
      context(nullptr), ssl(nullptr), sslSocket(0) {}

dwTcpOpensslShared::~dwTcpOpensslShared() {
    TlsFreeSsl();
    TlsFreeContext();
    releaseBlock(serverHost);
}

void dwTcpOpensslShared::TlsSetMode(int32_t mode, int32_t selector) {
    tlsMode = mode;
    if (selector < tlsMethodKeep) {
        methodSelector = selector;
    }
}

bool dwTcpOpensslShared::TlsSetServer(const char* host, int32_t port) {
    releaseBlock(serverHost);
    serverHost = nullptr;
    serverPort = 0;
    if (textLength(host) == 0) {
        needsServer(message, menuSet);
        return false;
    }
    if (port == 0) {
        port = tlsMode != tlsModeNone ? httpsPort : httpPort;
    }
    serverHost = newDwCopy(host, -1, message, nullptr);
    if (!serverHost) {
        appendWords(message, {tlsLibraryWord, word(menuDomain)});
        return false;
    }
    serverPort = port;
    return true;
}

const char* dwTcpOpensslShared::TlsGetServer(int32_t* port) {
    if (!serverHost) {
        needsServer(message, menuGet);
        return nullptr;
    }
    if (port) {
        *port = serverPort;
    }
    return serverHost;
}

void dwTcpOpensslShared::TlsLibraryInit() {
    if (libraryInitialised) {
        return;
    }
    // In the torture build OpenSSL's allocations join the failure count;
    // this must come before OpenSSL's first allocation.
    (void)routeTlsAllocations();
    // The library never loads a configuration of its own (not the
    // system's either): the settings the client relies on are made in code
    // on every context (RaiseContextFloor). Only "./openssl.cnf" is read,
    // and only when it is there.
    const uint64_t options = OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS |
                             OPENSSL_INIT_NO_LOAD_CONFIG;
    if (OPENSSL_init_ssl(options, nullptr) != 1) {
        ERR_print_errors_fp(stderr);
    }
    if (dwFileAccessible(configFile, dwAccessExists)) {
        loadConfigWithoutModules();
    }
    libraryInitialised = true;
}

void dwTcpOpensslShared::TlsLibraryCleanup() {
    // OpenSSL frees its tables itself at process exit, and cannot be set up
    // again once told to free them earlier, so only the flag goes.
    libraryInitialised = false;
}

bool dwTcpOpensslShared::TlsCreateContext() {
    if (tlsMode == tlsModeNone) {
        composeMessage(message, {tlsLibraryWord, tcpWord(tcpWordCtx), phraseError});
        return false;
    }
    if (context) {
        composeMessage(message, {tlsLibraryWord, tcpWord(tcpWordCtx), phraseAlreadyExists});
        return false;
    }
    TlsLibraryInit();
    // Selector 0 negotiates the highest version both sides support; 2 pins
    // TLS 1.2 through the version limits. There is no SSL 3.0 to select.
    if (methodSelector != tlsMethodNegotiate && methodSelector != tlsMethodTls12) {
        composeMessage(message, {tlsLibraryWord, wordBad, menuMethod, methodSelector});
        return false;
    }
    SSL_CTX* made =
        SSL_CTX_new(tlsMode == tlsModeServer ? TLS_server_method() : TLS_client_method());
    bool ready = made != nullptr;
    if (ready) {
        ready = RaiseContextFloor(made);
    }
    if (ready && methodSelector == tlsMethodTls12) {
        ready = SSL_CTX_set_min_proto_version(made, TLS1_2_VERSION) == 1 &&
                SSL_CTX_set_max_proto_version(made, TLS1_2_VERSION) == 1;
    }
    if (!ready) {
        ERR_print_errors_fp(stderr);
        SSL_CTX_free(made);
        composeMessage(message, {menuNew, tlsLibraryWord, tcpWord(tcpWordCtx), wordFailure});
        return false;
    }
    // A client context verifies the peer from the start: one whose trust was
    // never loaded refuses every certificate instead of accepting any.
    if (tlsMode == tlsModeClient) {
        SSL_CTX_set_verify(made, SSL_VERIFY_PEER, ReportRefusedCertificate);
    }
    context = made;
    return true;
}

bool dwTcpOpensslShared::RaiseContextFloor(SSL_CTX* made) {
    const long lowest = SSL_CTX_get_min_proto_version(made);
    // 0 is "the lowest the library has", below TLS 1.2.
    if (lowest == 0 || lowest < tlsLowestVersion) {
        if (SSL_CTX_set_min_proto_version(made, tlsLowestVersion) != 1) {
            return false;
        }
    }
    if (SSL_CTX_get_security_level(made) < tlsLowestSecurityLevel) {
        SSL_CTX_set_security_level(made, tlsLowestSecurityLevel);
    }
    return true;
}

SSL_CTX* dwTcpOpensslShared::TlsContext() {
    if (!context) {
        composeMessage(message, {wordNeed, menuTo, menuCreate, tcpWord(tcpWordCtx)});
    }
    return context;
}

SSL* dwTcpOpensslShared::TlsSsl() {
    if (!ssl) {
        composeMessage(message, {wordNeed, menuTo, menuCreate, tcpWord(tcpWordSsl)});
    }
    return ssl;
}

bool dwTcpOpensslShared::TlsCreateSsl(SocketHandle socket) {
    if (ssl) {
        composeMessage(message, {tlsLibraryWord, tcpWord(tcpWordSsl), phraseAlreadyExists});
        return false;
    }
    if (socket == 0) {
        composeMessage(message, {tlsLibraryWord, menuNew, tcpWord(tcpWordSsl), wordNeed,
                                 tcpWord(tcpWordSocket)});
        return false;
    }
    if (!context) {
        nullData(message);
        appendWords(message, {tlsLibraryWord, tcpWord(tcpWordCtx)});
        return false;
    }
    ssl = SSL_new(context);
    if (!ssl) {
        ERR_print_errors_fp(stderr);
        composeMessage(message, {tlsLibraryWord, "SSL_new", wordFailure});
        return false;
    }
    // On failure the SSL object stays and is freed with the connection.
    if (SSL_set_fd(ssl, socket) != 1) {
        ERR_print_errors_fp(stderr);
        composeMessage(message, {tlsLibraryWord, "SSL_set_fd", wordFailure});
        return false;
    }
    sslSocket = socket;
    return true;
}

bool dwTcpOpensslShared::CanTransfer(const void* bytes, int32_t size, WordPosition direction) {
    if (!bytes) {
        nullData(message);
        appendWords(message, {tlsLibraryWord, direction, wordBuffer});
        return false;
    }
    if (size <= 0) {
        composeMessage(message, {tlsLibraryWord, direction, wordNeed, wordSize});
        return false;
    }
    if (!ssl) {
        nullData(message);
        appendWords(message, {tlsLibraryWord, direction});
        return false;
    }
    return true;
}

void dwTcpOpensslShared::FailSslCall(const char* call, int32_t result, bool withSocketError) {
    // Everything is read before the queue is printed, which empties it.
    const int e = SSL_get_error(ssl, result);
    const int systemError = systemSocketError();
    // Read as the socket layer reads its own failures: an expired receive or
    // send time-out is timed out, as without TLS.
    const int32_t socketError = systemError != 0 ? socketTransferError(sslSocket, systemError) : 0;
    if (socketError != 0) {
        setSocketLastError(socketError);
    }
    const char* name = TlsErrorName(e);
    ERR_print_errors_fp(stderr);
    // After a broken connection OpenSSL must not be asked to say goodbye on
    // it; marking both notifications as done lets TlsShutdown end at once.
    if (e == SSL_ERROR_SYSCALL || e == SSL_ERROR_SSL) {
        SSL_set_shutdown(ssl, SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN);
    }
    composeMessage(message,
                   {tlsLibraryWord, call, wordFailure, touching(punctEquals), touching(result),
                    touching(punctComma), touching(e), touching(punctDash), touching(name)});
    if (withSocketError) {
        appendWords(message,
                    {touching(punctComma), "wsa", touching(punctEquals), touching(socketError)});
    }
}

int32_t dwTcpOpensslShared::TlsRead(void* buffer, int32_t size) {
    if (!CanTransfer(buffer, size, menuRead)) {
        return -1;
    }
    StartSslCall();
    const int n = SSL_read(ssl, buffer, size);
    if (n <= 0) {
        FailSslCall("SSL_read", n, false);
    }
    return n;
}

int32_t dwTcpOpensslShared::TlsWrite(const void* data, int32_t length) {
    if (!CanTransfer(data, length, menuWrite)) {
        return -1;
    }
    // SSL_write hands over the whole block on a blocking socket; the loop
    // keeps that promise should it ever take less.
    const char* bytes = static_cast<const char*>(data);
    int32_t written = 0;
    while (written < length) {
        StartSslCall();
        const int n = SSL_write(ssl, bytes + written, length - written);
        if (n <= 0) {
            FailSslCall("SSL_write", n, false);
            return -1;
        }
        written += n;
    }
    return written;
}

bool dwTcpOpensslShared::TlsShutdown() {
    return TlsShutdownWith(SSL_shutdown);
}

// Our close notification is sent once and the peer's is not waited for:
// the socket is closed right after, and on a blocking socket that wait has
// no time limit, so a peer that holds the connection would hold the close.
// 1 (both sent) and 0 (ours sent) succeed; a negative result fails.
bool dwTcpOpensslShared::TlsShutdownWith(ShutdownCall call) {
    // Without a finished handshake (none yet, or one that failed) there is no
    // TLS connection to close, and OpenSSL refuses to try.
    if (tlsMode == tlsModeNone || !ssl || SSL_in_init(ssl)) {
        return true;
    }
    StartSslCall();
    if (call(ssl) >= 0) {
        return true;
    }
    ERR_print_errors_fp(stderr);
    composeMessage(message, {"SSL_shutdown", wordFailure});
    return false;
}

void dwTcpOpensslShared::StartSslCall() {
    ERR_clear_error();
    clearSystemSocketError();
}

bool dwTcpOpensslShared::TlsFreeSsl() {
    SSL_free(ssl);
    ssl = nullptr;
    sslSocket = 0;
    return true;
}

bool dwTcpOpensslShared::TlsFreeContext() {
    SSL_CTX_free(context);
    context = nullptr;
    return true;
}
