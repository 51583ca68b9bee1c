/*
 * Brings cell objects in by loading one scene per cell, then finding each scene's root by tag and
 * name and attaching it to its cell. Loading and binding are separate passes: a single-frame start
 * preloads first and attaches in a later call, while the routine does both with a frame between
 * them. The loaders differ in how they load a scene and what wait they hand back. Binding shares
 * the group's name builder and scratch lists, and roots stay hidden until attached unless scenes
 * are fixed. Doubtful scene setups are logged and a root that is not found raises.
 */
#include "world/scene_loaders.hpp"

#include <stdexcept>

#include "engine/scene/engine.hpp"
#include "world/errors.hpp"
#include "world/plane.hpp"

namespace world {

namespace {

// Counts scene objects given the visible layer in one frame, not layers.
constexpr int kLayersPerFrame = 30;

// Puts the root first, then each child's whole subtree in child order. Inactive children are
// walked like the others.
void CollectHierarchy(engine::Transform& t, std::vector<engine::Ref<engine::SceneObject>>& out) {
    out.emplace_back(&t.Object());
    for (int i = 0; i < t.ChildCount(); ++i) CollectHierarchy(t.GetChild(i), out);
}

/// Empties a group's scratch lists when a binding pass ends, however it ends.
struct ClearLists {
    BaseSceneLoader::SceneLoaderUser* user;
    ~ClearLists() {
        // The search appends to these lists without clearing them. Names left from an earlier pass
        // would shift the new ones away from their objects, so the lists must be empty when a pass
        // starts, also after one that raised.
        user->UnboundCellObjectNames.clear();
        user->UnboundCellObjectIndexes.clear();
    }
};

constexpr const char* kAssetBundles = "You must enable Asset Bundle Integration to utilize the Asset Bundle Loader.";

}  // namespace

void BaseSceneLoader::Describe(engine::Fields<BaseSceneLoader>& f) {
    f("visibleLayer", &BaseSceneLoader::visibleLayer)("unboundObjectTag", &BaseSceneLoader::unboundObjectTag)(
        "useLayerHiding", &BaseSceneLoader::useLayerHiding)("areScenesFixed", &BaseSceneLoader::areScenesFixed);
}

void BaseSceneLoader::LoadSceneNow(const std::string& name) {
    // A scene that cannot be loaded is logged by the engine; its cell then fails to find its root, by name.
    GetEngine().Scenes().LoadNow(name, engine::LoadMode::Additive);
}

// Only loads the scenes. Their roots keep the unbound tag until the attaching call looks them up
// by the same names.
void BaseSceneLoader::PerformSingleFrameAttachmentPreload(CellList& cells, std::int32_t loaderID) {
    CellObjectLoaderUser& user = UserFor(loaderID);
    for (WorldCell* cell : cells) LoadSceneNow(NameFor(user, *cell));
}

// Fills parallel lists: names[i] belongs to found[i], and indexes starts as 0, 1, 2 and so on,
// listing the objects not yet bound. Both output lists must come in empty.
std::vector<engine::Ref<engine::SceneObject>> BaseSceneLoader::FindAllUnboundCellObjectsInScene(
    std::vector<std::string>& names, std::vector<std::int32_t>& indexes) const {
    std::vector<engine::Ref<engine::SceneObject>> found;
    for (engine::SceneObject* o : GetEngine().FindAllWithTag(unboundObjectTag)) {
        names.push_back(o->name);
        indexes.push_back(static_cast<std::int32_t>(found.size()));
        found.emplace_back(o);
    }
    return found;
}

// Returns the place in the index list, not the object's own index. With indexes {0, 2, 3} and a
// match on object 3 it returns 2, which is the entry the caller erases.
BaseSceneLoader::Bound BaseSceneLoader::FindCellObjectToBindToCell(
    const CellString& cellString, const std::vector<engine::Ref<engine::SceneObject>>& possible,
    const std::vector<std::string>& names, const std::vector<std::int32_t>& indexes) const {
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        const auto i = static_cast<std::size_t>(indexes[k]);
        engine::SceneObject* o = possible[i].TryGet();
        // The list may be several frames old in the routine, so the object must still exist and
        // still carry the tag. When two objects share a name, the first one listed is taken and
        // the other stays available.
        if (cellString.IsEqualTo(names[i]) && o && o->tag == unboundObjectTag) {
            // Clearing the tag keeps a later pass from collecting this root again.
            o->tag = "Untagged";
            return {o, k};
        }
    }
    throw UnboundCellObjectNotFoundException(
        "The cell object named " + cellString.ToString() +
        " could not be found in the scene. Make sure it is correctly named and appropriately tagged, and ensure you "
        "have specified the tag you are using in the Scene Loader's Inspector.");
}

std::string BaseSceneLoader::VisibleLayerMessage(const std::string& root) const {
    return "You've indicated your scenes are not fixed and that you are using layer hiding, but the root object (" +
           root +
           ") is already set to the visible layer. The player may see the objects in the scene before they are "
           "positioned correctly! If you meant for your scenes to be fixed, please enable the 'Are Scenes Fixed' "
           "option in the Scene Loader's inspector.";
}

