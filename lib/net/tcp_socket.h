#pragma once
// Socket layers of the TCP class tower: the TCP connection of one object.
//
//   dwTcpData     names, addresses and time-outs of the connection
//   dwTcpSocket   the operations: resolve, open, connect (with the TLS
//                 handshake in TLS client mode), read, write, close
//   dwTcpSocketAuto  stops the socket layer when the process ends
//
// One connection, as the client layer drives it:
//   SocketOpen(server, &handle, port)  SetIp resolves the server anew
//   SocketConnectEach(&handle, &connected, port, &timedOut)
//                                      each address in turn until one answers
//   SocketWrite(...) once, SocketRead(...) until the reply is complete
//   SocketDisconnected(&connected), SocketClose(&handle, true)
// The socket handle belongs to the caller; 0 means no socket. Whenever the
// TLS mode is not 0 reads and writes go through the TLS layer.
//
// Failures: false with a message in the tower's message area. Connect,
// write and close show their failure as a forced red line; a read shows it
// as "info:" (the peer closed, only when verbose) or "error:".
//
// Operations on process-wide state are static and write into the message
// area they are given (null: the message is dropped).

#include "net/tcp_openssl.h"
#include "net/tcp_words.h"
#include "platform/host_names.h"
#include "platform/network_address.h"
#include "platform/sockets.h"

#include <atomic>
#include <cstdint>

static_assert(std::atomic<int32_t>::is_always_lock_free,
              "the shutting-down flag is read inside a signal handler");

// Capacities of the name and address texts, in characters. An address
// text holds either family: "192.0.2.7", "2001:db8::7", "fe80::1%eth0".
inline constexpr int32_t hostNameCapacity = 255;
inline constexpr int32_t addressTextCapacity = addressTextSize - 1;

class dwTcpData : public dwTcpOpensslServer {
  public:
    dwTcpData();
    ~dwTcpData() override;

    // Time-out for connecting: a connect with one set switches the socket
    // to non-blocking and gives up after seconds * 1000 + milliseconds.
    // Both 0 (the default): a plain blocking connect.
    void SetConnectTimeout(int32_t seconds, int32_t milliseconds);
    // Receive and send time-outs in milliseconds for sockets opened from now
    // on; 0 (the default): none.
    void SetReceiveTimeout(int32_t milliseconds) { receiveTimeout = milliseconds; }
    void SetSendTimeout(int32_t milliseconds) { sendTimeout = milliseconds; }

    // Filled by SocketConnect: this computer's name and address text. The
    // address is looked up at the connect only when its trace line is shown,
    // otherwise when first asked for: most runs never need it, and the
    // look-up may go as far as a name server.
    const char* LocalHost() const { return localHostName; }
    const char* LocalAddress();
    // Filled by SetIp: the server name without scheme and the text of the
    // address connected to (or tried last), without brackets.
    const char* RemoteHost() const { return remoteHostName; }
    const char* RemoteAddress() const { return remoteAddressText; }

  protected:
    int32_t connectSeconds;                   // connect time-out; 0 at construction
    int32_t connectMilliseconds;              // added to it; both 0: blocking connect
    int32_t receiveTimeout;                   // milliseconds; 0: not set
    int32_t sendTimeout;                      // milliseconds; 0: not set
    char localHostName[hostNameCapacity + 1]; // bounded; blank until connected
    char localAddressText[addressTextCapacity + 1];  // bounded address text; blank until connected
    bool localAddressOwed;                           // connected, address not looked up yet
    char remoteHostName[hostNameCapacity + 1];       // bounded; the server name, scheme removed
    char remoteAddressText[addressTextCapacity + 1]; // bounded, text of remoteAddress
    int32_t listenBacklog;                           // 128; server role only
};

class dwTcpSocket : public dwTcpData {
  public:
    dwTcpSocket();
    ~dwTcpSocket() override;

    // Starts the socket layer once per process, asking for version 1.1.
    // "WSAStartup failure: <code>"; a layer that grants another version
    // fails once with "Winsock version not supported <version>" and later
    // calls succeed.
    [[nodiscard]] static bool SocketStartup(char* messageArea);
    // The TLS library clean-up, then the socket layer's, when started.
    static void SocketCleanup();
    // This computer's name, looked up once per process; with addressText (a
    // bounded text of addressTextCapacity) its address as well. Null when
    // the name is blank ("gethostname failure" when the lookup failed).
    static const char* LocalHostName(char* messageArea, char* addressText);
    // The local address of the last successful SocketConnect of the
    // process, looked up when first asked for.
    static const char* LastLocalAddress();

