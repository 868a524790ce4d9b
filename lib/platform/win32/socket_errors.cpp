// Windows Sockets report their failures with the codes the layers above
// speak already; only the run-time's errno values need mapping.

#include "platform/socket_errors.h"

#include <cerrno>
#include <winsock2.h>

namespace {

struct ErrnoCode {
    int32_t errnoValue;
    int32_t code;
};

// The run-time's errno values that carry a socket meaning.
constexpr ErrnoCode errnoCodes[] = {
    {EINTR, socketErrorInterrupted},                 //
    {EBADF, socketErrorBadDescriptor},               //
    {EACCES, socketErrorAccess},                     //
    {EPERM, socketErrorAccess},                      //
    {EFAULT, socketErrorFault},                      //
    {EINVAL, socketErrorInvalid},                    //
    {EMFILE, socketErrorTooManyOpen},                //
    {ENFILE, socketErrorTooManyOpen},                //
    {EAGAIN, socketErrorWouldBlock},                 //
    {EWOULDBLOCK, socketErrorWouldBlock},            //
    {EALREADY, socketErrorAlready},                  //
    {EINPROGRESS, socketErrorAlready},               //
    {ENOTSOCK, socketErrorNotSocket},                //
    {EMSGSIZE, socketErrorMessageSize},              //
    {ENOPROTOOPT, socketErrorNoProtocolOption},      //
    {EOPNOTSUPP, socketErrorNotSupported},           //
    {EAFNOSUPPORT, socketErrorFamily},               //
    {EADDRINUSE, socketErrorAddressInUse},           //
    {EADDRNOTAVAIL, socketErrorAddressNotAvailable}, //
    {ENETDOWN, socketErrorNetworkDown},              //
    {ENETUNREACH, socketErrorNetworkUnreachable},    //
    {ENETRESET, socketErrorNetworkReset},            //
    {ECONNABORTED, socketErrorConnectionAborted},    //
    {ECONNRESET, socketErrorConnectionReset},        //
    {EPIPE, socketErrorConnectionReset},             //
    {ENOBUFS, socketErrorNoBuffers},                 //
    {ENOMEM, socketErrorNoBuffers},                  //
    {EISCONN, socketErrorIsConnected},               //
    {ENOTCONN, socketErrorNotConnected},             //
    {ETIMEDOUT, socketErrorTimedOut},                //
    {ECONNREFUSED, socketErrorConnectionRefused},    //
    {ENAMETOOLONG, socketErrorNameTooLong},          //
    {EHOSTUNREACH, socketErrorHostUnreachable},      //
};

} // namespace

int32_t systemSocketError() {
    return WSAGetLastError();
}

void clearSystemSocketError() {
    WSASetLastError(0);
}

int32_t socketErrorFromErrno(int32_t errnoValue) {
    for (const ErrnoCode& entry : errnoCodes) {
        if (entry.errnoValue == errnoValue) {
            return entry.code;
        }
    }
    return errnoValue;
}

// The resolver gives Windows Sockets codes already (11001 for an unknown
// name); 0 stays success.
int32_t socketErrorFromResolver(int32_t resolverResult, int32_t errnoValue) {
    (void)errnoValue;
    return resolverResult;
}
