// Allocation-failure injection of the torture build (DW_ALLOC_FAILURE on).
// DW_ALLOC_FAIL_AT=N in the environment, read at the first allocation,
// makes the Nth allocation of the process fail, that one only; 0 fails none.
// With the variable set, the number of allocations made is written on
// standard error at exit ("allocations: 37"), so that a test knows how many
// failure points a run has.

#include "text/heap_block.h"

#ifdef DW_ALLOC_FAILURE

#include "text/numbers.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool settled = false;    // the variable has been read
bool counting = false;   // the variable is set
int64_t failAt = 0;      // the allocation that fails; 0: none
int64_t allocations = 0; // allocations asked for so far

void reportAllocations() {
    std::fprintf(stderr, "allocations: %lld\n", static_cast<long long>(allocations));
}

void settle() {
    settled = true;
    const char* value = std::getenv("DW_ALLOC_FAIL_AT");
    if (value == nullptr) {
        return;
    }
    counting = true;
    failAt = parseLong(value);
    (void)std::atexit(reportAllocations);
}

} // namespace

bool allocationRefused() {
    if (!settled) {
        settle();
    }
    if (!counting) {
        return false;
    }
    allocations += 1;
    return allocations == failAt;
}

#endif
