#pragma once
// TLS layers of the TCP class tower, over OpenSSL 3.
//
//   dwTcpOpensslShared   TLS mode, server endpoint, context and SSL object;
//                        library set-up, read, write, shutdown, error names
//   dwTcpOpensslClient   the client's trust (a CA file or the built-in roots),
//                        the handshake with peer verification, the peer trace
//   dwTcpOpensslServer   fields of the server role only
//
// One client connection: TlsSetMode(2, 3) for "https"; TlsSetServer(host,
// port) and, when the user names one, TlsSetTrustFile(file); per connection
// TlsPrepareClient (fresh context and trust), the TCP connect, TlsConnect on
// the socket, TlsWrite/TlsRead, and at the close TlsShutdown, TlsFreeSsl,
// TlsFreeContext.
//
// Failures: false, null or -1 with a message in the tower's message area.
// When an OpenSSL call itself fails, OpenSSL's error queue is first printed
// on standard error. After a failing TlsConnect, TlsRead or TlsWrite the
// system error behind it (if any) is also recorded as the socket layer's
// last error (socketLastError), so a reset shows as 10054 and an expired
// receive or send time-out as 10060, as they would after a plain receive.

#include "net/tcp_display.h"
#include "net/tcp_openssl_trust_bundle.h"
#include "platform/sockets.h"
#include "text/vocabulary.h"

#include <openssl/types.h>

#include <cstdint>

// TLS modes.
inline constexpr int32_t tlsModeNone = 0;
inline constexpr int32_t tlsModeServer = 1;
inline constexpr int32_t tlsModeClient = 2;

// Method selectors. The library has no SSL 3.0, so tlsMethodSsl3 fails with
// "openssl bad method 1"; a selector of tlsMethodKeep or more leaves the
// current one in TlsSetMode.
inline constexpr int32_t tlsMethodNegotiate = 0;
inline constexpr int32_t tlsMethodSsl3 = 1;
inline constexpr int32_t tlsMethodTls12 = 2;
inline constexpr int32_t tlsMethodKeep = 3;

// The word TLS messages begin with.
inline constexpr const char* tlsLibraryWord = "openssl";

// Capacity of the text that TlsErrorName fills, in characters.
inline constexpr int32_t tlsErrorNameCapacity = 63;

class dwTcpOpensslShared : public dwTcpDisplay {
  public:
    dwTcpOpensslShared();
    // TlsFreeSsl, TlsFreeContext, then the server host is freed.
    ~dwTcpOpensslShared() override;

    // mode: tlsModeNone, tlsModeServer or tlsModeClient. A selector below
    // tlsMethodKeep replaces the method selector.
    void TlsSetMode(int32_t mode, int32_t selector);
    int32_t TlsMode() const { return tlsMode; }
    // Stores a copy of the host (trailing blanks dropped) and the port; a
    // port of 0 becomes 443 with TLS, else 80. Blank host: "openssl needs set
    // &Domain or ip address".
    [[nodiscard]] bool TlsSetServer(const char* host, int32_t port);
    // The stored host and (when asked) port; null with "openssl needs get
    // &Domain or ip address" when none is stored.
    const char* TlsGetServer(int32_t* port);

    // Sets up OpenSSL once per process, at the first context (never for a
    // plain connection): error texts, and the configuration file
    // "./openssl.cnf" when one exists; otherwise no configuration is read,
    // the system's included. The file's settings are taken, but no module it
    // names is loaded (providers, engines, other shared objects): each
    // section that would load one is named on standard error
    // ("./openssl.cnf: providers not loaded") and skipped.
    static void TlsLibraryInit();
    // Forgets the set-up; OpenSSL releases its own state when the process ends.
    static void TlsLibraryCleanup();

    // A new context for the mode and method selector, at least TLS 1.2 and
    // security level 2 whatever the configuration says; a client context
    // verifies the peer's certificate from the start (so it refuses every
    // certificate until trust is loaded) and reports a refused one on
    // standard error (ReportRefusedCertificate). Fails
    // without TLS ("openssl ctx error"), when one exists ("openssl ctx
    // already exists"), for a selector it cannot serve ("openssl bad method
    // <n>") and when OpenSSL fails ("new openssl ctx failure").
    [[nodiscard]] bool TlsCreateContext();
    // The context, or null with "need to create ctx".
    SSL_CTX* TlsContext();
    // The SSL object, or null with "need to create ssl".
    SSL* TlsSsl();
    // A new SSL object of the context on the socket.
    [[nodiscard]] bool TlsCreateSsl(SocketHandle socket);

    // Bytes read (> 0); else the failing SSL_read result (0 when the peer
    // ended the connection, in order or not) with "openssl SSL_read
    // failure=<n>,<e>-<error name>"; -1 for a missing buffer, size or SSL
    // object.
    int32_t TlsRead(void* buffer, int32_t size);
    // The whole block written (length), or -1.
    int32_t TlsWrite(const void* data, int32_t length);
    // Sends the close notification once, without waiting for the peer's
    // (the socket is closed next; a peer that never answers must not hold
    // the close). "SSL_shutdown failure" when it cannot be sent. True
    // without TLS, without an SSL object and when the handshake never
    // finished (nothing to shut down).
    [[nodiscard]] bool TlsShutdown();
    // TlsShutdown with SSL_shutdown replaced by call, so that a test can
    // stand in for any result.
    using ShutdownCall = int (*)(SSL*);
    [[nodiscard]] bool TlsShutdownWith(ShutdownCall call);
    // Free the SSL object (forgetting its socket) and the context; always true.
    bool TlsFreeSsl();
    bool TlsFreeContext();

