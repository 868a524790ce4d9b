// Mapping of errno values and resolver results onto the socket error codes.

#include "platform/socket_errors.h"

#include <cerrno>
#include <netdb.h>

int32_t systemSocketError() {
    return errno;
}

void clearSystemSocketError() {
    errno = 0;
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
