#pragma once

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace strovane::bench {

// Each iteration frees what the last one read. Left to itself, glibc hands that memory back to
// the kernel between iterations and the next one page-faults it in again, by a pattern that
// shifts with every change of allocations (from 100 to 550 us for one same check). Benchmarks
// measure the code, so the memory stays with the process.
inline void keepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

// main() of a benchmark program: Google Benchmark's, with the freed memory kept.
inline int runBenchmarks(int argc, char** argv) {
    keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace strovane::bench
