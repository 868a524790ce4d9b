/*
 * Makes throwaway keys and certificates with OpenSSL and runs a loopback TLS server for the tests.
 * makeCertificate builds every certificate: makeRoot uses it for the CA, TestCa::Issue for
 * certificates signed by that root, and makeSelfSigned for certificates signed with their own key.
 * TestCertificate owns the key and certificate pointers it is given and frees them unless they are
 * moved away. TlsPeer listens on a loopback socket, and its thread accepts and serves one
 * connection at a time until the destructor sets stop_, passing each handshaken SSL to the
 * handler. LoopbackSocket gives the client side a connected plain socket.
 */
#include "net/tls_peer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "support/peer_sockets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Serial numbers differ between certificates of one process.
std::atomic<int64_t> nextSerial{1};

// Returns null if generation fails; callers pass the result on unchecked.
EVP_PKEY* makeKey() {
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

std::string alternativeNames(const TestNames& names) {
    std::string list;
    for (const std::string& name : names.dnsNames) {
        list += (list.empty() ? "DNS:" : ",DNS:") + name;
    }
    for (const std::string& address : names.ipAddresses) {
        list += (list.empty() ? "IP:" : ",IP:") + address;
    }
    return list;
}

// A certificate for key and names, signed by issuerKey; issuer null means
// self-signed. ca makes it a certificate authority.
X509* makeCertificate(EVP_PKEY* key, const TestNames& names, X509* issuer, EVP_PKEY* issuerKey,
                      bool ca) {
    X509* certificate = X509_new();
    X509_set_version(certificate, X509_VERSION_3);
    // The post-increment on the atomic hands each certificate of the process its own serial, also
    // across threads.
    ASN1_INTEGER_set_int64(X509_get_serialNumber(certificate), nextSerial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_NAME* subject = X509_get_subject_name(certificate);
    const auto addEntry = [subject](const char* field, const std::string& value) {
        X509_NAME_add_entry_by_txt(subject, field, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                                   0);
    };
    addEntry("C", "ZZ");
    addEntry("O", names.organisation);
    addEntry("CN", names.commonName);
    // For a self-signed certificate the certificate is its own signer, so its issuer name equals
    // its subject name.
    X509* signer = issuer ? issuer : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    // The public key must be set before the subject key identifier, which "hash" derives from it.
    X509_set_pubkey(certificate, key);
    // Added before the authority key identifier so that, when the signer is the certificate
    // itself, "keyid:always" can take the key id from this extension; if no extension can be
    // built, addExtension leaves it out.
    addExtension(certificate, signer, NID_subject_key_identifier, "hash");
    addExtension(certificate, signer, NID_authority_key_identifier, "keyid:always");
    if (ca) {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, signer, NID_basic_constraints, "CA:FALSE");
        addExtension(certificate, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        // With no DNS or IP names the extension is left out, since an empty list is not a valid
        // value.
        const std::string alternatives = alternativeNames(names);
        if (!alternatives.empty()) {
            addExtension(certificate, signer, NID_subject_alt_name, alternatives);
        }
    }
    // With no issuer key the certificate's own key signs it, which makes it self-signed.
    X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
    return certificate;
}

TestCertificate makeRoot(const std::string& commonName) {
    EVP_PKEY* key = makeKey();
    return TestCertificate(
        key, makeCertificate(key, TestNames{commonName, {}, {}}, nullptr, nullptr, true));
}

std::string oneLine(const X509_NAME* name) {
    char* text = X509_NAME_oneline(name, nullptr, 0);
    std::string line = text ? text : "";
    OPENSSL_free(text);
    return line;
}

} // namespace

// Takes ownership of both pointers; the destructor frees them.
TestCertificate::TestCertificate(EVP_PKEY* key, X509* certificate)
    : key_(key), certificate_(certificate) {}

TestCertificate::TestCertificate(TestCertificate&& other) noexcept
    : key_(other.key_), certificate_(other.certificate_) {
    // Nulling the source keeps its destructor from freeing what this object now owns.
    other.key_ = nullptr;
    other.certificate_ = nullptr;
}

TestCertificate& TestCertificate::operator=(TestCertificate&& other) noexcept {
    // Without the self check, self-assignment would free the key and certificate and then keep the
    // freed pointers.
    if (this != &other) {
        EVP_PKEY_free(key_);
        X509_free(certificate_);
        key_ = other.key_;
        certificate_ = other.certificate_;
        other.key_ = nullptr;
        other.certificate_ = nullptr;
    }
    return *this;
}

TestCertificate::~TestCertificate() {
    // Both free calls accept null, so a moved-from object is destroyed without effect.
    EVP_PKEY_free(key_);
    X509_free(certificate_);
}

std::string TestCertificate::SubjectLine() const {
    return oneLine(X509_get_subject_name(certificate_));
}

std::string TestCertificate::IssuerLine() const {
    return oneLine(X509_get_issuer_name(certificate_));
}

bool TestCertificate::WritePem(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        return false;
    }
    const bool written = PEM_write_X509(file, certificate_) == 1;
    // fclose runs even after a failed write, and the result is true only when both the write and
    // the close succeeded.
    return std::fclose(file) == 0 && written;
}

TestCa::TestCa(const std::string& commonName) : root_(makeRoot(commonName)) {}

