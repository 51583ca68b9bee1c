// The stand-in park as the engine reads it: sixteen tiles that meet their neighbours exactly, the far side of the
// block included, ground that keeps out of the water and under the flyers' ceiling, and water where the lakes are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "activegrid/character_motor.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/terrain/terrain_data.hpp"
#include "engine/terrain/terrain_file.hpp"
#include "park.hpp"

namespace {

using standins::park::kBaseDepth;

class Park : public ::testing::Test {
protected:
    engine::Engine engine{{.contentRoots = {VELMORA_GENERATED_DIR}}};
    Park() {
        engine::RegisterTerrainAssets(engine.GetResources());
        engine::RegisterGraphicsLoaders(engine.GetResources());
    }
    /// The tile of row r and column c, both 1 to 4 and wrapped beyond.
    std::shared_ptr<engine::TerrainData> Tile(int r, int c) {
        const auto wrap = [](int v) { return (v - 1 + 4) % 4 + 1; };
        return engine.GetResources().Load<engine::TerrainData>("terrains/Park_" + std::to_string(wrap(r)) + "_" +
                                                               std::to_string(wrap(c)));
    }
    /// Metres above the water.
    static float Height(const engine::TerrainData& t, int x, int z) {
        return kBaseDepth + t.GetHeight(x, z) * t.size.y;
    }
};

TEST_F(Park, EveryTileMeetsTheTilesBesideItExactlyAcrossTheRepeat) {
    const int last = standins::park::kSamples - 1, paint = standins::park::kWeights - 1;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            const auto here = Tile(r, c), right = Tile(r, c + 1), top = Tile(r + 1, c);
            ASSERT_TRUE(here && right && top) << r << "," << c;
            EXPECT_EQ(here->size, (engine::Vector3{200, 80, 200}));
            for (int k = 0; k <= last; ++k) {
                ASSERT_EQ(here->GetHeight(last, k), right->GetHeight(0, k)) << r << "," << c << " right " << k;
                ASSERT_EQ(here->GetHeight(k, last), top->GetHeight(k, 0)) << r << "," << c << " top " << k;
            }
            const auto a = here->GetAlphamaps(0, 0, paint + 1, paint + 1);
            const auto b = right->GetAlphamaps(0, 0, paint + 1, paint + 1);
            const auto d = top->GetAlphamaps(0, 0, paint + 1, paint + 1);
            for (int k = 0; k <= paint; ++k)
                for (int l = 0; l < 4; ++l) {
                    ASSERT_EQ(a.At(k, paint, l), b.At(k, 0, l)) << r << "," << c << " right " << k;
                    ASSERT_EQ(a.At(paint, k, l), d.At(0, k, l)) << r << "," << c << " top " << k;
                }
        }
}

// Lakes lie below the water in their own tiles and nowhere else; dry land stays a metre above it, and the highest
// hill keeps under 70 m.
TEST_F(Park, GroundKeepsOutOfTheWaterBesideTheLakesAndUnderTheCeiling) {
    float highest = -100;
    int lakeTiles = 0;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            const auto t = Tile(r, c);
            const auto lakes = standins::park::LakesOf(r, c);
            float lowest = 100, lowestDry = 100;
            for (int z = 0; z < standins::park::kSamples; ++z)
                for (int x = 0; x < standins::park::kSamples; ++x) {
                    const float h = Height(*t, x, z), px = 1.25f * static_cast<float>(x),
                                pz = 1.25f * static_cast<float>(z);
                    highest = std::max(highest, h);
                    lowest = std::min(lowest, h);
                    const bool inWater = std::any_of(lakes.begin(), lakes.end(), [&](const auto& l) {
                        return px >= l.minX && px <= l.maxX && pz >= l.minZ && pz <= l.maxZ;
                    });
                    if (!inWater) lowestDry = std::min(lowestDry, h);
                }
            if (!lakes.empty()) {
                ++lakeTiles;
                EXPECT_LT(lowest, -2.5f) << r << "," << c << ": a lake bed";
            }
            EXPECT_GT(lowestDry, lakes.empty() ? 1.0f : 0.0f) << r << "," << c;
        }
    EXPECT_GE(lakeTiles, 3);
    EXPECT_LT(highest, 70);
    EXPECT_GT(highest, 40) << "the park should have real hills";
}

