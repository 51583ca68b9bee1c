/*
 * Builds the scene objects of cells from templates whose names are made from the group's naming
 * and the cell's place on the world grid. The loader ID leads to the registered user, the user's
 * cell string gives the name, and InstantiateCellObject clones, places and attaches the object.
 * The single-frame methods do this for the whole list in one call; the routines spread it out, one
 * by pausing between objects and the other by reading each template in the background first.
 */
#include "world/loaders.hpp"

#include <stdexcept>

#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_reader.hpp"
#include "world/world.hpp"

namespace world {

std::unique_ptr<CellString> CellObjectLoader::CellObjectLoaderUser::CreateCellString(ICellObjectGroup& group) {
    const bool is3D = group.GroupWorld().IsWorld3D();
    if (is3D) return std::make_unique<CellString3D>(group.GroupName(), group.NamingConvention());
    return std::make_unique<CellString2D>(group.GroupName(), group.NamingConvention());
}

RegistrationHandler<std::unique_ptr<CellObjectLoader::CellObjectLoaderUser>>& CellObjectLoader::Users() {
    if (!registeredUsers_)
        registeredUsers_ = std::make_unique<RegistrationHandler<std::unique_ptr<CellObjectLoaderUser>>>();
    return *registeredUsers_;
}

// A lookup does not create the handler, so an ID used before the first registration is refused
// with the same exception as an unknown one.
CellObjectLoader::CellObjectLoaderUser& CellObjectLoader::UserFor(std::int32_t loaderID) {
    CellObjectLoaderUser* user = registeredUsers_ ? (*registeredUsers_)[loaderID].get() : nullptr;
    if (!user) throw std::out_of_range("no group is registered with this loader under that ID");
    return *user;
}

// The user's one cell string is rewritten for each cell, so the text is returned as a string of
// its own. Endless-grid cells that stand on the same world-grid cell get the same name and
// template.
std::string CellObjectLoader::NameFor(CellObjectLoaderUser& user, const WorldCell& cell) {
    CellString& s = user.GetCellString();
    s.MatchStringToCell(cell.CellOnWorldGrid());
    return s.ToString();
}

void InstantiateCellObject(engine::Engine& engine, const std::string& name, WorldCell& cell) {
    engine::SceneObject* clone = engine.InstantiateTemplate(name);
    // Throwing here keeps a cell from silently going on without an object.
    if (!clone) throw std::runtime_error("The cell object template '" + name + "' could not be instantiated.");
    clone->transform.SetPositionAndRotation(cell.CellObjectPosition(), engine::Quaternion::Identity());
    clone->name = name;
    cell.AttachCellObjectToCell(*clone, true);
}

// Zero or a negative time leaves the pause unset, and the routine then builds all its cells
// without yielding.
void PrefabInstantiator::OnCreate() {
    if (timeToYieldBetweenInstantiates > 0) yieldForTime_ = timeToYieldBetweenInstantiates;
}

void CellObjectLoader::InstantiateAll(CellList& cells, std::int32_t loaderID) {
    CellObjectLoaderUser& user = UserFor(loaderID);
    for (std::size_t i = 0; i < cells.size(); ++i)
        InstantiateCellObject(GetEngine(), NameFor(user, *cells[i]), *cells[i]);
}

void PrefabInstantiator::AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) {
    InstantiateAll(cells, loaderID);
}

// The user is held by reference across the pauses, so its group has to stay registered until the
// routine ends.
engine::Routine PrefabInstantiator::LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) {
    CellObjectLoaderUser& user = UserFor(loaderID);
    for (std::size_t i = 0; i < cells->size(); ++i) {
        InstantiateCellObject(GetEngine(), NameFor(user, *(*cells)[i]), *(*cells)[i]);
        // The pause follows the last object too: four cells at 0.5 seconds take about 2 seconds.
        if (yieldForTime_) co_yield engine::Seconds{*yieldForTime_};
    }
}

void PrefabInstantiatorAsync::AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) {
    InstantiateAll(cells, loaderID);
}

// Handles one cell at a time, and the next read starts once the current object is built. Each cell
// costs at least one frame, even if its read is done at once, because a yield follows every
// request.
engine::Routine PrefabInstantiatorAsync::LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) {
    CellObjectLoaderUser& user = UserFor(loaderID);
    std::size_t i = 0;
    if (i >= cells->size()) co_return;
    std::string name = NameFor(user, *(*cells)[i]);
    auto read = GetEngine().GetResources().LoadAsync<engine::TemplateFile>(name);
    co_yield engine::NextFrame{};
    for (;;) {
        if (!read->IsDone()) {
            co_yield engine::NextFrame{};
            continue;
        }
        // The file was read and parsed off the main thread; building from the cache costs no further read.
        InstantiateCellObject(GetEngine(), name, *(*cells)[i]);
        // Leaves before a name is made for an index past the end.
        if (++i >= cells->size()) co_return;
        name = NameFor(user, *(*cells)[i]);
        read = GetEngine().GetResources().LoadAsync<engine::TemplateFile>(name);
        co_yield engine::NextFrame{};
    }
}

}  // namespace world
