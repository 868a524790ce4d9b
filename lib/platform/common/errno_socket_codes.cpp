// The socket codes of errno values, one table for both sides: the Windows
// run-time has errno values with socket meanings too, under the same names.

#include "platform/socket_errors.h"

#include <cerrno>

namespace {

struct ErrnoCode {
    int32_t errnoValue;
    int32_t code;
};

constexpr ErrnoCode errnoCodes[] = {
    {EINTR, socketErrorInterrupted},   // 0
    {EBADF, socketErrorBadDescriptor}, //
    {EACCES, socketErrorAccess},       //
    {EPERM, socketErrorAccess},        //
    {EFAULT, socketErrorFault},        //
    {EINVAL, socketErrorInvalid},      // 5
    {EMFILE, socketErrorTooManyOpen},  //
    {ENFILE, socketErrorTooManyOpen},  //
    {EAGAIN, socketErrorWouldBlock},   //
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, socketErrorWouldBlock}, // a value of its own on Windows only
#endif
    {EALREADY, socketErrorAlready},                  //
    {EINPROGRESS, socketErrorAlready},               // 10
    {ENOTSOCK, socketErrorNotSocket},                //
    {EMSGSIZE, socketErrorMessageSize},              //
    {EPROTOTYPE, socketErrorProtocolType},           //
    {ENOPROTOOPT, socketErrorNoProtocolOption},      //
    {EOPNOTSUPP, socketErrorNotSupported},           // 15
    {EAFNOSUPPORT, socketErrorFamily},               //
    {EADDRINUSE, socketErrorAddressInUse},           //
    {EADDRNOTAVAIL, socketErrorAddressNotAvailable}, //
    {ENETDOWN, socketErrorNetworkDown},              //
    {ENETUNREACH, socketErrorNetworkUnreachable},    // 20
    {ENETRESET, socketErrorNetworkReset},            //
    {ECONNABORTED, socketErrorConnectionAborted},    //
    {ECONNRESET, socketErrorConnectionReset},        //
    {EPIPE, socketErrorConnectionReset},             // writing after the peer went away
    {ENOBUFS, socketErrorNoBuffers},                 // 25
    {ENOMEM, socketErrorNoBuffers},                  //
    {EISCONN, socketErrorIsConnected},               //
    {ENOTCONN, socketErrorNotConnected},             //
#ifdef ESHUTDOWN
    {ESHUTDOWN, socketErrorShutdown}, // POSIX only
#endif
    {ETIMEDOUT, socketErrorTimedOut},             // 30
    {ECONNREFUSED, socketErrorConnectionRefused}, //
    {ENAMETOOLONG, socketErrorNameTooLong},       //
#ifdef EHOSTDOWN
    {EHOSTDOWN, socketErrorHostDown}, // POSIX only
#endif
    {EHOSTUNREACH, socketErrorHostUnreachable}, //
};

} // namespace

int32_t socketErrorFromErrno(int32_t errnoValue) {
    for (const ErrnoCode& entry : errnoCodes) {
        if (entry.errnoValue == errnoValue) {
            return entry.code;
        }
    }
    return errnoValue;
}
