// Names and address literals through the system resolver. Both sides offer
// the same resolver interface, so the look-up and the walk over its answer
// are written once; only the failure codes are mapped per side
// (platform/socket_errors.h).

#include "platform/host_names.h"

#include "platform/common/system_address.h"
#include "platform/socket_errors.h"
#include "platform/sockets.h"

int32_t resolveAddresses(const char* name, bool numericOnly, AddressList* list) {
    if (!socketsStarted()) {
        setSocketLastError(socketErrorNotStarted);
        return -1;
    }
    if (name == nullptr || list == nullptr) {
        setSocketLastError(socketErrorFault);
        return -1;
    }
    list->count = 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(name, nullptr, &hints, &found);
    if (result != 0) {
        setSocketLastError(socketErrorFromResolver(result, systemSocketError()));
        return -1;
    }
    // In the resolver's order, which is the system's preference; an entry
    // of another family is passed over.
    for (const addrinfo* entry = found; entry != nullptr && list->count < addressListCapacity;
         entry = entry->ai_next) {
        if (fromSystemAddress(entry->ai_addr, &list->entries[list->count])) {
            list->count += 1;
        }
    }
    freeaddrinfo(found);
    return list->count;
}
