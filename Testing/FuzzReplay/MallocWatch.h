#pragma once
// The largest single request to the C allocator (malloc, calloc, realloc, posix_memalign) made
// while a fuzz entry reads its input: Qt's containers allocate there, beside operator new, so a
// reader that trusts a size from the file shows up as one huge request. A program that uses this
// gets those functions replaced, except under AddressSanitizer, which keeps the allocator to
// itself (and checks every request): there nothing is counted.
#include <cstddef>

namespace Testing {

// Whether this build counts the requests at all.
bool mallocWatchCounts();
// Starts counting; while it counts, a request beyond refuseAbove fails as if memory were short
// (it is still counted), so that a reader that trusts a size fails its check without taking the
// machine's memory first.
void startMallocWatch(std::size_t refuseAbove = static_cast<std::size_t>(-1));
// Ends the watch and answers the largest single request made since it started (0 when not
// counting).
std::size_t stopMallocWatch();

} // namespace Testing