std::string BaseSceneLoader::NoChildrenMessage(const std::string& root) const {
    return "You've indicated that your scenes are not fixed and you are not using Layer Hiding, yet no children have "
           "been detected on the root object " +
           root +
           ". The player may see the object's in the scene before they are positioned correctly. Either mark your "
           "scenes as fixed in the Scene Loader's inspector, or change your root object to be an empty game object "
           "(with the appropriate name/unbound object tag), parent your terrain/main mesh object to the new root "
           "object, and deactivate the terrain/mesh object. Also make sure to remove the unbound object tag from your "
           "terrain/mesh object.";
}

std::string BaseSceneLoader::ActiveChildMessage(const std::string& root) const {
    return "You've indicated that your scenes are not fixed and you are not using Layer Hiding, yet the child of the "
           "root object " +
           root +
           " is not in a deactivated state. The player may see the object's in the scene before they are positioned "
           "correctly. Either mark your scenes as fixed in the Scene Loader's inspector, or add a deactivated node "
           "(see docs).";
}

void BaseSceneLoader::SetLayers(engine::SceneObject& root) const {
    std::vector<engine::Ref<engine::SceneObject>> all;
    CollectHierarchy(root.transform, all);
    for (const auto& o : all) o->layer = visibleLayer;
}

void BaseSceneLoader::AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) {
    // The cast holds only while the records this loader registers are of this type.
    auto& user = static_cast<SceneLoaderUser&>(UserFor(loaderID));
    ClearLists clear{&user};
    const auto found = FindAllUnboundCellObjectsInScene(user.UnboundCellObjectNames, user.UnboundCellObjectIndexes);
    engine::Log& log = GetEngine().GetLog();
    for (WorldCell* cell : cells) {
        CellString& s = user.GetCellString();
        s.MatchStringToCell(cell->CellOnWorldGrid());
        const Bound b =
            FindCellObjectToBindToCell(s, found, user.UnboundCellObjectNames, user.UnboundCellObjectIndexes);
        // Only the index entry goes; names and found objects keep their places, so the remaining
        // indexes stay valid.
        user.UnboundCellObjectIndexes.erase(user.UnboundCellObjectIndexes.begin() +
                                            static_cast<std::ptrdiff_t>(b.indexWhereObjectFound));
        engine::SceneObject& root = *b.object;
        // Fixed scenes need none of the hiding and revealing below.
        if (areScenesFixed) {
            cell->AttachCellObjectToCell(root, true);
            continue;
        }
        // Attached before anything is revealed, so that the player does not see the objects out of
        // place.
        cell->AttachCellObjectToCell(root, false);
        const int children = root.transform.ChildCount();
        // Set only for exactly one child. With several children and no layer hiding, the root is
        // attached with neither a message nor an activation.
        engine::SceneObject* only = children == 1 ? &root.transform.GetChild(0).Object() : nullptr;
        if (useLayerHiding) {
            if (root.layer == visibleLayer) {
                log.Info(VisibleLayerMessage(root.name));
            } else if (only && !only->ActiveSelf()) {
                // One inactive child stands for hidden content: the root changes layer and the
                // child is switched on, keeping its own layer.
                root.layer = visibleLayer;
                only->SetActive(true);
            } else {
                // Hidden layers are revealed as the routine reveals them, the single active child included.
                SetLayers(root);
            }
        } else if (children == 0) {
            log.Info(NoChildrenMessage(root.name));
        } else if (only && only->ActiveSelf()) {
            log.Info(ActiveChildMessage(root.name));
        } else if (only) {
            only->SetActive(true);
        }
    }
}

