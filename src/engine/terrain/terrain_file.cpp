/*
 * Turns the bytes of a JSON file into a TerrainData and registers that decoder with the resource
 * system. The scalar fields are read and range-checked first, because they size the tile; the
 * optional lists are then copied into it one after another. A bad field ends the decode with a
 * null tile and a message, and the half-filled tile is released with its last shared pointer.
 */
#include "engine/terrain/terrain_file.hpp"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/scene/resources.hpp"
#include "engine/terrain/terrain_data.hpp"

namespace engine {

namespace {

Decoded DecodeTerrain(const std::vector<unsigned char>& bytes, const std::string& name) {
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so the next check catches both cases; this call stands outside the try block.
    const auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!j.is_object()) return {nullptr, "not a JSON object"};
    try {
        // The default applies only when the key is absent. A key of the wrong type throws and ends
        // in the catch below.
        const int resolution = j.value("resolution", 2);
        const auto size = j.value("size", std::vector<float>{500, 100, 500});
        const int alphamapResolution = j.value("alphamapResolution", 1);
        const int layers = j.value("alphamapLayers", 1);
        if (resolution < 2 || resolution > 4097 || alphamapResolution < 1 || alphamapResolution > 4096 || layers < 1 ||
            layers > 32)
            return {nullptr, "field 'resolution', 'alphamapResolution' or 'alphamapLayers': out of range"};
        // The paint is made whole before any list is read, so a few bytes must not ask for gigabytes of it.
        if (std::int64_t{alphamapResolution} * alphamapResolution * layers > 4096 * 4096)
            return {nullptr, "fields 'alphamapResolution' and 'alphamapLayers': more than 4096 × 4096 paint weights"};
        // Width and length must be above zero because the mesh builder divides by the spacing they
        // give; the height is only a factor.
        if (size.size() != 3 || !(size[0] > 0) || !(size[1] >= 0) || !(size[2] > 0))
            return {nullptr, "field 'size': expected three positive numbers"};
        auto data =
            std::make_shared<TerrainData>(resolution, Vector3{size[0], size[1], size[2]}, alphamapResolution, layers);
        data->name = name;
        if (j.contains("heights")) {
            const auto heights = j["heights"].get<std::vector<float>>();
            // The exact count keeps the indexing below in range: a resolution of 33 needs 1089
            // values, and the last one read is at 32 * 33 + 32 = 1088.
            if (heights.size() != static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution))
                return {nullptr, "field 'heights': expected resolution × resolution values"};
            for (int z = 0; z < resolution; ++z)
                for (int x = 0; x < resolution; ++x)
                    data->SetHeight(x, z,
                                    heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) +
                                            static_cast<std::size_t>(x)]);
        }
        if (j.contains("alphamaps")) {
            Alphamap weights(alphamapResolution, alphamapResolution, layers);
            const auto values = j["alphamaps"].get<std::vector<float>>();
            // The assignment below replaces the whole vector, so a list of another length would no
            // longer fit the map's dimensions.
            if (values.size() != weights.weights.size())
                return {nullptr, "field 'alphamaps': expected one weight per layer of every texel"};
            weights.weights = values;
            data->SetAlphamaps(0, 0, weights);
        }
        if (j.contains("layers")) {
            if (!j["layers"].is_array()) return {nullptr, "field 'layers': expected a list"};
            for (const auto& l : j["layers"]) {
                TerrainLayer layer;
                if (l.contains("color")) {
                    const auto c = l["color"].get<std::vector<float>>();
                    if (c.size() != 3 && c.size() != 4)
                        return {nullptr, "field 'layers': a colour is three or four numbers"};
                    layer.color = {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1};
                }
                // An entry that is not an object passes the colour test as having none, then
                // throws here.
                layer.texture = l.value("texture", std::string());
                layer.tileSize = l.value("tileSize", layer.tileSize);
                if (!(layer.tileSize > 0)) return {nullptr, "field 'layers': 'tileSize' must be positive"};
                data->layers.push_back(layer);
            }
        }
        return {data, {}};
    } catch (const nlohmann::json::exception& e) {
        return {nullptr, e.what()};
    }
}

}  // namespace

void RegisterTerrainAssets(Resources& resources) {
    resources.RegisterLoader<TerrainData>(
        {{".json"}, "terrains", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             return DecodeTerrain(bytes, name);
         }});
}

}  // namespace engine
