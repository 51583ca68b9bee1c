#pragma once
// The store of saved strings by key that the component manager saves through, and its one implementation on the
// engine's preference store. Every key begins with the scene's ID, so each scene with a manager needs its own.
//
// A batch gathers the writes of one save and puts them on disk in one write, so that no interruption pairs new
// records with old ones.

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace activegrid {

class PersistentDataController : public engine::Component {
public:
    std::string sceneID = "Make me Unique";

    const std::string& SceneID() const { return sceneID; }
    virtual void SaveData(std::string_view key, std::string_view data) = 0;
    virtual std::optional<std::string> TryGetData(std::string_view key) const = 0;
    virtual bool TryDeleteData(std::string_view key) = 0;
    /// Writes until the matching EndBatch reach the disk together, at its end.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
};

class PreferenceStorePersistentDataController final : public PersistentDataController {
public:
    void SaveData(std::string_view key, std::string_view data) override;
    std::optional<std::string> TryGetData(std::string_view key) const override;
    bool TryDeleteData(std::string_view key) override;
    bool DoesDataExist(std::string_view key) const;
    void BeginBatch() override { ++batch_; }
    void EndBatch() override;

    static void Describe(engine::Fields<PreferenceStorePersistentDataController>& f);

private:
    void Flush();
    int batch_ = 0;
    bool dirty_ = false;
};

}  // namespace activegrid