// The caller's list is read through a pointer after every wait, so it must stay alive and
// unchanged until the routine ends.
engine::Routine BaseSceneLoader::LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) {
    auto& user = static_cast<SceneLoaderUser&>(UserFor(loaderID));
    for (std::size_t i = 0; i < cells->size(); ++i) {
        const std::optional<engine::Wait> wait = LoadCellObjectIntoLevel(NameFor(user, *(*cells)[i]));
        if (wait) co_yield engine::Wait(*wait);
    }
    // Even when no load asked for a wait, a frame passes between the last load and the search for
    // the new roots.
    co_yield engine::NextFrame{};

    // The scratch lists stay in use across the yields below, so two binding passes with the same
    // loader ID must not overlap.
    ClearLists clear{&user};
    const auto found = FindAllUnboundCellObjectsInScene(user.UnboundCellObjectNames, user.UnboundCellObjectIndexes);
    for (std::size_t i = 0; i < cells->size(); ++i) {
        WorldCell& cell = *(*cells)[i];
        CellString& s = user.GetCellString();
        // The builder is shared by the whole group, so it is set again for each cell and read
        // before the next yield.
        s.MatchStringToCell(cell.CellOnWorldGrid());
        const Bound b =
            FindCellObjectToBindToCell(s, found, user.UnboundCellObjectNames, user.UnboundCellObjectIndexes);
        user.UnboundCellObjectIndexes.erase(user.UnboundCellObjectIndexes.begin() +
                                            static_cast<std::ptrdiff_t>(b.indexWhereObjectFound));
        // A checked reference, because the root is used across yields while the scene can change.
        engine::Ref<engine::SceneObject> root(b.object);
        if (areScenesFixed) {
            cell.AttachCellObjectToCell(*root, true);
            co_yield engine::NextFrame{};
            continue;
        }
        // Already visible, so there is nothing to reveal: the root is attached and the next cell
        // follows in the same frame.
        if (useLayerHiding && root->layer == visibleLayer) {
            GetEngine().GetLog().Info(VisibleLayerMessage(root->name));
            cell.AttachCellObjectToCell(*root, false);
            continue;
        }
        // Unlike in the single-frame path, the root is inactive when it is handed to its cell.
        root->SetActive(false);
        cell.AttachCellObjectToCell(*root, false);
        const int children = root->transform.ChildCount();
        engine::SceneObject* only = children == 1 ? &root->transform.GetChild(0).Object() : nullptr;
        if (useLayerHiding) {
            // A lone root or one inactive child can be revealed in a single step. An active child
            // or several children mean the whole hierarchy must change layer, which is spread over
            // frames below.
            if (children == 0 || (only && !only->ActiveSelf())) {
                root->layer = visibleLayer;
                if (only) only->SetActive(true);
                co_yield engine::NextFrame{};
                continue;
            }
            // Collected before the yield, as references, so objects destroyed meanwhile are
            // skipped; children added later are not included.
            std::vector<engine::Ref<engine::SceneObject>> hierarchy;
            CollectHierarchy(root->transform, hierarchy);
            co_yield engine::NextFrame{};
            // The inner loop moves the position on. A hierarchy of 70 objects is relayered as 30,
            // 30 and 10, with a frame after each batch, and its root changes in the first.
            for (std::size_t at = 0; at < hierarchy.size();) {
                for (std::size_t end = std::min(hierarchy.size(), at + kLayersPerFrame); at < end; ++at)
                    if (engine::SceneObject* o = hierarchy[at].TryGet()) o->layer = visibleLayer;
                co_yield engine::NextFrame{};
            }
            continue;
        }
        if (children == 0)
            GetEngine().GetLog().Info(NoChildrenMessage(root->name));
        else if (only && only->ActiveSelf())
            GetEngine().GetLog().Info(ActiveChildMessage(root->name));
        else if (only)
            only->SetActive(true);
        co_yield engine::NextFrame{};
    }
}

// The wait is settled once at creation, so later changes to the field have no effect. A negative
// or nearly zero time means no wait between loads.
void SceneLoader::OnCreate() {
    shouldYieldForTime_ = !LessThanOrEqualToZero(timeToWaitBetweenLoads);
    yieldTime_ = timeToWaitBetweenLoads;
}

std::optional<engine::Wait> SceneLoader::LoadCellObjectIntoLevel(const std::string& name) {
    // As above: the rest of the batch still loads, so that the cells after a missing scene can be bound.
    GetEngine().Scenes().Load(name, engine::LoadMode::Additive);
    if (shouldYieldForTime_) return engine::Wait(engine::Seconds{yieldTime_});
    return std::nullopt;
}

// The priority is set on the engine's scene service, not kept by this loader, so it reaches beyond
// this loader's own loads.
void AsyncSceneLoader::OnCreate() { GetEngine().Scenes().backgroundLoadingPriority = loadPriority; }

std::optional<engine::Wait> AsyncSceneLoader::LoadCellObjectIntoLevel(const std::string& name) {
    auto op = GetEngine().Scenes().LoadAsync(name, engine::LoadMode::Additive);
    // Waiting on the operation makes the scenes load one after another, since the routine asks for
    // the next one only after this wait. The conversion passes the load as a general operation to
    // wait for.
    return engine::Wait(std::shared_ptr<engine::AsyncOperation>(op));
}

std::optional<engine::Wait> AssetBundleLoader::LoadCellObjectIntoLevel(const std::string&) {
    throw NotImplementedException(kAssetBundles);
}

// Raises before looking at the list, so even an empty one fails.
void AssetBundleLoader::AttachCellObjectsToCellsInSingleFrame(CellList&, std::int32_t) {
    throw NotImplementedException(
        "Loading Asset Bundles in a single frame is not possible. Ensure that 'Initialize on Awake' is unchecked on "
        "your Component Manager component and that you are manually calling the InitializeGradually method on the "
        "Component Manager. This will ensure that the starting world is loaded over a series of frames.");
}

void AssetBundleLoader::LoadSceneIntoLevel(const std::string&, const std::string&) {
    throw NotImplementedException(kAssetBundles);
}
void AssetBundleLoader::InitializeAndThenLoadSceneIntoLevel(const std::string&, const std::string&) {
    throw NotImplementedException(kAssetBundles);
}
void AssetBundleLoader::SetVariant(const std::string&) { throw NotImplementedException(kAssetBundles); }
void AssetBundleLoader::SetVariant(int) { throw NotImplementedException(kAssetBundles); }

}  // namespace world
