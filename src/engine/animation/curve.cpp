#include "engine/animation/curve.hpp"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (!(time > keys.front().time)) return keys.front().value;
    if (!(time < keys.back().time)) return keys.back().value;
    std::size_t i = 1;
    while (keys[i].time <= time) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float width = b.time - a.time;
    if (!(width > 0)) return b.value;
    // Cubic Hermite: the values at both ends, and the tangents scaled to the span.
    const float s = (time - a.time) / width;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * width * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * width * b.inTangent;
}

}  // namespace engine
