/*
 * Replaces the global operator new and delete so that a test can measure what a piece of code
 * allocates. The forms of new go through take and the forms of delete through give, which update
 * the shared atomic counters only while g_watch is set. A test starts the watch, runs the code,
 * stops the watch to get the largest request, and can then read the peak, which stays until the
 * next start.
 */
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<bool> g_watch{false};
// The size asked for, whereas g_held and g_peak count the usable size of the block, which can be
// larger.
std::atomic<std::size_t> g_largest{0};
// Bytes taken minus bytes given back since the watch started (a block freed that was taken
// before it makes this negative), and its highest value.
std::atomic<long long> g_held{0};
std::atomic<long long> g_peak{0};

void raise(std::atomic<long long>& at, long long value)
{
    long long seen = at.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once value is stored or another thread has
    // stored one at least as high.
    while (value > seen && !at.compare_exchange_weak(seen, value)) {
    }
}

void* take(std::size_t n, std::size_t alignment = 0) noexcept
{
    // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128. malloc gets at
    // least 1, since malloc(0) may return null, which takeOrThrow would take for a failure.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment)
                  : std::malloc(n ? n : 1);
    if (p && g_watch.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
        }
        // fetch_add returns the old total, so the size is added once more to get the new one.
        raise(g_peak, g_held.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p)));
    }
    return p;
}

void give(void* p) noexcept
{
    // The usable size can only be asked for before the block is freed.
    if (p && g_watch.load(std::memory_order_relaxed))
        g_held.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

void* takeOrThrow(std::size_t n, std::size_t alignment = 0)
{
    if (void* p = take(n, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n)
{
    return takeOrThrow(n);
}
void* operator new[](std::size_t n)
{
    return takeOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return take(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return take(n);
}
void* operator new(std::size_t n, std::align_val_t a)
{
    return takeOrThrow(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a)
{
    return takeOrThrow(n, std::size_t(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return take(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return take(n, std::size_t(a));
}
void operator delete(void* p) noexcept
{
    give(p);
}
void operator delete[](void* p) noexcept
{
    give(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    give(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    give(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    give(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    give(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    give(p);
}

namespace Testing {

void startAllocationWatch()
{
    // Cleared before g_watch is set, so that nothing counted for this watch is wiped.
    g_largest = 0;
    g_held = 0;
    g_peak = 0;
    g_watch = true;
}

std::size_t stopAllocationWatch()
{
    g_watch = false;
    return g_largest.load();
}

std::size_t peakGrowthOfLastWatch()
{
    return std::size_t(std::max(0LL, g_peak.load()));
}

} // namespace Testing
