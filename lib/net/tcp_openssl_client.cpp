#include "net/tcp_openssl.h"
#include "net/tcp_openssl_hints.h"

#include "net/host_literal.h"
#include "net/tcp_openssl_trust_bundle_lookup.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/text_shaping.h"
#include "text/vocabulary.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

// Capacity of the subject and issuer trace texts, in characters.
constexpr int32_t peerLineCapacity = 79;

// The address text the certificate's IP-address entries are compared with,
// into target (addressTextSize bytes), when the host is an address: the
// same reading as the connect's (net/host_literal.h), the zone left out.
// False for a name, which is checked as a name and sent as the server name.
bool addressForCheck(const char* host, char* target) {
    const HostKind kind = classifyHost(host, nullptr, target);
    if (kind != HostKind::ipv4 && kind != HostKind::ipv6) {
        return false;
    }
    for (int32_t i = 0; target[i] != '\0'; i++) {
        if (target[i] == '%') {
            target[i] = '\0';
            break;
        }
    }
    return true;
}

} // namespace

dwTcpOpensslClient::dwTcpOpensslClient() : trustFile(nullptr) {}

dwTcpOpensslClient::~dwTcpOpensslClient() {
    releaseBlock(trustFile);
}

bool dwTcpOpensslClient::TlsSetTrustFile(const char* name) {
    releaseBlock(trustFile);
    trustFile = nullptr;
    if (textLength(name) == 0) {
        composeMessage(message,
                       {tlsLibraryWord, wordNeed, tcpWord(tcpWordCaTrust), menuFile, menuName});
        return false;
    }
    trustFile = newDwCopy(name, -1, message, nullptr);
    return trustFile != nullptr;
}

bool dwTcpOpensslClient::TlsPrepareClient() {
    if (tlsMode != tlsModeClient) {
        return true;
    }
    if (!TlsCreateContext()) {
        return false;
    }
    // A context without its trust is of no use, and would refuse the next try.
    if (!TlsLoadTrust()) {
        TlsFreeContext();
        return false;
    }
    return true;
}

bool dwTcpOpensslClient::TlsLoadTrust() {
    if (!TlsContext()) {
        return false;
    }
    return trustFile ? TlsLoadTrustFile(trustFile) : TlsLoadBuiltinTrust();
}

bool dwTcpOpensslClient::HasTrust() {
    const X509_STORE* store = SSL_CTX_get_cert_store(context);
    return store != nullptr &&
           (sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) > 0 || hasTrustBundle(store));
}

bool dwTcpOpensslClient::BindServerHost() {
    const char* host = TlsGetServer(nullptr);
    if (!host) {
        return false;
    }
    X509_VERIFY_PARAM* parameters = SSL_get0_param(ssl);
    char addressText[addressTextSize];
    const bool address = addressForCheck(host, addressText);
    const bool bound = address ? X509_VERIFY_PARAM_set1_ip_asc(parameters, addressText) == 1
                               : X509_VERIFY_PARAM_set1_host(parameters, host, 0) == 1;
    if (!bound) {
        ERR_print_errors_fp(stderr);
        composeMessage(message,
                       {tlsLibraryWord,
                        address ? "X509_VERIFY_PARAM_set1_ip_asc" : "X509_VERIFY_PARAM_set1_host",
                        wordFailure});
        return false;
    }
    // Servers that host several names choose their certificate by the name
    // the client sends; an address is never sent as a name.
    if (!address && SSL_set_tlsext_host_name(ssl, host) != 1) {
        ERR_print_errors_fp(stderr);
        composeMessage(message, {tlsLibraryWord, "SSL_set_tlsext_host_name", wordFailure});
        return false;
    }
    return true;
}

bool dwTcpOpensslClient::TlsLoadTrustFile(const char* name) {
    if (!TlsContext()) {
        return false;
    }
    if (SSL_CTX_load_verify_locations(context, name, nullptr) != 1) {
        ERR_print_errors_fp(stderr);
        composeMessage(message, {tlsLibraryWord, "SSL_CTX_load_verify_locations", wordFailure});
        return false;
    }
    return true;
}

