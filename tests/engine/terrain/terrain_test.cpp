#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/graphics.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/engine.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/terrain/terrain_surface.hpp"
#include "support/temp_content.hpp"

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

/// Tiles of 100 x 100 m, 20 m high at most, with 17 height samples a side drawn every second one, placed at their
/// lower corner (column, row) x 100 m and linked the way a terrain world links them.
class TerrainTiles : public ::testing::Test {
protected:
    Engine engine;

    static constexpr int kSamples = 17;
    static constexpr int kVertices = 9;

    /// A tile whose heights are `height(x, z)` in metres at world x and z.
    Terrain& Tile(int column, int row, const std::function<float(float, float)>& height) {
        SceneObject& o = engine.CreateObject("Tile " + std::to_string(column) + "," + std::to_string(row));
        o.transform.SetPosition({100.0f * static_cast<float>(column), 0, 100.0f * static_cast<float>(row)});
        auto data = std::make_shared<TerrainData>(kSamples, Vector3{100, 20, 100}, 2, 2);
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x)
                data->SetHeight(x, z,
                                height(100.0f * static_cast<float>(column) + 6.25f * static_cast<float>(x),
                                       100.0f * static_cast<float>(row) + 6.25f * static_cast<float>(z)) /
                                    20);
        auto& t = o.AddComponent<Terrain>();
        t.terrainData = data;
        t.meshResolution = kVertices;
        return t;
    }
    static void Link(Terrain& t, Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
        t.SetNeighbors(left, top, right, bottom);
        t.Flush();
    }
    /// Vertex (i, j) of a tile's drawn mesh, in world space, and its normal.
    static Vector3 Vertex(const Terrain& t, int i, int j) {
        return t.Object().transform.TransformPoint(
            t.DrawnMesh()->positions[static_cast<std::size_t>(j) * static_cast<std::size_t>(kVertices) +
                                     static_cast<std::size_t>(i)]);
    }
    static Vector3 Normal(const Terrain& t, int i, int j) {
        return t.DrawnMesh()
            ->normals[static_cast<std::size_t>(j) * static_cast<std::size_t>(kVertices) + static_cast<std::size_t>(i)];
    }
};

// Each tile's own heights disagree along the shared edges (a step of a metre per tile and a different slope), so only
// the joining can make the four meet.
TEST_F(TerrainTiles, LinkedTilesShareTheirEdgeVerticesAndNormalsExactly) {
    Terrain* tiles[2][2];  // [row][column]
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            tiles[r][c] = &Tile(c, r, [r, c](float x, float z) {
                return 5 + static_cast<float>(r * 2 + c) + 3 * std::sin(x * 0.05f + static_cast<float>(c)) +
                       2 * std::cos(z * 0.04f * static_cast<float>(r + 1));
            });
    engine.RunFrame(1.0f / 60);
    Terrain &a = *tiles[0][0], &b = *tiles[0][1], &c = *tiles[1][0], &d = *tiles[1][1];
    ASSERT_NE(a.DrawnMesh(), nullptr);
    ASSERT_EQ(a.DrawnMesh()->positions.size(), static_cast<std::size_t>(kVertices * kVertices));
    EXPECT_EQ(a.DrawnStep(), 2);
    // Unlinked, the edges are each tile's own and do not meet.
    EXPECT_NE(Vertex(a, kVertices - 1, 4), Vertex(b, 0, 4));
    EXPECT_NE(Normal(a, kVertices - 1, 4), Normal(b, 0, 4));

    Link(a, nullptr, &c, &b, nullptr);
    Link(b, &a, &d, nullptr, nullptr);
    Link(c, nullptr, nullptr, &d, &a);
    Link(d, &c, nullptr, nullptr, &b);
    // The first tiles flushed could not yet reach the far corner through their neighbours' links; the frame's
    // late pass sees it.
    engine.RunFrame(1.0f / 60);
    const int last = kVertices - 1;
    for (int k = 0; k <= last; ++k) {
        EXPECT_EQ(Vertex(a, last, k), Vertex(b, 0, k)) << k;  // a | b
        EXPECT_EQ(Normal(a, last, k), Normal(b, 0, k)) << k;
        EXPECT_EQ(Vertex(c, last, k), Vertex(d, 0, k)) << k;  // c | d
        EXPECT_EQ(Normal(c, last, k), Normal(d, 0, k)) << k;
        EXPECT_EQ(Vertex(a, k, last), Vertex(c, k, 0)) << k;  // a below c
        EXPECT_EQ(Normal(a, k, last), Normal(c, k, 0)) << k;
        EXPECT_EQ(Vertex(b, k, last), Vertex(d, k, 0)) << k;  // b below d
        EXPECT_EQ(Normal(b, k, last), Normal(d, k, 0)) << k;
    }
    // The middle corner is the mean of the four tiles' own heights there: 5 + 3 sin(5 + c) + 2 cos(4 (r + 1)) + tile.
    float mean = 0;
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col)
            mean += 5 + static_cast<float>(r * 2 + col) + 3 * std::sin(5 + static_cast<float>(col)) +
                    2 * std::cos(4.0f * static_cast<float>(r + 1));
    EXPECT_NEAR(Vertex(a, last, last).y, mean / 4, 1e-4f);
    EXPECT_EQ(Vertex(d, 0, 0), Vertex(a, last, last));
    // The outer edges stay the tile's own.
    EXPECT_NEAR(Vertex(a, 0, 0).y, 5 + 3 * std::sin(0.0f) + 2, 1e-4f);
}

