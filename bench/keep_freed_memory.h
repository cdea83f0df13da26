#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace strovane::bench {

// Each iteration frees what the last one read. Left to itself, glibc hands that memory back to
// the kernel between iterations and the next one page-faults it in again, by a pattern that
// shifts with every change of allocations (from 100 to 550 us for one same check). Benchmarks
// measure the code, so the memory stays with the process. Call first thing in main.
inline void keepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

} // namespace strovane::bench
