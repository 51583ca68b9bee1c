// Reading world grids and naming conventions from the content.

#include <nlohmann/json.hpp>

#include "engine/scene/resources.hpp"
#include "engine/terrain/terrain_file.hpp"
#include "world/world_grid.hpp"

namespace world {

namespace {

// Reads an enum given as its number or its name: 2 and "Three_Dimensional" yield the same
// worldType. The position in names is cast to E, so the names must stand in the order of the
// enum's values. An absent key succeeds and leaves out as it was; a value that matches nothing
// sets error and returns false.
template <class E, std::size_t N>
bool ReadEnum(const nlohmann::json& j, const char* key, const std::array<const char*, N>& names, E& out,
              std::string& error) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= 0 && i < static_cast<std::int64_t>(N)) {
            out = static_cast<E>(i);
            return true;
        }
    }
    if (v.is_string())
        for (std::size_t i = 0; i < N; ++i)
            if (v.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
    error = std::string("field '") + key + "': not one of its values";
    return false;
}

// Absent fields keep the values c already has. A field of the wrong type raises a JSON exception,
// so calls belong inside a try block, as in both callers.
void ReadConvention(const nlohmann::json& j, NamingConvention& c) {
    c.format = j.value("format", c.format);
    c.numberingStartsAt0 = j.value("numberingStartsAt0", c.numberingStartsAt0);
}

engine::Decoded DecodeGrid(const std::vector<unsigned char>& bytes, const std::string& name) {
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the object test rejects along with arrays and plain values.
    const auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!j.is_object()) return {nullptr, "not a JSON object"};
    auto grid = std::make_shared<WorldGrid>();
    grid->name = name;
    std::string error;
    try {
        // An absent field falls back to the new asset's own default: a file without columns gets
        // 4, while one without rowLengths leaves that list empty, so the grid loads but Initialize
        // raises.
        grid->gridName = j.value("gridName", grid->gridName);
        grid->columns = j.value("columns", grid->columns);
        grid->rows = j.value("rows", grid->rows);
        grid->layers = j.value("layers", grid->layers);
        grid->rowLengths = j.value("rowLengths", grid->rowLengths);
        grid->columnWidths = j.value("columnWidths", grid->columnWidths);
        grid->layerHeights = j.value("layerHeights", grid->layerHeights);
        grid->emptyGridLocations = j.value("emptyGridLocations", grid->emptyGridLocations);
        if (j.contains("positionOffset")) {
            const auto o = j["positionOffset"].get<std::vector<float>>();
            if (o.size() != 3) return {nullptr, "field 'positionOffset': expected three numbers"};
            grid->positionOffset = {o[0], o[1], o[2]};
        }
        if (j.contains("namingConvention")) {
            const auto& c = j["namingConvention"];
            // A string only records the name for later, an object is decoded on the spot, and null
            // counts as absent.
            if (c.is_string()) {
                grid->namingConventionName = c.get<std::string>();
            } else if (c.is_object()) {
                grid->namingConvention = std::make_shared<NamingConvention>();
                ReadConvention(c, *grid->namingConvention);
            } else if (!c.is_null()) {
                return {nullptr, "field 'namingConvention': expected the name of a naming convention or an object"};
            }
        }
        // The list starts empty and DataSet wants at least one range, so a file without ranges
        // loads but cannot be prepared.
        if (j.contains("rangeTemplates"))
            for (const auto& r : j["rangeTemplates"]) {
                Range range;
                range.firstRow = r.value("firstRow", range.firstRow);
                range.firstColumn = r.value("firstColumn", range.firstColumn);
                range.firstLayer = r.value("firstLayer", range.firstLayer);
                range.lastRow = r.value("lastRow", range.lastRow);
                range.lastColumn = r.value("lastColumn", range.lastColumn);
                range.lastLayer = r.value("lastLayer", range.lastLayer);
                range.name = r.value("name", range.name);
                grid->rangeTemplates.push_back(range);
            }
    } catch (const nlohmann::json::exception& e) {
        return {nullptr, e.what()};
    }
    // Can stand outside the try block, since ReadEnum checks a value's type before converting it.
    // The || stops at the first failure, so error describes that field.
    if (!ReadEnum(j, "worldType",
                  std::array{"Two_Dimensional_On_XZ_Axes", "Two_Dimensional_On_XY_Axes", "Three_Dimensional"},
                  grid->worldType, error) ||
        !ReadEnum(j, "cellObjectType", std::array{"Hollin_Terrain", "Other_Has_Renderer", "Other_No_Renderer"},
                  grid->cellObjectType, error))
        return {nullptr, error};
    // Every cell index is wrapped by these counts: a grid without cells on an axis has nothing to wrap to.
    if (grid->rows < 1) return {nullptr, "field 'rows': must be at least 1"};
    if (grid->columns < 1) return {nullptr, "field 'columns': must be at least 1"};
    // Needs the worldType read above. Two-dimensional grids may carry any layer count, as
    // Initialize sets it to 1.
    if (grid->worldType == WorldType::Three_Dimensional && grid->layers < 1)
        return {nullptr, "field 'layers': must be at least 1 on a three-dimensional grid"};
    // List lengths and the sizes themselves are not checked here; Validate does that when the grid
    // is first prepared.
    return {grid, {}};
}

}  // namespace

void RegisterWorldAssets(engine::Resources& resources) {
    engine::RegisterTerrainAssets(resources);
    resources.RegisterLoader<WorldGrid>(
        {{".json"}, "grids", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             return DecodeGrid(bytes, name);
         }});
    // The lambda names its return type because some of its returns are braced lists, from which
    // none can be deduced.
    resources.RegisterLoader<NamingConvention>(
        {{".json"}, "naming", [](const std::vector<unsigned char>& bytes, const std::string& name) -> engine::Decoded {
             const auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
             if (!j.is_object()) return {nullptr, "not a JSON object"};
             auto c = std::make_shared<NamingConvention>();
             c->name = name;
             try {
                 // The same reader serves conventions written inside a grid file, so both forms
                 // take the same fields and defaults.
                 ReadConvention(j, *c);
             } catch (const nlohmann::json::exception& e) {
                 return {nullptr, e.what()};
             }
             return {c, {}};
         }});
}

}  // namespace world