// A smooth hill cut into two tiles: its samples already agree along the edge, and the light must too. Unlinked,
// each side can only look one way at its edge, and the two normals differ.
TEST_F(TerrainTiles, NormalsOnALinkedEdgeAreTakenAcrossIt) {
    const auto hill = [](float x, float z) { return 10 + 8 * std::sin(x * 0.03f) * std::cos(z * 0.02f); };
    Terrain& a = Tile(0, 0, hill);
    Terrain& b = Tile(1, 0, hill);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(Vertex(a, kVertices - 1, 3), Vertex(b, 0, 3));
    EXPECT_NE(Normal(a, kVertices - 1, 3), Normal(b, 0, 3));
    Link(a, nullptr, nullptr, &b, nullptr);
    Link(b, &a, nullptr, nullptr, nullptr);
    // By central differences between the vertices beside it, 25 m apart: d/dx of the hill at x = 100, z = 37.5.
    const float slope = (hill(112.5f, 37.5f) - hill(87.5f, 37.5f)) / 25;
    for (int k = 0; k < kVertices; ++k) EXPECT_EQ(Normal(a, kVertices - 1, k), Normal(b, 0, k)) << k;
    const Vector3 n = Normal(a, kVertices - 1, 3);
    EXPECT_NEAR(n.x / n.y, -slope, 1e-4f);
}

