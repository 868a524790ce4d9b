#pragma once
// TLS test peers on loopback, with certificates made at run time.
//
//   TestCa ca;                                          // throwaway root CA
//   TestCertificate server = ca.Issue("localhost", {"localhost"}, {"127.0.0.1"});
//   TlsPeer peer(server);                               // TLS server thread on 127.0.0.1
//   LoopbackSocket socket(peer.Port());                 // plain TCP, connected
//   ... client.TlsSetTrustFile(ca.PemFile()); client.TlsConnect(socket.Handle()) ...
//
// Certificates are valid from an hour ago for a day, so nothing checked in
// ever expires. Keys are P-256, quick to make. Every peer accepts
// connections one after another until it is destroyed; what it does with a
// handshaken connection is its handler's business (echo by default).

#include <openssl/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A key with its certificate; owns both.
class TestCertificate {
  public:
    TestCertificate(EVP_PKEY* key, X509* certificate);
    TestCertificate(TestCertificate&&) noexcept;
    TestCertificate& operator=(TestCertificate&&) noexcept;
    ~TestCertificate();

    EVP_PKEY* Key() const { return key_; }
    X509* Certificate() const { return certificate_; }
    // Subject and issuer in OpenSSL's one-line form: "/C=ZZ/O=Test Peer/CN=localhost".
    std::string SubjectLine() const;
    std::string IssuerLine() const;
    // The certificate as PEM into a file; false when it cannot be written.
    bool WritePem(const std::string& path) const;

  private:
    EVP_PKEY* key_;
    X509* certificate_;
};

// Names a certificate is made for; organisation defaults to "Test Peer".
struct TestNames {
    std::string commonName;
    std::vector<std::string> dnsNames;    // subject alternative DNS entries
    std::vector<std::string> ipAddresses; // subject alternative IP entries
    std::string organisation = "Test Peer";
};

// A root CA that lives for one test (or suite); its PEM file sits in a
// temporary folder removed with the object.
class TestCa {
  public:
    explicit TestCa(const std::string& commonName = "Test Root CA");
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const TestCertificate& Root() const { return root_; }
    // A server certificate signed by this CA.
    TestCertificate Issue(const TestNames& names) const;
    TestCertificate Issue(const std::string& commonName, std::vector<std::string> dnsNames,
                          std::vector<std::string> ipAddresses) const;
    // Path of a PEM file holding the CA certificate (written on first use).
    const std::string& PemFile();

  private:
    TestCertificate root_;
    std::string folder_;
    std::string pemFile_;
};

// A server certificate signed with its own key, trusted by nobody.
TestCertificate makeSelfSigned(const TestNames& names);

// What a peer does with one handshaken connection; the peer frees the SSL
// object and closes the socket afterwards (without a close notification
// unless the handler sent one).
using TlsPeerHandler = std::function<void(SSL*)>;

class TlsPeer {
  public:
    // Listens on 127.0.0.1 on a port the system picks and starts the thread.
    explicit TlsPeer(const TestCertificate& certificate, TlsPeerHandler handler = Echo());
    // Stops accepting, waits for the thread and closes the listener.
    ~TlsPeer();
    TlsPeer(const TlsPeer&) = delete;
    TlsPeer& operator=(const TlsPeer&) = delete;

    uint16_t Port() const { return port_; }
    // Connections whose handshake finished, or failed (a client that refused
    // the certificate).
    int HandshakesDone() const { return done_.load(); }
    int HandshakesFailed() const { return failed_.load(); }
    // The server name the last client sent; empty when it sent none.
    std::string LastServerName() const;

    // Echoes what it reads until the client ends the connection, and answers
    // a close notification with its own.
    static TlsPeerHandler Echo();
    // Reads one chunk, writes the reply, then sends a close notification
    // (closeNotify) or simply closes.
    static TlsPeerHandler ReplyOnce(std::string reply, bool closeNotify);
    // Reads one chunk, then resets the connection (no goodbye of any kind).
    static TlsPeerHandler ResetAfterRead();
    // Reads until the client's close notification, then neither answers it
    // nor closes: it waits for the client to close the connection (at most
    // the peer's read time-out of 5 s).
    static TlsPeerHandler HoldAfterCloseNotify();

  private:
    void Run();
    void Serve(int socket);

    TlsPeerHandler handler_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> done_{0};
    std::atomic<int> failed_{0};
    mutable std::mutex nameLock_;
    std::string lastServerName_;
    std::thread thread_;
};

// A plain TCP socket connected to 127.0.0.1:port; closed with the object.
class LoopbackSocket {
  public:
    explicit LoopbackSocket(uint16_t port);
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // The descriptor (never 0), or -1 when the connect failed.
    int Handle() const { return socket_; }

  private:
    int socket_ = -1;
};
