#include "net/tcp_openssl_allocation_routing.h"

#ifdef DW_ALLOC_FAILURE

#include "text/heap_block.h"

#include <openssl/crypto.h>

#include <cstdlib>

namespace {

// The three functions keep OpenSSL's own contract: a size of 0 gives null;
// a reallocation of null is an allocation and one to 0 bytes a release; a
// refused reallocation leaves the block as it was.
void* refusableMalloc(size_t size, const char* /*file*/, int /*line*/) {
    if (size == 0 || allocationRefused(AllocationOrigin::foreign)) {
        return nullptr;
    }
    return std::malloc(size);
}

void* refusableRealloc(void* block, size_t size, const char* file, int line) {
    if (block == nullptr) {
        return refusableMalloc(size, file, line);
    }
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    if (allocationRefused(AllocationOrigin::foreign)) {
        return nullptr;
    }
    return std::realloc(block, size);
}

void plainFree(void* block, const char* /*file*/, int /*line*/) {
    std::free(block);
}

} // namespace

bool routeTlsAllocations() {
    static const bool routed =
        CRYPTO_set_mem_functions(refusableMalloc, refusableRealloc, plainFree) == 1;
    return routed;
}

#else

bool routeTlsAllocations() {
    return false;
}

#endif