    // *isDomain: the name, scheme removed, is not an address literal (plain
    // dotted decimal IPv4, or IPv6). A refused numeric form ("127.1") is
    // not a domain either: SetIp refuses it.
    [[nodiscard]] bool IsDomain(const char* name, bool* isDomain);
    // The name without a leading "http://" or "https://" (exact case) into
    // out, a bounded text of 255 characters, terminated.
    [[nodiscard]] static bool StripScheme(const char* name, char* out, char* messageArea);
    // The address of the name, scheme removed, as text into out (a bounded
    // text of addressTextCapacity): its first IPv4 address, or its first IPv6
    // address when it has none; *resolved set on success. A name that does
    // not exist: "server not found: <name>".
    [[nodiscard]] static bool sSocketDns(const char* name, char* out, char* messageArea,
                                         bool* resolved);
    // The remote host and its addresses from the server name: a literal
    // (IPv4 read as decimal, IPv6 with or without brackets and zone) is the
    // one address; a name is resolved to its addresses of both families in
    // the resolver's order and shows "dns remote" with "<first>=<name>". A
    // numeric form that is not plain dotted decimal ("127.1", "0x7f.0.0.1")
    // or a malformed IPv6 text fails with "bad address <text>".
    [[nodiscard]] bool SetIp(const char* serverName);
    // A new socket in *handle, with the time-outs and no-delay applied; an
    // open handle (not 0) succeeds at once. A failure frees the TLS objects
    // prepared for the connection, as the close of an open socket would.
    [[nodiscard]] bool SocketOpen(const char* serverName, SocketHandle* handle, int32_t port);
    // Connects the socket to the current remote address and port, then runs
    // the TLS handshake. A refused connection: "socket connect refused, is
    // server running? [10061] to <address>:<port>", an IPv6 address in
    // brackets. *timedOut tells whether a time-out connect gave up. A set
    // *connected succeeds at once.
    [[nodiscard]] bool SocketConnect(SocketHandle handle, bool* connected, int32_t port,
                                     bool* timedOut);
    // SocketConnect, and when the TCP connect fails (refused, unreachable,
    // timed out) while SetIp found further addresses: the socket is closed,
    // a new one for the next address is put in *handle and connected, each
    // attempt with the whole connect time-out. A failed TLS handshake ends
    // the attempts. When every address failed after more than one attempt,
    // the last failure's message ends with ", <n> addresses tried".
    [[nodiscard]] bool SocketConnectEach(SocketHandle* handle, bool* connected, int32_t port,
                                         bool* timedOut);
    // One read of at most size bytes; *count receives how many. The peer's
    // orderly close fails with "disconnect by <peer>" and *disconnected set.
    [[nodiscard]] bool SocketRead(SocketHandle handle, char* buffer, int32_t size,
                                  bool* disconnected, int32_t* count, const char* peer);
    // Writes the whole block, length 0 meaning the text length of data;
    // *count receives the bytes written, also when a later part failed.
    [[nodiscard]] bool SocketWrite(SocketHandle handle, const char* data, int32_t length,
                                   const char* peer, int32_t* count);
    // Clears *connected; always true.
    bool SocketDisconnected(bool* connected);
    // Sets *handle to 0 and closes the socket: with closeTlsFirst the TLS
    // close first (the socket is closed also when that fails), then the TLS
    // objects are freed. A handle of 0 only frees the TLS objects. With the shutting-down flag set
    // (the interrupt path) only the descriptor is shut and closed: no TLS, no trace line, nothing
    // that is unsafe inside a signal handler.
    [[nodiscard]] virtual bool SocketClose(SocketHandle* handle, bool closeTlsFirst);
    // Blocking on or off: "WinSetBlocking = <0|1> failure".
    [[nodiscard]] bool WinSetBlocking(SocketHandle handle, bool blocking);
    // "server not found[: <name>]" in place of the message for a host that
    // does not exist; else " wsaErr: <code>" appended.
    static void WsaErrorDetail(char* messageArea, const char* name);
    // Appends " wsaErr: <code>"; safe inside a signal handler.
    static void AppendSocketErrorCode(char* messageArea, int32_t code);
    // Appends the text of the code and " [<code>]" (none for a reset); a
    // negative code means the last socket error.
    static void WinsockErrorText(char* messageArea, int32_t code);

    // How many addresses SetIp found for the server; SocketConnectEach tries
    // them in this order.
    int32_t RemoteAddressCount() const { return remoteAddresses.count; }

