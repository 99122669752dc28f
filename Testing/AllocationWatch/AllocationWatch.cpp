#include "Testing/AllocationWatch/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_watch{false};
std::atomic<std::size_t> g_largest{0};
} // namespace

void* operator new(std::size_t n)
{
    if (g_watch.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
        }
    }
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace Testing {

void startAllocationWatch()
{
    g_largest = 0;
    g_watch = true;
}

std::size_t stopAllocationWatch()
{
    g_watch = false;
    return g_largest.load();
}

} // namespace Testing
