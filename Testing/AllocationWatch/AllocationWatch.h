#pragma once
// The largest single allocation made while damaged input is read: a reader that trusts a count
// from the file shows up as one huge allocation. A test program that links this gets a global
// operator new that records the largest request while a watch is open.
#include <cstddef>

namespace Testing {

void startAllocationWatch();
// Ends the watch and answers the largest single request made since it started.
std::size_t stopAllocationWatch();

} // namespace Testing
