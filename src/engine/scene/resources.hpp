#pragma once
// Assets by name, loaded at once or in the background, and cached while anything holds them.
//
// Each asset type registers a loader: the extensions it reads and a decoder from bytes. Decoders run off the main
// thread for background loads, so they touch nothing but their input. A background load lands at the start of a
// frame; under a fixed timeline it lands exactly on the frame after it was asked for. "Unload unused" releases the
// cached assets that nothing else holds. A name may pick a part of a file after a '#' ("models/Rap#Rap_LOD0"): the
// file is found by what comes before it, and its decoder is given the whole name.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/content_index.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class Engine;
class Log;

/// What a decoder makes of a file: the asset, or the reason there is none.
struct Decoded {
    std::shared_ptr<Asset> asset;
    std::string error;
};

struct AssetLoader {
    std::vector<std::string> extensions;  ///< ".png", in order of preference
    /// Also tried as a prefix of the name: "templates" lets "Button" find "templates/Button".
    std::string folder;
    std::function<Decoded(std::vector<unsigned char> bytes, const std::string& name)> decode;
};

/// A background load. `Asset()` is set once the load has landed; it stays null when the load failed.
class ResourceRequest : public AsyncOperation {
public:
    bool IsDone() const override { return landed_; }
    const std::shared_ptr<engine::Asset>& Asset() const { return asset_; }
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(asset_);
    }

private:
    friend class Resources;
    std::shared_ptr<engine::Asset> asset_;
    bool landed_ = false;
};

class Resources {
public:
    Resources(ContentIndex& index, Log& log, bool fixedTimeline);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    template <class T>
    void RegisterLoader(AssetLoader loader) {
        std::lock_guard lock(mutex_);
        loaders_[std::type_index(typeid(T))] = std::move(loader);
    }

    /// The asset, from the cache or read now; null, with one log line naming the file and the reason, when missing
    /// or unreadable.
    template <class T>
    std::shared_ptr<T> Load(std::string_view name) {
        return std::dynamic_pointer_cast<T>(LoadAny(typeid(T), name));
    }
    template <class T>
    std::shared_ptr<ResourceRequest> LoadAsync(std::string_view name) {
        return LoadAsyncAny(typeid(T), name);
    }
    /// Every asset of the type in a folder, sorted by name.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& name : NamesBelow(typeid(T), folder))
            if (auto a = Load<T>(name)) out.push_back(std::move(a));
        return out;
    }
    /// Whether a name exists for the type, without loading it.
    /// Releases the cached assets that nothing else holds; returns how many.
    std::size_t UnloadUnused();
    std::size_t CachedCount() const { return cache_.size(); }
    /// Called by the engine at the start of each frame.
    void LandFinished(std::int64_t frame);
    /// Reads a file whole; false when it cannot.
    static bool ReadFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes);

    ContentIndex& Index() { return index_; }

private:
    struct Job {
        std::shared_ptr<ResourceRequest> request;
        std::type_index type;
        std::string name;
        std::filesystem::path file;
        std::int64_t landFrame = 0;
        bool finished = false;
        Decoded result;
    };

    std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view name);
    std::shared_ptr<ResourceRequest> LoadAsyncAny(std::type_index type, std::string_view name);
    std::optional<std::pair<std::string, std::filesystem::path>> FindFile(std::type_index type,
                                                                          std::string_view name) const;
    std::vector<std::string> NamesBelow(std::type_index type, std::string_view folder) const;
    Decoded Decode(const AssetLoader& loader, const std::filesystem::path& file, const std::string& name) const;
    void Work();

    ContentIndex& index_;
    Log& log_;
    bool fixedTimeline_;
    std::map<std::type_index, AssetLoader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
    std::set<std::pair<std::type_index, std::string>> reported_;  // failures already logged

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finishedOne_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> pending_;  // main thread only
    std::int64_t frame_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

Resources& ResourcesOf(Engine& engine);

template <class T>
void Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>>::Read(const nlohmann::json& value,
                                                                                    void* field,
                                                                                    ReadContext& ctx) const {
    auto asset = codec::ReadAsset(value, ctx, [](Engine& engine, const std::string& name) -> std::shared_ptr<Asset> {
        return ResourcesOf(engine).Load<T>(name);
    });
    *static_cast<std::shared_ptr<T>*>(field) = std::dynamic_pointer_cast<T>(asset);
}

}  // namespace engine
