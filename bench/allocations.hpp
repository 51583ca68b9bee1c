#pragma once
// Counting heap allocations: a benchmark that links allocations.cpp counts, while counting is on, every allocation
// on any thread, by operator new of any alignment and by the C library's malloc family alike. Under the sanitizers,
// which keep the heap themselves, only operator new is counted.

namespace bench {

/// Zeroes the count and starts counting.
void StartCountingAllocations();
/// Stops counting; the allocations since the start.
long StopCountingAllocations();

}  // namespace bench
