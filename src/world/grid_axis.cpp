/*
 * Computes sizes, edges and index lookups along one grid axis, with separate answers for an axis
 * without sizes, with one size and with a list. LowerEdge turns an endless index into a coordinate
 * and Containing turns a coordinate back into an index, both starting from origin index o at
 * coordinate p. Extent, DistanceBefore and OneBasedIndexContaining deal with the finite world grid
 * and do not wrap.
 */
#include "world/grid_axis.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/math.hpp"

namespace world {

namespace {

[[noreturn]] void Unreachable() {
    throw std::invalid_argument(
        "The point cannot be reached on the endless grid: it is not a number or lies too far "
        "from the origin cell.");
}

}  // namespace

float GridAxis::WorldSize(std::int32_t index) const {
    if (IsNull()) return 0;
    if (IsEqualSized()) return (*sizes_)[0];
    return sizes_->at(static_cast<std::size_t>(index));
}

float GridAxis::EndlessSize(std::int32_t endlessIndex) const {
    if (IsNull()) return 0;
    if (IsEqualSized()) return (*sizes_)[0];
    return sizes_->at(static_cast<std::size_t>(Wrap(endlessIndex, count_)));
}

float GridAxis::LowerEdge(std::int32_t target, std::int32_t o, float p) const {
    if (IsNull()) return p;
    const std::vector<float>& s = *sizes_;
    // The difference is taken in 64 bits, as two far-apart 32-bit indices could overflow it.
    if (IsEqualSized()) return p + static_cast<float>(std::int64_t{target} - o) * s[0];
    if (target == o) return p;
    const auto n = static_cast<std::int32_t>(s.size());
    std::int32_t i = Wrap(o, n);
    // Going up adds the size of the index being left; going down first steps back, then subtracts
    // the size of the index entered. With sizes 10, 20, 30 and index 0 at 0, index 4 starts at 10
    // + 20 + 30 + 10 = 70 and index -1 at -30.
    if (target > o) {
        for (std::int64_t k = std::int64_t{target} - o; k > 0; --k) {
            p += s[static_cast<std::size_t>(i)];
            i = (i + 1) % n;
        }
    } else {
        for (std::int64_t k = std::int64_t{o} - target; k > 0; --k) {
            i = i == 0 ? n - 1 : i - 1;
            p -= s[static_cast<std::size_t>(i)];
        }
    }
    return p;
}

GridAxis::Found GridAxis::Containing(float x, std::int32_t o, float p) const {
    if (IsNull()) return {};
    if (std::isnan(x)) Unreachable();
    const std::vector<float>& s = *sizes_;
    if (IsEqualSized()) {
        // Rounding down, not towards zero, is what makes points below the origin right: with size
        // 10 and p = 0, x = -5 gives -1 and a displacement of -10.
        const double a = std::floor(static_cast<double>((x - p) / s[0]));
        // Written as a negation so that a NaN quotient is refused too. It has to precede the cast,
        // which is undefined for values outside the integer's range.
        if (!(std::fabs(a) < static_cast<double>(kMaxWalk))) Unreachable();
        const auto steps = static_cast<std::int32_t>(a);
        return {o + steps, s[0] * static_cast<float>(steps)};
    }
    // Without this, a point a rounding error below the origin's edge would fall to the index
    // before it.
    if (engine::Approximately(x, p)) return {o, 0};
    const auto n = static_cast<std::int32_t>(s.size());
    std::int32_t i = Wrap(o, n);
    float d = 0;
    std::int64_t walked = 0;
    // With sizes 10, 20, 30 from 0, x = 35 passes the edges 10 and 30 and gives index 2 with
    // displacement 30. The step limit also ends the walk for an infinite x.
    if (x > p) {
        float e = p + s[static_cast<std::size_t>(i)];
        while (e < x) {
            if (++walked > kMaxWalk) Unreachable();
            d += s[static_cast<std::size_t>(i)];
            i = (i + 1) % n;
            ++o;
            e += s[static_cast<std::size_t>(i)];
        }
        // Within the tolerance of an upper edge, the point belongs to the next index.
        if (engine::Approximately(x, e)) {
            ++o;
            d += s[static_cast<std::size_t>(i)];
        }
        return {o, d};
    }
    // Here x lies below the origin's edge, so at least one step down is due.
    do {
        if (++walked > kMaxWalk) Unreachable();
        i = i == 0 ? n - 1 : i - 1;
        --o;
        p -= s[static_cast<std::size_t>(i)];
        d -= s[static_cast<std::size_t>(i)];
    } while (p > x);
    return {o, d};
}

float GridAxis::Extent() const {
    if (IsNull()) return 0;
    if (IsEqualSized()) return (*sizes_)[0] * static_cast<float>(count_);
    return ComputeSum(*sizes_);
}

float GridAxis::DistanceBefore(std::int32_t index) const {
    if (IsNull()) return 0;
    if (IsEqualSized()) return (*sizes_)[0] * static_cast<float>(index);
    float sum = 0;
    for (std::int32_t i = 0; i < index; ++i) sum += sizes_->at(static_cast<std::size_t>(i));
    return sum;
}

std::optional<std::int32_t> GridAxis::OneBasedIndexContaining(float coordinate, float origin) const {
    if (IsNull()) return 1;
    // The negated comparison turns away NaN as well as points before the origin.
    if (!(coordinate >= origin) || coordinate > origin + Extent()) return std::nullopt;
    const std::vector<float>& s = *sizes_;
    if (IsEqualSized()) {
        const auto index = static_cast<std::int32_t>((coordinate - origin) / s[0]) + 1;
        // On the far edge the division gives one too many: three cells of size 10 and coordinate
        // 30 give 4, capped to 3.
        return index > count_ ? count_ : index;
    }
    float edge = origin + s[0];
    std::int32_t index = 1;
    const auto n = static_cast<std::int32_t>(s.size());
    while (coordinate > edge && index < n) edge += s[static_cast<std::size_t>(index++)];
    return index;
}

float ComputeSum(const std::vector<float>& values) {
    float sum = 0;
    for (float v : values) sum += v;
    return sum;
}

bool AreAllValuesTheSame(const std::vector<float>& values) {
    const float first = values.at(0);
    // Comparing with the first value, not the previous one, keeps a slow drift along the list from
    // passing as equal.
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!engine::Approximately(values[i], first)) return false;
    return true;
}

}  // namespace world
