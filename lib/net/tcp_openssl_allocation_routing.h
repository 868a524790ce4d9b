#pragma once
// OpenSSL's own allocations in the torture build (DW_ALLOC_FAILURE): routed
// through allocationRefused (text/heap_block.h) as foreign allocations, so
// that DW_ALLOC_FAIL_FOREIGN_AT can fail them too. Elsewhere nothing is
// routed.

// Installs the routing when OpenSSL has not allocated anything yet (it
// refuses new functions after its first allocation); true when OpenSSL's
// allocations now go through the count. Call it before any other OpenSSL
// call of the process. Outside the torture build: false, nothing done.
bool routeTlsAllocations();
