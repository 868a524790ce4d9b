#pragma once
// Socket error codes. The network layers above report failures with the
// numbers of the classic Windows Sockets interface (a refused connection is
// 10061 everywhere), so the system's errno values and resolver results are
// mapped onto those numbers here, once.
//
// Every socket and resolver call of this folder that fails records its code
// for socketLastError(); a call that succeeds leaves the last code alone.

#include <cstdint>

// Codes that the layers above name; position comments give the errno or
// resolver result each one comes from.
inline constexpr int32_t socketErrorInterrupted = 10004;      // EINTR
inline constexpr int32_t socketErrorBadDescriptor = 10009;    // EBADF
inline constexpr int32_t socketErrorAccess = 10013;           // EACCES, EPERM
inline constexpr int32_t socketErrorFault = 10014;            // EFAULT
inline constexpr int32_t socketErrorInvalid = 10022;          // EINVAL
inline constexpr int32_t socketErrorTooManyOpen = 10024;      // EMFILE, ENFILE
inline constexpr int32_t socketErrorWouldBlock = 10035;       // EAGAIN, EWOULDBLOCK
inline constexpr int32_t socketErrorInProgress = 10036;       // Windows only: a blocking call runs
inline constexpr int32_t socketErrorAlready = 10037;          // EALREADY, EINPROGRESS
inline constexpr int32_t socketErrorNotSocket = 10038;        // ENOTSOCK
inline constexpr int32_t socketErrorMessageSize = 10040;      // EMSGSIZE
inline constexpr int32_t socketErrorProtocolType = 10041;     // EPROTOTYPE
inline constexpr int32_t socketErrorNoProtocolOption = 10042; // ENOPROTOOPT
inline constexpr int32_t socketErrorNotSupported = 10045;     // EOPNOTSUPP
inline constexpr int32_t socketErrorFamily = 10047;           // EAFNOSUPPORT, EAI_FAMILY
inline constexpr int32_t socketErrorAddressInUse = 10048;     // EADDRINUSE
inline constexpr int32_t socketErrorAddressNotAvailable = 10049; // EADDRNOTAVAIL
inline constexpr int32_t socketErrorNetworkDown = 10050;         // ENETDOWN
inline constexpr int32_t socketErrorNetworkUnreachable = 10051;  // ENETUNREACH
inline constexpr int32_t socketErrorNetworkReset = 10052;        // ENETRESET
inline constexpr int32_t socketErrorConnectionAborted = 10053;   // ECONNABORTED
inline constexpr int32_t socketErrorConnectionReset = 10054;     // ECONNRESET, EPIPE
inline constexpr int32_t socketErrorNoBuffers = 10055;           // ENOBUFS, ENOMEM, EAI_MEMORY
inline constexpr int32_t socketErrorIsConnected = 10056;         // EISCONN
inline constexpr int32_t socketErrorNotConnected = 10057;        // ENOTCONN
inline constexpr int32_t socketErrorShutdown = 10058;            // ESHUTDOWN
inline constexpr int32_t socketErrorTimedOut = 10060;            // ETIMEDOUT
inline constexpr int32_t socketErrorConnectionRefused = 10061;   // ECONNREFUSED
inline constexpr int32_t socketErrorNameTooLong = 10063;         // ENAMETOOLONG
inline constexpr int32_t socketErrorHostDown = 10064;            // EHOSTDOWN
inline constexpr int32_t socketErrorHostUnreachable = 10065;     // EHOSTUNREACH
inline constexpr int32_t socketErrorVersionNotSupported = 10092; // start-up: version too low
inline constexpr int32_t socketErrorNotStarted = 10093;          // no start-up yet
inline constexpr int32_t socketErrorHostNotFound = 11001;        // EAI_NONAME
inline constexpr int32_t socketErrorTryAgain = 11002;            // EAI_AGAIN
inline constexpr int32_t socketErrorNoRecovery = 11003; // EAI_FAIL, other resolver failures
inline constexpr int32_t socketErrorNoData = 11004;     // EAI_NODATA, EAI_ADDRFAMILY

// The code of the last failing socket or resolver call of this thread; 0
// before any failure.
int32_t socketLastError();
// Sets the last code, as a failing call does.
void setSocketLastError(int32_t code);

// The system's own error value of the last socket call of this thread,
// whoever made it (the TLS library makes its own calls on the socket), as
// socketTransferError takes it: errno, or on Windows the sockets' own code;
// and the clearing of it before such a call.
int32_t systemSocketError();
void clearSystemSocketError();

// The code for an errno value; values without a socket meaning pass through.
int32_t socketErrorFromErrno(int32_t errnoValue);
// The code for a resolver result; errnoValue is used for a system failure.
int32_t socketErrorFromResolver(int32_t resolverResult, int32_t errnoValue);