    // The decoded built-in trust bundle: a PEM text in a block of newDwBuffer
    // with a NUL after its length bytes, or null with the reason in the
    // message area. The caller releases it with releaseBlock.
    [[nodiscard]] static char* TlsBuiltinBundle(int32_t* length, char* messageArea);
    // The name of an SSL_get_error code, in a process-wide text that the
    // next call overwrites: "SSL_ERROR_WANT_READ"; "SSL_ERROR_SSL(<code>
    // <text>)" for the earliest queued OpenSSL error (call it before the
    // queue is printed); "SSL_ERROR_SYSCALL(<errno>)"; "unknown ssl error".
    static const char* TlsErrorName(int32_t e);

  protected:
    // Raises the context's lowest protocol version to TLS 1.2 and its
    // security level to 2 where they are lower; false when OpenSSL refuses.
    [[nodiscard]] static bool RaiseContextFloor(SSL_CTX* made);
    // Clears the thread's OpenSSL error queue and errno before an SSL call:
    // SSL_get_error trusts them, and a leftover error would make a plain end
    // of data look like a library failure.
    static void StartSslCall();
    // Verification callback of client contexts: passes OpenSSL's verdict on
    // and, for a refused certificate, prints "openssl certificate verify
    // failure: <reason>, depth <n>, subject: <name>" on standard error.
    static int ReportRefusedCertificate(int verified, X509_STORE_CTX* store);
    // Whether a read or write (direction menuRead or menuWrite) can start:
    // "NULL data openssl <read> buffer", "openssl <read> need size" and
    // "NULL data openssl <read>" (no SSL object) when not.
    [[nodiscard]] bool CanTransfer(const void* bytes, int32_t size, WordPosition direction);
    // Composes "openssl <call> failure=<n>,<e>-<error name>" (", wsa=<code>"
    // after it when withSocketError) after reading the error state of the
    // failed call, and prints the OpenSSL error queue.
    void FailSslCall(const char* call, int32_t result, bool withSocketError);

    int32_t tlsMode;        // tlsModeNone, tlsModeServer or tlsModeClient
    char* serverHost;       // owned (newDwCopy); host name or dotted address; or null
    int32_t serverPort;     // port of the server; 0 until TlsSetServer
    int32_t methodSelector; // tlsMethodNegotiate (the program's only one), Ssl3 or Tls12
    SSL_CTX* context;       // owned; made by TlsCreateContext, freed by TlsFreeContext
    SSL* ssl;               // owned; made by TlsCreateSsl, freed by TlsFreeSsl
    SocketHandle sslSocket; // the socket the SSL object is on; 0 without one
};

class dwTcpOpensslClient : public dwTcpOpensslShared {
  public:
    dwTcpOpensslClient();
    // Frees the trusted-CA file name.
    ~dwTcpOpensslClient() override;

    // A PEM file whose certificates replace the built-in roots; the name is
    // kept without trailing blanks. Blank name: "openssl need catrust file
    // name".
    [[nodiscard]] bool TlsSetTrustFile(const char* name);
    // In client mode: a fresh context with its trust loaded. Other modes
    // succeed at once.
    [[nodiscard]] bool TlsPrepareClient();
    // The trust file or else the built-in roots, which the peer's chain must
    // verify against (verification is on from the context's creation).
    [[nodiscard]] bool TlsLoadTrust();
    [[nodiscard]] bool TlsLoadBuiltinTrust();
    // The roots of table as the trust (the built-in ones are
    // trustBundleBuiltin), each decoded only when verification asks for its
    // subject; table must outlive the context.
    [[nodiscard]] bool TlsLoadTrustTable(const TrustBundleTable* table);
    [[nodiscard]] bool TlsLoadTrustFile(const char* name);
    // The client handshake on the connected socket; then TlsShowPeer. The
    // stored server host is read here, so it names both the host the
    // certificate must be valid for and the server name sent (only for a
    // domain name). A context without loaded trust is refused: "openssl
    // SSL_connect need catrust". A failed handshake: "openssl SSL_connect
    // failure=<rc>,<e>-<error name>, wsa=<code>". After the handshake a
    // close without close notification reads as the end of the data (during
    // it, as a failure). Succeeds at once outside client mode.
    [[nodiscard]] bool TlsConnect(SocketHandle socket);
    // Trace lines "subject: <name>" and "issuer: <name>" of the server's
    // certificate; a server without one fails with "openssl no certificate".
    [[nodiscard]] bool TlsShowPeer();

  protected:
    // Whether the context's store holds any trusted certificate or the
    // lookup of a root table.
    [[nodiscard]] bool HasTrust();
    // Binds the SSL object to the stored server host: the certificate must
    // hold it as an IP-address entry (dotted address) or a DNS name (or
    // common name without DNS names), and a domain name is sent as the
    // server name.
    [[nodiscard]] bool BindServerHost();
    // The trace line "<label>: <name in one-line form>" (label lowered);
    // call names the OpenSSL call in the failure message.
    [[nodiscard]] bool ShowPeerName(const X509_NAME* name, const char* label, const char* call);

    char* trustFile; // owned (newDwCopy); PEM file replacing the built-in roots; or null
};

// The server role is not part of this program: its fields only.
class dwTcpOpensslServer : public dwTcpOpensslClient {
  public:
    dwTcpOpensslServer();
    // Frees the two file names.
    ~dwTcpOpensslServer() override;

  protected:
    int32_t serverFlag;    // 0; not used by the client
    char* certificateFile; // owned; certificate-chain file name; null
    char* privateKeyFile;  // owned; private-key file name; null
};
