// The start-up bookkeeping of the socket layer, kept once for both sides.

#include "platform/common/sockets_bookkeeping.h"

#include "platform/socket_errors.h"
#include "platform/sockets.h"

namespace {

int32_t openStartups = 0;                   // start-ups not yet cleaned up
uint16_t highestVersion = socketsVersion22; // what a start-up grants at most

} // namespace

int32_t socketsVersionRank(uint16_t version) {
    return (version & 0xFF) * 256 + (version >> 8);
}

uint16_t socketsHighestOffered() {
    return highestVersion;
}

uint16_t socketsGrantedVersion(uint16_t requested, uint16_t highest) {
    return socketsVersionRank(requested) > socketsVersionRank(highest) ? highest : requested;
}

void noteSocketsStartup() {
    openStartups += 1;
}

bool noteSocketsCleanup() {
    if (openStartups == 0) {
        setSocketLastError(socketErrorNotStarted);
        return false;
    }
    openStartups -= 1;
    return true;
}

bool socketsStarted() {
    return openStartups > 0;
}

void setSocketsHighestVersion(uint16_t version) {
    highestVersion = version;
}
