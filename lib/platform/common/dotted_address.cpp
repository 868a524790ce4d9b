// The dotted text of an IPv4 address, the same on every system.

#include "platform/host_names.h"

#include <cstdio>

void formatDottedAddress(uint32_t address, char* target) {
    if (target == nullptr) {
        return;
    }
    const unsigned char* part = reinterpret_cast<const unsigned char*>(&address);
    (void)std::snprintf(target, dottedAddressSize, "%u.%u.%u.%u", unsigned{part[0]}, unsigned{part[1]},
                  unsigned{part[2]}, unsigned{part[3]});
}