bool dwTcpOpensslClient::TlsLoadBuiltinTrust() {
    return TlsLoadTrustTable(&trustBundleBuiltin);
}

// Nothing is decoded here: the store's lookup decodes a root when the
// verification of a chain asks for its subject.
bool dwTcpOpensslClient::TlsLoadTrustTable(const TrustBundleTable* table) {
    if (!TlsContext()) {
        return false;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    if (!store) {
        composeLabelled(message, tlsLibraryWord,
                        {menuGet, tcpWord(tcpWordCertificate), tcpWord(tcpWordStore), wordFailure});
        return false;
    }
    if (!attachTrustBundle(store, table)) {
        ERR_print_errors_fp(stderr);
        composeLabelled(message, tlsLibraryWord, {"X509_STORE_add_lookup", wordFailure});
        return false;
    }
    return true;
}

bool dwTcpOpensslClient::TlsConnect(SocketHandle socket) {
    if (tlsMode != tlsModeClient) {
        return true;
    }
    if (!TlsCreateSsl(socket) || !TlsSsl()) {
        return false;
    }
    if (!HasTrust()) {
        composeMessage(message, {tlsLibraryWord, "SSL_connect", wordNeed, tcpWord(tcpWordCaTrust)});
        return false;
    }
    if (!BindServerHost()) {
        return false;
    }
    StartSslCall();
    const int rc = SSL_connect(ssl);
    if (rc != 1) {
        // Read before the failure report empties the error queue: a first
        // answer that is no TLS record, or a close before any, comes from a
        // plain server.
        const int reason = ERR_GET_REASON(ERR_peek_error());
        const bool plainServer =
            ERR_GET_LIB(ERR_peek_error()) == ERR_LIB_SSL &&
            (reason == SSL_R_WRONG_VERSION_NUMBER || reason == SSL_R_UNEXPECTED_EOF_WHILE_READING);
        FailSslCall("SSL_connect", rc, true);
        if (plainServer) {
            hintPlainServerOnTlsPort();
        }
        return false;
    }
    // A server that closes without a close notification ends the data like
    // one that sends it: the reply is complete when the connection ends. Set
    // only now, so that a handshake cut short still reads as a failure.
    SSL_set_options(ssl, SSL_OP_IGNORE_UNEXPECTED_EOF);
    return TlsShowPeer();
}

bool dwTcpOpensslClient::ShowPeerName(const X509_NAME* name, const char* label, const char* call) {
    char* oneLine = X509_NAME_oneline(name, nullptr, 0);
    if (!oneLine) {
        composeMessage(message, {tlsLibraryWord, call, wordFailure});
        return false;
    }
    char line[peerLineCapacity + 1];
    clearText(line);
    composeMessage(line, {label, touching(punctColon)});
    lowerText(line);
    appendWord(oneLine, line);
    terminateText(line);
    ShowLine(DisplayLabel(tcpWord(tcpWordSocket)), line, colourUnchanged, traceWhenVerbose);
    OPENSSL_free(oneLine);
    return true;
}

bool dwTcpOpensslClient::TlsShowPeer() {
    if (tlsMode != tlsModeClient) {
        return true;
    }
    if (!TlsSsl()) {
        return false;
    }
    X509* certificate = SSL_get1_peer_certificate(ssl);
    if (!certificate) {
        composeMessage(message, {tlsLibraryWord, menuNo, tcpWord(tcpWordCertificate)});
        return false;
    }
    const bool shown =
        ShowPeerName(X509_get_subject_name(certificate), word(wordSubject),
                     "X509_get_subject_name") &&
        ShowPeerName(X509_get_issuer_name(certificate), "issuer", "X509_get_issuer_name");
    X509_free(certificate);
    return shown;
}
