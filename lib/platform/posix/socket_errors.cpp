// Mapping of errno values and resolver results onto the socket error codes.

#include "platform/socket_errors.h"

#include <cerrno>
#include <netdb.h>

namespace {

struct ErrnoCode {
    int32_t errnoValue;
    int32_t code;
};

// EWOULDBLOCK equals EAGAIN on Linux, so only EAGAIN is listed.
constexpr ErrnoCode errnoCodes[] = {
    {EINTR, socketErrorInterrupted},                 // 0
    {EBADF, socketErrorBadDescriptor},               //
    {EACCES, socketErrorAccess},                     //
    {EPERM, socketErrorAccess},                      //
    {EFAULT, socketErrorFault},                      //
    {EINVAL, socketErrorInvalid},                    // 5
    {EMFILE, socketErrorTooManyOpen},                //
    {ENFILE, socketErrorTooManyOpen},                //
    {EAGAIN, socketErrorWouldBlock},                 //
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
    {ESHUTDOWN, socketErrorShutdown},                //
    {ETIMEDOUT, socketErrorTimedOut},                //
    {ECONNREFUSED, socketErrorConnectionRefused},    // 30
    {ENAMETOOLONG, socketErrorNameTooLong},          //
    {EHOSTDOWN, socketErrorHostDown},                //
    {EHOSTUNREACH, socketErrorHostUnreachable},      //
};

} // namespace

int32_t systemSocketError() {
    return errno;
}

void clearSystemSocketError() {
    errno = 0;
}

int32_t socketErrorFromErrno(int32_t errnoValue) {
    for (const ErrnoCode& entry : errnoCodes) {
        if (entry.errnoValue == errnoValue) {
            return entry.code;
        }
    }
    return errnoValue;
}

int32_t socketErrorFromResolver(int32_t resolverResult, int32_t errnoValue) {
    switch (resolverResult) {
    case 0:
        return 0;
    case EAI_NONAME:
        return socketErrorHostNotFound;
    case EAI_AGAIN:
        return socketErrorTryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return socketErrorNoData;
    case EAI_FAMILY:
        return socketErrorFamily;
    case EAI_MEMORY:
        return socketErrorNoBuffers;
    case EAI_SYSTEM:
        return socketErrorFromErrno(errnoValue);
    default:
        return socketErrorNoRecovery;
    }
}
