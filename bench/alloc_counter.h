// Heap allocations made by the benchmark program so far (every operator new is counted).
#pragma once

namespace bench {
long AllocationCount();
}
