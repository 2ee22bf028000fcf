// Heap allocations made by the benchmark program so far (every operator new is counted).
#pragma once
#include <cstdio>

namespace bench {
long AllocationCount();
// While `out` is set, each allocation writes a line there: its size, then the return addresses of
// its call stack as offsets into the program (for addr2line -C -f -i -e <program>); nullptr stops.
// Natively only: elsewhere it does nothing.
void TraceAllocations(std::FILE* out);
}
