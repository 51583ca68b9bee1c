#include <gtest/gtest.h>

#include "engine/scene/engine.hpp"
#include "engine/terrain/terrain.hpp"

namespace engine {
namespace {

TEST(TerrainData, HeightsAreSampledBilinearlyAndClampedToTheTile) {
    TerrainData data(3, {100, 50, 200}, 4, 2);
    data.SetHeight(2, 2, 1);  // far corner at full height
    data.SetHeight(1, 0, 0.5f);
    EXPECT_EQ(data.GetInterpolatedHeight(1, 1), 50);
    EXPECT_EQ(data.GetInterpolatedHeight(0.5f, 0), 25);
    EXPECT_EQ(data.GetInterpolatedHeight(0.25f, 0), 12.5f);
    // Between samples (1, 1) = 0, (2, 1) = 0, (1, 2) = 0 and (2, 2) = 1, halfway each way: a quarter of 50.
    EXPECT_EQ(data.GetInterpolatedHeight(0.75f, 0.75f), 12.5f);
    EXPECT_EQ(data.GetInterpolatedHeight(7, -3), data.GetInterpolatedHeight(1, 0));
    EXPECT_THROW(data.SetHeight(3, 0, 0), std::out_of_range);
    data.SetHeight(0, 0, 4);
    EXPECT_EQ(data.GetHeight(0, 0), 1);  // fractions are clamped
}

TEST(TerrainData, PaintLayersAreReadAndWrittenByRectangle) {
    TerrainData data(2, {10, 10, 10}, 4, 3);
    const Alphamap all = data.GetAlphamaps(0, 0, 4, 4);
    EXPECT_EQ(all.At(3, 3, 0), 1);
    EXPECT_EQ(all.At(3, 3, 1), 0);
    Alphamap patch(1, 2, 3);
    patch.At(0, 1, 2) = 0.5f;
    data.SetAlphamaps(2, 3, patch);
    EXPECT_EQ(data.GetAlphamaps(0, 0, 4, 4).At(3, 3, 2), 0.5f);
    EXPECT_EQ(data.GetAlphamaps(0, 0, 4, 4).At(3, 2, 0), 0);
    EXPECT_THROW(data.GetAlphamaps(3, 0, 2, 1), std::out_of_range);
    EXPECT_THROW(data.SetAlphamaps(3, 3, patch), std::out_of_range);
}

TEST(Terrain, LinksTakeEffectOnFlushAndHeightsAreInWorldSpace) {
    Engine engine;
    auto& a = engine.CreateObject("A").AddComponent<Terrain>();
    auto& b = engine.CreateObject("B").AddComponent<Terrain>();
    a.terrainData = std::make_shared<TerrainData>(2, Vector3{100, 10, 100}, 2, 1);
    a.terrainData->SetHeight(1, 1, 1);
    a.Object().transform.SetPosition({200, 5, 300});
    int flushes = 0;
    a.flushed.Subscribe([&](Terrain&) { ++flushes; });
    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    EXPECT_EQ(a.RightNeighbor(), nullptr);
    a.Flush();
    EXPECT_EQ(a.RightNeighbor(), &b);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(a.SampleHeight({300, 0, 400}), 15);
    EXPECT_EQ(a.SampleHeight({250, 0, 350}), 5 + 2.5f);
    EXPECT_FALSE(a.SampleHeight({199, 0, 350}).has_value());
    EXPECT_FALSE(b.SampleHeight({0, 0, 0}).has_value());
    engine.Destroy(b.Object());
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(a.RightNeighbor(), nullptr);  // a destroyed neighbour is no link
}

}  // namespace
}  // namespace engine

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/scene/resources.hpp"
#include "engine/terrain/terrain_file.hpp"

namespace engine {
namespace {

TEST(TerrainFile, TilesAreReadFromTheContentAndBadOnesRefused) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-terrain-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "terrains");
    std::ofstream(dir / "terrains" / "Hill.json")
        << R"({"resolution": 2, "size": [10, 4, 10], "heights": [0, 0, 0, 1], "alphamapLayers": 2})";
    std::ofstream(dir / "terrains" / "Bad.json") << R"({"resolution": 2, "heights": [0, 1]})";
    // Two gigabytes of paint asked for in a line.
    std::ofstream(dir / "terrains" / "Huge.json") << R"({"alphamapResolution": 4096, "alphamapLayers": 32})";
    EngineOptions options;
    options.contentRoots = {dir.string()};
    Engine engine(options);
    engine.GetLog().echo = false;
    RegisterTerrainAssets(engine.GetResources());
    auto hill = engine.GetResources().Load<TerrainData>("Hill");
    ASSERT_NE(hill, nullptr);
    EXPECT_EQ(hill->GetInterpolatedHeight(1, 1), 4);
    EXPECT_EQ(hill->AlphamapLayers(), 2);
    EXPECT_EQ(engine.GetResources().Load<TerrainData>("Bad"), nullptr);
    EXPECT_EQ(engine.GetResources().Load<TerrainData>("Huge"), nullptr);
    EXPECT_EQ(engine.GetLog().Count(LogLevel::Warning), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
