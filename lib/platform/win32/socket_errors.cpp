// Windows Sockets report their failures with the codes the layers above
// speak already; the run-time's errno values are mapped by the table both
// sides share (common/errno_socket_codes.cpp).

#include "platform/socket_errors.h"

#include <winsock2.h>

int32_t systemSocketError() {
    return WSAGetLastError();
}

void clearSystemSocketError() {
    WSASetLastError(0);
}

// The resolver gives Windows Sockets codes already (11001 for an unknown
// name); 0 stays success.
int32_t socketErrorFromResolver(int32_t resolverResult, int32_t errnoValue) {
    (void)errnoValue;
    return resolverResult;
}