    // Sockets opened from now on send small writes at once.
    void SetNoDelay(bool flag) { noDelay = flag ? 1 : 0; }
    // Set by the interrupt callback of the client layer before it closes.
    // While it is set a failed read or write is that close's doing: it shows
    // no line and composes no message of its own, so the interrupt's line is
    // all the user sees.
    void SetShuttingDown(bool flag) { shuttingDown.store(flag ? 1 : 0); }
    bool ShuttingDown() const { return shuttingDown.load() != 0; }

  protected:
    // SocketConnect over one address, or with nextAddresses over the further
    // ones as well (SocketConnectEach).
    [[nodiscard]] bool ConnectAttempts(SocketHandle* handle, bool nextAddresses, bool* connected,
                                       int32_t port, bool* timedOut);
    // The steps of SocketConnect up to the connected flag: TCP connect, TLS
    // handshake, local names. tcpConnectFailed tells whether it was the TCP
    // connect that failed.
    [[nodiscard]] bool ConnectAndIdentify(SocketHandle handle, int32_t port, bool* timedOut);
    // Closes *handle and puts in its place a new socket for the next remote
    // address; false (with the message) when it cannot be opened.
    [[nodiscard]] bool ReopenForNextAddress(SocketHandle* handle, int32_t port);
    // A new socket for the current remote address with the time-outs and
    // no-delay applied, its creation shown; invalidSocket with the message.
    [[nodiscard]] SocketHandle OpenConfiguredSocket(const char* serverName, int32_t port);
    // Makes entry index of the address list the remote address and its text.
    void SelectRemoteAddress(int32_t index);
    // The address list of a literal or a name; *resolved for a name.
    [[nodiscard]] bool ResolveRemote(const char* host, bool* resolved);
    // The addresses of a name into the list: "server not found: <name>" and
    // the other resolver failures of sSocketDns.
    [[nodiscard]] bool ResolveName(const char* name);
    // TlsConnect; a handshake whose time-out expired sets *timedOut and
    // says "timed out".
    [[nodiscard]] bool Handshake(SocketHandle handle, int32_t port, bool* timedOut);
    // The time-out connect: non-blocking connect attempts until connected,
    // refused or the limit passed; blocking again when connected.
    [[nodiscard]] bool ConnectWithTimeout(SocketHandle handle, int32_t port, bool* timedOut);
    void ShowDnsLine(TcpWordPosition side, const char* left, const char* right);
    // "to <remote address>:<port>" after the message, "[...]" around IPv6.
    void AppendRemoteEndpoint(int32_t port);
    [[nodiscard]] bool ReadOnce(SocketHandle handle, char* buffer, int32_t size, bool* peerClosed,
                                int32_t* count, const char* peer);
    void DescribeReadError(const char* peer);
    // Shows a failed read: "info" for the peer's close, else "error".
    void ReportReadFailure(bool peerClosed);
    [[nodiscard]] bool WriteAll(SocketHandle handle, const char* data, int32_t length,
                                const char* peer, int32_t* count);
    void ShowSending(SocketHandle handle, int32_t length, const char* peer);
    // TlsFreeSsl and TlsFreeContext: a context made by TlsPrepareClient for
    // a connection that failed would refuse the next preparation.
    void ForgetTlsObjects();
    // The signal-safe close of the interrupt path.
    [[nodiscard]] bool CloseOnInterrupt(SocketHandle socket);
    void DescribeCloseError();

    int32_t bound;                     // server role only; 0
    int32_t listening;                 // server role only; 0
    std::atomic<int32_t> shuttingDown; // 0; set by the interrupt callback, read by SocketClose
    int32_t incomingClients;           // server role only; 0
    NetworkAddress remoteAddress;      // either family; set by SetIp; no family before
    int32_t noDelay;                   // 0; when set SocketOpen sets TCP_NODELAY
    AddressList remoteAddresses;       // all of the server's addresses, from SetIp
    int32_t remoteIndex;               // the entry remoteAddress holds
    char remoteZone[addressTextSize];  // "%eth0" of a zoned literal, else empty; not bounded
    bool tcpConnectFailed;             // the last ConnectAndIdentify failed in the TCP connect
};

// Holds the socket layer for the process: its destructor runs SocketCleanup.
// The library keeps one static instance, so the layer is stopped when the
// process ends normally.
class dwTcpSocketAuto {
  public:
    dwTcpSocketAuto() = default;
    virtual ~dwTcpSocketAuto();
    dwTcpSocketAuto(const dwTcpSocketAuto&) = delete;
    dwTcpSocketAuto& operator=(const dwTcpSocketAuto&) = delete;
};
