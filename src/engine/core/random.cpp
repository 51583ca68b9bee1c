#include "engine/core/random.hpp"

namespace engine {

// A permuted congruential generator (PCG-XSH-RR 64/32).
void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    increment_ = (seed << 1u) | 1u;
    NextBits();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    NextBits();
}

std::uint32_t Random::NextBits() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Range(float min, float max) {
    // 24 bits fill a float's mantissa exactly, so both 0 and 1 can come out.
    const float unit = static_cast<float>(NextBits() >> 8) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r;
    do r = NextBits();
    while (r < limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

}  // namespace engine
