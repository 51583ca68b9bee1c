#pragma once
// A value over time drawn through keys: cubic between neighbouring keys, flat before the first and after the last.

#include <vector>

#include "engine/scene/fields.hpp"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key, value per unit of time
    float outTangent = 0;  ///< slope leaving it

    static void Describe(Fields<Keyframe>& f) {
        f("time", &Keyframe::time)("value", &Keyframe::value)("inTangent", &Keyframe::inTangent)("outTangent",
                                                                                                 &Keyframe::outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    std::vector<Keyframe> keys;  ///< in order of time

    /// 0 without keys.
    float Evaluate(float time) const;

    static void Describe(Fields<AnimationCurve>& f) { f("keys", &AnimationCurve::keys); }
};

}  // namespace engine
