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
    {ENOPROTOOPT, socketErrorNoProtocolOption},      //
    {EOPNOTSUPP, socketErrorNotSupported},           //
    {EAFNOSUPPORT, socketErrorFamily},               // 15
    {EADDRINUSE, socketErrorAddressInUse},           //
    {EADDRNOTAVAIL, socketErrorAddressNotAvailable}, //
    {ENETDOWN, socketErrorNetworkDown},              //
    {ENETUNREACH, socketErrorNetworkUnreachable},    //
    {ENETRESET, socketErrorNetworkReset},            // 20
    {ECONNABORTED, socketErrorConnectionAborted},    //
    {ECONNRESET, socketErrorConnectionReset},        //
    {EPIPE, socketErrorConnectionReset},             // writing after the peer went away
    {ENOBUFS, socketErrorNoBuffers},                 //
    {ENOMEM, socketErrorNoBuffers},                  // 25
    {EISCONN, socketErrorIsConnected},               //
    {ENOTCONN, socketErrorNotConnected},             //
#ifdef ESHUTDOWN
    {ESHUTDOWN, socketErrorShutdown}, // POSIX only
#endif
    {ETIMEDOUT, socketErrorTimedOut},             //
    {ECONNREFUSED, socketErrorConnectionRefused}, // 30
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
