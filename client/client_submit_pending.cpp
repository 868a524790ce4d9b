#include "client.h"

#include "text/message.h"

// Built while the library has no HTTP client yet: every request is refused
// locally, after the request has been composed and shown.
bool jtClient::Submit() {
    composeMessage(message, {"dwTcpHttp", phraseNotAvailable});
    return false;
}
