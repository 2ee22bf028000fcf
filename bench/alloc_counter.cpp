// Replaces global operator new for the whole benchmark program, so allocations made anywhere in
// a measured frame are counted.
#include "alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <execinfo.h>
extern "C" char __executable_start;  // where the program is loaded, for offsets addr2line reads
#define RECESS_ALLOC_TRACE 1
#endif

namespace {
long gAllocations = 0;
std::FILE* gTrace = nullptr;

// backtrace() and the trace's stdio only reach malloc, never operator new, so this cannot recurse.
void Trace(std::size_t n) {
#ifdef RECESS_ALLOC_TRACE
    void* frames[32];
    int depth = backtrace(frames, 32);
    std::fprintf(gTrace, "alloc %zu:", n);
    for (int i = 1; i < depth; ++i)  // frame 0 is Trace itself
        std::fprintf(gTrace, " 0x%zx",
                     static_cast<std::size_t>(static_cast<char*>(frames[i]) - &__executable_start) - 1);
    std::fputc('\n', gTrace);
#else
    (void)n;
#endif
}

void* CountedAlloc(std::size_t n, std::size_t align) {
    ++gAllocations;
    if (gTrace) Trace(n);
    if (n == 0) n = 1;
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return CountedAlloc(n, 0); }
void* operator new[](std::size_t n) { return CountedAlloc(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return CountedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return CountedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    if (gTrace) Trace(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    if (gTrace) Trace(n);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

long bench::AllocationCount() { return gAllocations; }

void bench::TraceAllocations(std::FILE* out) {
#ifdef RECESS_ALLOC_TRACE
    if (out) {
        // The first backtrace() loads the unwinder, which must not happen inside a traced frame.
        void* warm[2];
        (void)backtrace(warm, 2);
    }
    gTrace = out;
#else
    (void)out;
#endif
}
