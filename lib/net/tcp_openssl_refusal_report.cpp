// The report on standard error of a certificate that failed verification:
// the message area only says that the handshake failed, this says why.

#include "net/tcp_openssl.h"
#include "net/tcp_openssl_hints.h"

#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <openssl/x509.h>

#include <cstdio>

namespace {

// Capacity of the report line, in characters; a long subject is cut.
constexpr int32_t reportCapacity = 255;

} // namespace

// "openssl certificate verify failure: self-signed certificate, depth 0,
// subject: /C=ZZ/O=Test Peer/CN=localhost". The verdict is passed on as it
// is, so the callback changes nothing about what is accepted.
int dwTcpOpensslShared::ReportRefusedCertificate(int verified, X509_STORE_CTX* store) {
    if (verified == 1) {
        return verified;
    }
    const int error = X509_STORE_CTX_get_error(store);
    const X509* certificate = X509_STORE_CTX_get_current_cert(store);
    char* subject =
        certificate ? X509_NAME_oneline(X509_get_subject_name(certificate), nullptr, 0) : nullptr;
    char line[reportCapacity + 1];
    clearText(line);
    composeMessage(line, {tlsLibraryWord, tcpWord(tcpWordCertificate), tcpWord(tcpWordVerify),
                          wordFailure, touching(punctColon), X509_verify_cert_error_string(error),
                          touching(punctComma), tcpWord(tcpWordDepth),
                          X509_STORE_CTX_get_error_depth(store), touching(punctComma),
                          "subject:", subject ? subject : "?"});
    terminateText(line);
    (void)std::fprintf(stderr, "%s\n", line);
    OPENSSL_free(subject);
    hintRefusedCertificate(error, certificate);
    return verified;
}