TestCa::~TestCa() {
    // folder_ is set only once PemFile has created the folder; any removal error is ignored.
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

TestCertificate TestCa::Issue(const TestNames& names) const {
    EVP_PKEY* key = makeKey();
    // The root keeps ownership of its certificate and key; makeCertificate only reads them to set
    // the issuer and sign.
    return TestCertificate(key,
                           makeCertificate(key, names, root_.Certificate(), root_.Key(), false));
}

TestCertificate TestCa::Issue(const std::string& commonName, std::vector<std::string> dnsNames,
                              std::vector<std::string> ipAddresses) const {
    return Issue(TestNames{commonName, std::move(dnsNames), std::move(ipAddresses)});
}

const std::string& TestCa::PemFile() {
    if (pemFile_.empty()) {
        // mkdtemp replaces the XXXXXX in pattern in place with the folder it created.
        char pattern[] = "/tmp/dwtls.XXXXXX";
        // If the folder cannot be made, pemFile_ stays empty, the empty path is returned, and the
        // next call tries again.
        if (mkdtemp(pattern) != nullptr) {
            folder_ = pattern;
            pemFile_ = folder_ + "/ca.pem";
            root_.WritePem(pemFile_);
        }
    }
    return pemFile_;
}

TestCertificate makeSelfSigned(const TestNames& names) {
    EVP_PKEY* key = makeKey();
    return TestCertificate(key, makeCertificate(key, names, nullptr, nullptr, false));
}

TlsPeer::TlsPeer(const TestCertificate& certificate, TlsPeerHandler handler)
    : handler_(std::move(handler)) {
    // A write to a client that has gone must fail, not end the test process.
    ignoreBrokenPipe();
    context_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context_, certificate.Certificate());
    SSL_CTX_use_PrivateKey(context_, certificate.Key());
    // If the socket cannot be opened, port_ stays 0 and Run never accepts.
    listener_ = openPeerSocket();
    if (listener_ >= 0) {
        port_ = static_cast<uint16_t>(bindPeerLoopback(listener_, 8));
    }
    // The thread starts last, so Run sees the context, listener and port already set.
    thread_ = std::thread([this] { Run(); });
}

TlsPeer::~TlsPeer() {
    // Run checks stop_ after each bounded wait, so join returns once the current connection, if
    // any, is served.
    stop_ = true;
    // Join comes before closing the listener and freeing the context, because Run and Serve still
    // use both.
    thread_.join();
    if (listener_ >= 0) {
        closePeerSocket(listener_);
    }
    SSL_CTX_free(context_);
}

std::string TlsPeer::LastServerName() const {
    std::lock_guard<std::mutex> hold(nameLock_);
    return lastServerName_;
}

void TlsPeer::Run() {
    while (!stop_) {
        // The wait is bounded so stop_ is checked again even when no client connects.
        if (listener_ < 0 || !waitPeerReadable(listener_, 20)) {
            continue;
        }
        const int connection = acceptPeerConnection(listener_);
        if (connection >= 0) {
            // Connections are handled one after another on this thread; the next accept waits
            // until Serve returns.
            Serve(connection);
            closePeerSocket(connection);
        }
    }
}

void TlsPeer::Serve(int connection) {
    // A client that never ends its side must not hold up the destructor.
    boundPeerReads(connection, 5);
    // The SSL object does not close the descriptor; Run closes it after Serve returns.
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, connection);
    if (SSL_accept(ssl) == 1) {
        {
            // The name is stored before done_ counts the handshake, so a test that sees the new
            // count also reads this client's name.
            const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
            std::lock_guard<std::mutex> hold(nameLock_);
            lastServerName_ = name ? name : "";
        }
        ++done_;
        handler_(ssl);
    } else {
        ++failed_;
    }
    // Clears this thread's OpenSSL error queue so errors from one connection do not show up on the
    // next.
    ERR_clear_error();
    SSL_free(ssl);
}

TlsPeerHandler TlsPeer::Echo() {
    return [](SSL* ssl) {
        char chunk[4096];
        int n;
        while ((n = SSL_read(ssl, chunk, sizeof chunk)) > 0) {
            if (SSL_write(ssl, chunk, n) <= 0) {
                return;
            }
        }
        // A return of 0 with SSL_ERROR_ZERO_RETURN means the client sent a close notification; any
        // other ending gets no reply.
        if (SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN) {
            SSL_shutdown(ssl);
        }
    };
}

TlsPeerHandler TlsPeer::ReplyOnce(std::string reply, bool closeNotify) {
    return [reply = std::move(reply), closeNotify](SSL* ssl) {
        char chunk[4096];
        if (SSL_read(ssl, chunk, sizeof chunk) <= 0) {
            return;
        }
        // The whole reply goes in one write of reply.size() bytes.
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        if (closeNotify) {
            SSL_shutdown(ssl);
        }
    };
}

TlsPeerHandler TlsPeer::ResetAfterRead() {
    return [](SSL* ssl) {
        char chunk[4096];
        if (SSL_read(ssl, chunk, sizeof chunk) <= 0) {
            return;
        }
        // Closing with a zero linger time sends a reset instead of a FIN.
        resetPeerOnClose(SSL_get_fd(ssl));
    };
}

// The first loop ends at the client's close notification; the second reads the raw socket past TLS
// until the client closes it or the read time-out set in Serve expires.
TlsPeerHandler TlsPeer::HoldAfterCloseNotify() {
    return [](SSL* ssl) {
        char chunk[4096];
        while (SSL_read(ssl, chunk, sizeof chunk) > 0) {
        }
        while (peerReceive(SSL_get_fd(ssl), chunk, sizeof chunk) > 0) {
        }
    };
}

LoopbackSocket::LoopbackSocket(uint16_t port) {
    socket_ = openPeerSocket();
    // On a failed connect the socket is closed and -1 kept, so Handle reports the failure.
    if (socket_ >= 0 && !connectPeerLoopback(socket_, port)) {
        closePeerSocket(socket_);
        socket_ = -1;
    }
}

LoopbackSocket::~LoopbackSocket() {
    if (socket_ >= 0) {
        closePeerSocket(socket_);
    }
}
