/*
 * Replaces the C library's malloc, calloc, realloc and posix_memalign with versions that show each
 * request's size to note() and then pass the work on. The start call resets the shared peak and
 * sets the limit, and the stop call returns the peak. Under AddressSanitizer the replacements are
 * compiled out, so the peak stays 0.
 */
#include "Testing/FuzzReplay/MallocWatch.h"

#include <atomic>
#include <cerrno>

#if defined(__SANITIZE_ADDRESS__)
#define ORVEXA_MALLOC_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEXA_MALLOC_WATCH 0
#endif
#endif
#ifndef ORVEXA_MALLOC_WATCH
#define ORVEXA_MALLOC_WATCH 1
#endif

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_refuseAbove{static_cast<std::size_t>(-1)};

} // namespace

namespace Testing {

bool mallocWatchCounts()
{
    return ORVEXA_MALLOC_WATCH;
}

void startMallocWatch(std::size_t refuseAbove)
{
    g_largest = 0;
    g_refuseAbove = refuseAbove;
    // Counting is switched on last, so the calling thread's first counted request already meets
    // the new limit and a peak of 0.
    g_counting = true;
}

std::size_t stopMallocWatch()
{
    g_counting = false;
    return g_largest;
}

} // namespace Testing

#if ORVEXA_MALLOC_WATCH
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);

namespace {

// Whether the request may be made.
bool note(std::size_t n)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return true;
    if (n > g_largest.load(std::memory_order_relaxed))
        g_largest.store(n, std::memory_order_relaxed);
    // The limit itself is allowed: with 1000, a request of 1000 passes and one of 1001 is refused.
    return n <= g_refuseAbove.load(std::memory_order_relaxed);
}

} // namespace

extern "C" void* malloc(size_t n)
{
    if (!note(n)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(n);
}

extern "C" void* calloc(size_t n, size_t size)
{
    // A product that overflows is refused by the C library itself.
    if (size != 0 && n <= static_cast<size_t>(-1) / size && !note(n * size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, size_t n)
{
    // A refusal returns before the old block is touched, so p stays valid and the caller still
    // owns it.
    if (!note(n)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, n);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t n)
{
    // This function reports failure through its result, so errno and *out are left as they were.
    if (!note(n))
        return ENOMEM;
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : ENOMEM;
}
#endif
