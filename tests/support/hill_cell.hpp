#pragma once
// A streamed cell's ground, made up for the tests: 80 m square of terrain a metre high, with a hill in its middle too
// steep to climb, a pond, and a ditch whose floor lies below 0. The cell's root may stand anywhere; its ground is
// laid out from the root's corner.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/colliders.hpp"
#include "engine/scene/engine.hpp"

namespace testing_support {

struct HillCell {
    static constexpr float kSize = 80;
    static constexpr float kGround = 1;  ///< the height of the flat ground
    /// The hill rises 10 m over its 6 m of radius: 59 degrees.
    static constexpr engine::Vector3 kHill{40, kGround, 40};
    static constexpr float kHillRadius = 6;
    /// The pond and the ditch are squares 10 m across about these points.
    static constexpr engine::Vector3 kWater{15, kGround, 65};
    static constexpr engine::Vector3 kDitch{65, -1, 15};
    static constexpr float kHalfSide = 5;

    static float Height(float x, float z) {
        const float d = std::hypot(x - kHill.x, z - kHill.z);
        if (d < kHillRadius) return kGround + 10 * (1 - d / kHillRadius);
        if (std::abs(x - kDitch.x) < kHalfSide && std::abs(z - kDitch.z) < kHalfSide) return kDitch.y;
        return kGround;
    }

    /// The root "Cell" at `at`, with its children "Ground" (a terrain collider on layer 8, one sample a metre) and
    /// "Water" (the pond's trigger, from 1 m below the ground to half a metre above it).
    static engine::SceneObject& Build(engine::Engine& e, engine::Vector3 at) {
        engine::SceneObject& root = e.CreateObject("Cell");
        root.transform.SetPosition(at);
        engine::SceneObject& ground = e.CreateObject("Ground");
        ground.transform.SetParent(&root.transform, false);
        ground.layer = 8;
        const int n = static_cast<int>(kSize) + 1;
        std::vector<float> heights;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) heights.push_back(Height(static_cast<float>(c), static_cast<float>(r)));
        ground.AddComponent<engine::TerrainCollider>().SetHeights(n, n, std::move(heights), {kSize, kSize});
        engine::SceneObject& water = e.CreateObject("Water");
        water.transform.SetParent(&root.transform, false);
        water.transform.SetLocalPosition({kWater.x, kGround - 0.25f, kWater.z});
        auto& box = water.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2 * kHalfSide, 1.5f, 2 * kHalfSide};
        return root;
    }
};

}  // namespace testing_support
