#pragma once
// What damaged input costs while it is read: the largest single allocation (a reader that trusts a
// count from the file shows up as one huge request) and the highest growth of the memory held by
// operator new (many modest requests that add up). A test program that links this gets global
// operator new and delete in all their forms, on malloc and free, so that every pair matches,
// also under AddressSanitizer.
#include <cstddef>

namespace Testing {

void startAllocationWatch();
// Ends the watch and answers the largest single request made since it started.
std::size_t stopAllocationWatch();
// The most memory held by operator new at one time during the last watch, above what was held
// when it started.
std::size_t peakGrowthOfLastWatch();

} // namespace Testing
