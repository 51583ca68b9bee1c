#pragma once
// Counting heap allocations: a benchmark that links allocations.cpp replaces the global operator new with one that
// counts, while counting is on, every allocation on any thread.

namespace bench {

/// Zeroes the count and starts counting.
void StartCountingAllocations();
/// Stops counting; the allocations since the start.
long StopCountingAllocations();

}  // namespace bench