TEST_F(TerrainTiles, TilesAreRebuiltWhenFlushedOrChangedAndNotEveryFrame) {
    Terrain& a = Tile(0, 0, [](float, float) { return 4; });
    Terrain& b = Tile(1, 0, [](float, float) { return 4; });
    engine.RunFrame(1.0f / 60);
    const std::uint32_t built = a.DrawnMesh()->revision;
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(a.DrawnMesh()->revision, built) << "rebuilt with nothing changed";
    EXPECT_EQ(a.BuildCount(), 1u);
    Link(a, nullptr, nullptr, &b, nullptr);
    EXPECT_EQ(a.DrawnMesh()->revision, built + 1) << "a flush rebuilds at once";
    EXPECT_EQ(a.BuildCount(), 1u) << "a new link changes the seams, not the whole tile";
    EXPECT_EQ(a.SeamCount(), 1u);
    // A height of the neighbour on the shared edge moves this tile's edge too, in the same frame.
    b.terrainData->SetHeight(0, 8, 0.5f);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(a.DrawnMesh()->revision, built + 2);
    Link(b, &a, nullptr, nullptr, nullptr);
    EXPECT_NEAR(Vertex(a, kVertices - 1, 4).y, (4 + 10) / 2.0f, 1e-5f);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(a.DrawnMesh()->revision, built + 2);
    // A pooled tile is unlinked while it is away, and built again only when it comes back.
    const std::uint32_t away = b.DrawnMesh()->revision;
    const std::uint64_t builds = b.BuildCount();
    b.Object().SetActive(false);
    Link(b, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(b.DrawnMesh()->revision, away);
    b.Object().SetActive(true);
    EXPECT_EQ(b.DrawnMesh()->revision, away + 1);
    EXPECT_NEAR(Vertex(b, 0, 4).y, 10, 1e-5f) << "built without its old link";
    EXPECT_EQ(b.BuildCount(), builds) << "coming back with its own data is a change of seams";
    // A change of the tile's own heights builds it whole.
    a.terrainData->SetHeight(4, 4, 0.1f);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(a.BuildCount(), 2u);
    EXPECT_NEAR(Vertex(a, 2, 2).y, 2, 1e-5f);
}

// A tile's collider takes the tile's heights, joined to its neighbours' like the drawing, and a tile moved by a
// routine (as a world shift moves every cell) is met at its new place by a query later in that frame.
class Shift final : public Component {
public:
    Ref<SceneObject> tile;
    Vector3 to;
    bool asked = false;

private:
    void OnStart() override { Start(Run()); }
    Routine Run() {
        while (!asked) co_yield NextFrame{};
        // Asked first, so that the frame's poses have been read before the move.
        GetEngine().Get<Physics>().Raycast({50, 100, 50}, Vector3::Down());
        tile->transform.SetPosition(to);
    }
};

class GroundProbe final : public Component {
public:
    Vector3 from;
    std::optional<RaycastHit> hit;

private:
    void OnFrame() override { hit = GetEngine().Get<Physics>().Raycast(from, Vector3::Down(), kUnlimited, 1u << 8); }
};

TEST_F(TerrainTiles, TheColliderHasTheJoinedHeightsAndFollowsItsTileInTheSameFrame) {
    Terrain& a = Tile(0, 0, [](float, float) { return 2; });
    Terrain& b = Tile(1, 0, [](float, float) { return 6; });
    for (Terrain* t : {&a, &b}) {
        t->Object().layer = 8;
        t->Object().AddComponent<TerrainCollider>();
    }
    Link(a, nullptr, nullptr, &b, nullptr);
    Link(b, &a, nullptr, nullptr, nullptr);
    Physics& physics = engine.Get<Physics>();
    const struct {
        float x, height;
    } cases[] = {{50, 2}, {100, 4}, {150, 6}, {97, 2 + 2 * 0.52f}};  // 97 m: 0.52 of the last 6.25 m rise
    for (const auto& c : cases) {
        const auto hit = physics.Raycast({c.x, 100, 30}, Vector3::Down(), kUnlimited, 1u << 8);
        ASSERT_TRUE(hit) << c.x;
        EXPECT_NEAR(hit->point.y, c.height, 1e-3f) << c.x;
    }

    auto& shift = engine.CreateObject("World").AddComponent<Shift>();
    shift.tile = &a.Object();
    shift.to = {-1000, 0, 0};
    auto& probe = engine.CreateObject("Probe").AddComponent<GroundProbe>();
    probe.from = {-950, 100, 50};
    engine.RunFrame(0.001f);  // too short for a physics step
    EXPECT_FALSE(probe.hit);
    shift.asked = true;
    engine.RunFrame(0.001f);
    ASSERT_TRUE(probe.hit) << "the moved tile was not met where it now is";
    EXPECT_NEAR(probe.hit->point.y, 2, 1e-3f);
    EXPECT_FALSE(physics.Raycast({50, 100, 50}, Vector3::Down(), kUnlimited, 1u << 8)) << "met where it had been";
}

TEST(TerrainMesh, TheDrawnStepDividesTheGridAndKeepsWithinTheResolution) {
    const struct {
        int samples, most, step;
    } cases[] = {{161, 41, 4}, {129, 41, 4}, {129, 65, 2}, {33, 65, 1}, {17, 9, 2}, {10, 4, 3}, {11, 4, 5}, {2, 65, 1}};
    for (const auto& c : cases) EXPECT_EQ(MeshStep(c.samples, c.most), c.step) << c.samples << " " << c.most;
}

/// A PNG of one colour, `size` pixels a side.
std::string SolidPng(int size, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    std::string out;
    stbi_write_png_to_func(
        [](void* to, void* data, int n) {
            static_cast<std::string*>(to)->append(static_cast<char*>(data), static_cast<std::size_t>(n));
        },
        &out, size, size, 4, pixels.data(), size * 4);
    return out;
}

// Layer 0 is plain red; layer 1 is a cyan texture under a colour that halves its green. The left tile is red on its
// left side and textured on its right, the right tile red all over.
TEST(TerrainPaint, LayerWeightsAreDrawnFromTheTileAndJoinedAcrossLinkedEdges) {
    testing_support::TestEngine env;
    env.content.Write("textures/Cyan.png", SolidPng(8, 0, 255, 255));
    Engine& engine = env.Make();
    RegisterGraphicsLoaders(engine.GetResources());
    // Three weights a row: the first layer on the left, half and half in the middle, the second on the right.
    const auto tile = [&](float x, bool textured) -> Terrain& {
        SceneObject& o = engine.CreateObject("Tile");
        o.transform.SetPosition({x, 0, 0});
        auto data = std::make_shared<TerrainData>(5, Vector3{100, 10, 100}, 3, 2);
        data->layers = {{{1, 0, 0, 1}, "", 10}, {{1, 0.5f, 1, 1}, "textures/Cyan", 4}};
        if (textured) {
            Alphamap weights(3, 3, 2);
            for (int y = 0; y < 3; ++y) {
                weights.At(y, 0, 0) = weights.At(y, 2, 1) = 1;
                weights.At(y, 1, 0) = weights.At(y, 1, 1) = 0.5f;
            }
            data->SetAlphamaps(0, 0, weights);
        }
        auto& t = o.AddComponent<Terrain>();
        t.terrainData = data;
        return t;
    };
    Terrain& a = tile(0, true);
    Terrain& b = tile(100, false);
    engine.RunFrame(1.0f / 60);
    const auto texel = [](const Terrain& t, int i, int j) {
        const std::uint8_t* p = &t.WeightTexture()->pixels[static_cast<std::size_t>(j * 3 + i) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    ASSERT_NE(a.WeightTexture(), nullptr);
    EXPECT_EQ(a.WeightTexture()->width, 3);
    EXPECT_EQ(texel(a, 0, 1), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_EQ(texel(a, 1, 1), (std::vector<int>{128, 128, 0, 0}));
    EXPECT_EQ(texel(a, 2, 1), (std::vector<int>{0, 255, 0, 0}));
    EXPECT_EQ(texel(b, 0, 1), (std::vector<int>{255, 0, 0, 0}));
    // Each layer's look, its picture repeated every tile size across the tile; the mesh's coordinates span it.
    ASSERT_EQ(a.DrawnLayers().size(), 2u);
    EXPECT_EQ(a.DrawnLayers()[0].texture, nullptr);
    EXPECT_EQ(a.DrawnLayers()[0].repeat, (Vector2{10, 10}));
    ASSERT_NE(a.DrawnLayers()[1].texture, nullptr);
    EXPECT_EQ(a.DrawnLayers()[1].texture->width, 8);
    EXPECT_EQ(a.DrawnLayers()[1].repeat, (Vector2{25, 25}));
    EXPECT_EQ(a.DrawnMesh()->uvs.back(), (Vector2{1, 1}));

    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    a.Flush();
    b.SetNeighbors(&a, nullptr, nullptr, nullptr);
    b.Flush();
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(texel(a, 2, j), (std::vector<int>{128, 128, 0, 0})) << j;
        EXPECT_EQ(texel(b, 0, j), texel(a, 2, j)) << j;
    }
    EXPECT_EQ(texel(a, 1, 1), (std::vector<int>{128, 128, 0, 0}));  // inside: its own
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
