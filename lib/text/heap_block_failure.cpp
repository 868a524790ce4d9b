// Allocation-failure injection of the torture build (DW_ALLOC_FAILURE on).
// Read from the environment at the first allocation: DW_ALLOC_FAIL_AT=N makes
// the Nth allocation of the library fail, and DW_ALLOC_FAIL_FOREIGN_AT=N the
// Nth foreign one (OpenSSL's), that one only; 0 fails none. The two are
// counted apart: OpenSSL's count depends on its version, on the peer and on
// how the data arrives, and must not move the numbers of the library's own
// allocations made after it. With either variable set, both counts are
// written on standard error at exit ("allocations: 59", "foreign
// allocations: 13232"), so that a test knows how many failure points a run
// has.

#include "text/heap_block.h"

#ifdef DW_ALLOC_FAILURE

#include "text/numbers.h"

#include <cstdio>
#include <cstdlib>

namespace {

// One sequence of counted allocations.
struct AllocationCount {
    int64_t failAt; // the allocation that fails; 0: none
    int64_t made;   // allocations asked for so far
};

bool settled = false;  // the variables have been read
bool counting = false; // one of them is set
AllocationCount library{0, 0};
AllocationCount foreign{0, 0};

void reportAllocations() {
    (void)std::fprintf(stderr, "allocations: %lld\n", static_cast<long long>(library.made));
    (void)std::fprintf(stderr, "foreign allocations: %lld\n", static_cast<long long>(foreign.made));
}

// True when the variable is set; its number then goes into failAt.
bool readFailurePoint(const char* name, AllocationCount& count) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return false;
    }
    count.failAt = parseLong(value);
    return true;
}

void settle() {
    settled = true;
    const bool libraryPoint = readFailurePoint("DW_ALLOC_FAIL_AT", library);
    const bool foreignPoint = readFailurePoint("DW_ALLOC_FAIL_FOREIGN_AT", foreign);
    counting = libraryPoint || foreignPoint;
    if (counting) {
        (void)std::atexit(reportAllocations);
    }
}

} // namespace

bool allocationRefused(AllocationOrigin origin) {
    if (!settled) {
        settle();
    }
    if (!counting) {
        return false;
    }
    AllocationCount& count = origin == AllocationOrigin::foreign ? foreign : library;
    count.made += 1;
    return count.made == count.failAt;
}

#endif
