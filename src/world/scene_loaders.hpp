#pragma once
// Loaders for worlds whose cell objects are scenes: one scene per world-grid cell, named by the group's naming
// convention, whose root object bears the same name and carries the loader's unbound-object tag until it is
// bound. A bound root is placed not at all (fixed scenes), or moved to its cell while it stays hidden: on a layer
// the cameras do not show (layer hiding), or with its content under one deactivated child.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "world/loaders.hpp"

namespace world {

class BaseSceneLoader : public CellObjectLoader {
public:
    std::int32_t visibleLayer = 0;
    std::string unboundObjectTag;
    bool useLayerHiding = false;
    bool areScenesFixed = true;

    class SceneLoaderUser final : public CellObjectLoaderUser {
    public:
        using CellObjectLoaderUser::CellObjectLoaderUser;
        std::vector<std::string> UnboundCellObjectNames;
        std::vector<std::int32_t> UnboundCellObjectIndexes;
    };

    std::int32_t VisibleLayer() const { return visibleLayer; }
    const std::string& UnboundObjectTag() const { return unboundObjectTag; }

    bool IsSingleFrameAttachmentPreloadRequired() const override { return true; }
    /// Loads every cell's scene now, so that the single-frame attach finds them.
    void PerformSingleFrameAttachmentPreload(CellList& cells, std::int32_t loaderID) override;
    void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) override;
    engine::Routine LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) override;
    /// Starts loading the scene of that name; what to wait for before the next, if anything.
    virtual std::optional<engine::Wait> LoadCellObjectIntoLevel(const std::string& objectName) = 0;

    /// Every active object carrying the unbound tag; their names and positions go into the lists.
    std::vector<engine::Ref<engine::SceneObject>> FindAllUnboundCellObjectsInScene(
        std::vector<std::string>& names, std::vector<std::int32_t>& indexes) const;
    struct Bound {
        engine::SceneObject* object;
        std::size_t indexWhereObjectFound;
    };
    /// Re-tags the first still-tagged object of the cell string's name as "Untagged". Raises
    /// UnboundCellObjectNotFoundException when there is none.
    Bound FindCellObjectToBindToCell(const CellString& cellString,
                                     const std::vector<engine::Ref<engine::SceneObject>>& possible,
                                     const std::vector<std::string>& names,
                                     const std::vector<std::int32_t>& indexes) const;

    static void Describe(engine::Fields<BaseSceneLoader>& f);

protected:
    std::unique_ptr<CellObjectLoaderUser> CreateNewUser(ICellObjectGroup& group) override {
        return std::make_unique<SceneLoaderUser>(group);
    }
    void LoadSceneNow(const std::string& name);

private:
    std::string NoChildrenMessage(const std::string& root) const;
    std::string ActiveChildMessage(const std::string& root) const;
    std::string VisibleLayerMessage(const std::string& root) const;
    void SetLayers(engine::SceneObject& root) const;
};

/// Loads each cell's scene with the synchronous additive load, waiting after each. The wait is taken from
/// `timeToWaitBetweenLoads` when the component is created; none when that is at or below zero.
class SceneLoader final : public BaseSceneLoader {
public:
    float timeToWaitBetweenLoads = 0.3f;
    std::optional<engine::Wait> LoadCellObjectIntoLevel(const std::string& objectName) override;
    static void Describe(engine::Fields<SceneLoader>& f) {
        f.Include<BaseSceneLoader>()("timeToWaitBetweenLoads", &SceneLoader::timeToWaitBetweenLoads);
    }

private:
    void OnCreate() override;
    bool shouldYieldForTime_ = true;
    float yieldTime_ = 0;  ///< seconds, as `timeToWaitBetweenLoads` was when the component was created
};

/// Reads each cell's scene in the background and waits for it before the next.
class AsyncSceneLoader final : public BaseSceneLoader {
public:
    engine::LoadPriority loadPriority = engine::LoadPriority::Normal;
    std::optional<engine::Wait> LoadCellObjectIntoLevel(const std::string& objectName) override;
    static void Describe(engine::Fields<AsyncSceneLoader>& f) {
        f.Include<BaseSceneLoader>()("loadPriority", &AsyncSceneLoader::loadPriority);
    }

private:
    void OnCreate() override;
};

/// A scene loader without bundle support: every load fails.
class AssetBundleLoader final : public BaseSceneLoader {
public:
    enum class StreamingType : std::int32_t { SimulationModeOrLocalAssetServer, StreamingAssetsFolder, RemoteServer };
    enum class AssetBundleManagerLogMode : std::int32_t { All, JustErrors };
    AssetBundleManagerLogMode logMode = AssetBundleManagerLogMode::JustErrors;
    StreamingType streamingType = StreamingType::SimulationModeOrLocalAssetServer;
    std::string serverURL = "http://localhost/MyAssetBundles";
    std::vector<std::string> variantPossibilities;
    std::string activeVariant;
    bool initialized = false;

    bool IsSingleFrameAttachmentPreloadRequired() const override { return false; }
    std::optional<engine::Wait> LoadCellObjectIntoLevel(const std::string& objectName) override;
    void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) override;
    void LoadSceneIntoLevel(const std::string& assetBundleName, const std::string& sceneName);
    void InitializeAndThenLoadSceneIntoLevel(const std::string& assetBundleName, const std::string& sceneName);
    void SetVariant(const std::string& variantName);
    void SetVariant(int index);
};

}  // namespace world

template <>
struct engine::EnumNames<engine::LoadPriority> {
    static constexpr std::string_view names[] = {"Low", "BelowNormal", "Normal", "High"};
};
