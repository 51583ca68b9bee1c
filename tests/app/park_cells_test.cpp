// The park's cell scenes as the scene loader takes them.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/program.hpp"
#include "engine/navigation/nav_agent.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

// A cell's scene lands where it was made, at the origin, and is placed frames later: until then no ground of it may
// stand under the animals of the cell that lies there, and none of its own animals may set out. Its content waits
// under one inactive child, which the loader shows once the cell is in place.
TEST(ParkCells, ACellLandsWithNothingOfItShownUntilItIsPlaced) {
    engine::Engine e({.contentRoots = {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR}});
    e.GetLog().echo = false;
    app::RegisterComponents(e);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            const std::string name = fmt::format("Park_{}_{}", r, c);
            ASSERT_TRUE(e.Scenes().LoadNow(name, engine::LoadMode::Additive)) << name;
            const engine::SceneObject* root = e.Find("/" + name);
            ASSERT_NE(root, nullptr) << name;
            ASSERT_EQ(root->transform.ChildCount(), 1) << name;
            const engine::SceneObject& content = root->transform.GetChild(0).Object();
            EXPECT_FALSE(content.ActiveSelf()) << name;
            EXPECT_GT(content.transform.ChildCount(), 2) << name << ": its ground, scenery and animals";
        }
    EXPECT_TRUE(e.FindObjectsOfType<engine::TerrainCollider>().empty());
    EXPECT_TRUE(e.FindObjectsOfType<engine::NavMeshAgent>().empty());
    EXPECT_EQ(e.FindObjectsOfType<engine::TerrainCollider>(true).size(), 16u);
}

}  // namespace
