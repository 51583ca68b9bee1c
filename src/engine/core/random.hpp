#pragma once
// Seeded random draws, the same on every platform for the same seed.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// Uniform in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform in [min, max); `min` when the range is empty.
    int Range(int min, int max);
    std::uint32_t NextBits();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace engine