TEST_F(Park, SceneryIsCheapAndStandsOnTheGround) {
    std::size_t most = 0, total = 0;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            const auto mesh = engine.GetResources().Load<engine::Mesh>("park/scenery/Park_" + std::to_string(r) + "_" +
                                                                       std::to_string(c));
            ASSERT_TRUE(mesh) << r << "," << c;
            const std::size_t triangles = mesh->indices.size() / 3;
            most = std::max(most, triangles);
            total += triangles;
            // Every solid sinks its foot a little into the ground under it: nothing lies far below the ground,
            // and many vertices (the feet) lie just under it.
            const auto t = Tile(r, c);
            int buried = 0, feet = 0;
            for (const engine::Vector3& p : mesh->positions) {
                const float ground = kBaseDepth + t->GetInterpolatedHeight(p.x / 200, p.z / 200);
                if (p.y < ground - 8) ++buried;  // a boulder on a slope sinks its uphill side a few metres
                if (p.y < ground && p.y > ground - 2) ++feet;
            }
            EXPECT_EQ(buried, 0) << r << "," << c;
            EXPECT_GT(feet, static_cast<int>(mesh->positions.size() / 20)) << r << "," << c;
        }
    EXPECT_LT(most, 6000u);
    EXPECT_GT(total, 16u * 500) << "trees and rocks in every tile";
}

TEST_F(Park, TheWaterIsSeenFromAboveAndFromBelow) {
    const auto water = engine.GetResources().Load<engine::Mesh>("park/Water");
    ASSERT_TRUE(water);
    int up = 0, down = 0;
    for (std::size_t i = 0; i + 2 < water->indices.size(); i += 3) {
        const engine::Vector3 a = water->positions[water->indices[i]], b = water->positions[water->indices[i + 1]],
                              c = water->positions[water->indices[i + 2]];
        // Clockwise seen from the front: the front lies where this cross product points.
        const float facing = engine::Cross(b - a, c - a).y;
        (facing > 0 ? up : down) += facing != 0;
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0) << "from a lake's bed the surface above is not drawn";
}

TEST_F(Park, AWalkerInAnyLakeWalksOutOfItEveryWay) {
    // The motor climbs no slope over 45 degrees: a bank steeper than that all round would hold a walker for good.
    const engine::Vector3 ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    int lakes = 0;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            for (const standins::park::Lake& lake : standins::park::LakesOf(r, c)) {
                ++lakes;
                engine::Engine e;
                const auto t = Tile(r, c);
                const int n = t->HeightmapResolution();
                std::vector<float> heights;
                for (int z = 0; z < n; ++z)
                    for (int x = 0; x < n; ++x) heights.push_back(t->GetHeight(x, z) * t->size.y);
                engine::SceneObject& ground = e.CreateObject("Ground");
                ground.transform.SetPosition({0, kBaseDepth, 0});
                ground.AddComponent<engine::TerrainCollider>().SetHeights(n, n, heights, {t->size.x, t->size.z});
                const engine::Vector3 centre{(lake.minX + lake.maxX) / 2, 0, (lake.minZ + lake.maxZ) / 2};
                const float radius = (lake.maxX - lake.minX) / 2;
                for (const engine::Vector3& way : ways) {
                    engine::SceneObject& walker = e.CreateObject("Walker");
                    // On the bed in the middle, facing the way out.
                    const float bed = kBaseDepth + t->GetInterpolatedHeight(centre.x / 200, centre.z / 200);
                    walker.transform.SetPosition(centre + engine::Vector3{0, bed + 1.1f, 0});
                    walker.transform.SetRotation(engine::Quaternion::LookRotation(way, engine::Vector3::Up()));
                    walker.AddComponent<engine::CharacterController>();
                    walker.AddComponent<activegrid::PlayerMoverCharacterMotor>();
                    walker.AddComponent<activegrid::PlayerMoverFPSInputController>();
                    e.Get<engine::Input>().SetAxis("Vertical", 1);
                    for (int i = 0; i < 50 * 20; ++i) e.RunFrame(0.02f);
                    const engine::Vector3 out = walker.transform.Position() - centre;
                    EXPECT_GT(std::hypot(out.x, out.z), radius + 20)
                        << "Park_" << r << "_" << c << " lake at " << centre.x << ", " << centre.z << ", way " << way.x
                        << ", " << way.z << ": held at " << walker.transform.Position().y;
                    e.Destroy(walker);
                }
            }
    EXPECT_GE(lakes, 5);
}

}  // namespace
