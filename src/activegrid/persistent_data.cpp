/*
 * Keeps saved strings in the engine's preference store under the keys it is given. Each change
 * marks the store dirty and calls Flush, which saves at once outside a batch and otherwise leaves
 * the save to the EndBatch that closes the outermost batch.
 */
#include "activegrid/persistent_data.hpp"

#include "engine/device/preferences.hpp"

namespace activegrid {

void PreferenceStorePersistentDataController::Describe(engine::Fields<PreferenceStorePersistentDataController>& f) {
    f("sceneID", &PreferenceStorePersistentDataController::sceneID);
}

void PreferenceStorePersistentDataController::SaveData(std::string_view key, std::string_view data) {
    GetEngine().Get<engine::PreferenceStore>().SetString(key, data);
    dirty_ = true;
    Flush();
}

std::optional<std::string> PreferenceStorePersistentDataController::TryGetData(std::string_view key) const {
    const auto& store = GetEngine().Get<engine::PreferenceStore>();
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetString(key);
}

bool PreferenceStorePersistentDataController::TryDeleteData(std::string_view key) {
    auto& store = GetEngine().Get<engine::PreferenceStore>();
    if (!store.HasKey(key)) return false;
    store.DeleteKey(key);
    dirty_ = true;
    Flush();
    return true;
}

bool PreferenceStorePersistentDataController::DoesDataExist(std::string_view key) const {
    return GetEngine().Get<engine::PreferenceStore>().HasKey(key);
}

// Batches nest: from a depth of 2 the first call leaves 1 and Flush returns, and the second
// reaches 0 and saves. An unmatched call stays at 0, and with nothing dirty it saves nothing.
void PreferenceStorePersistentDataController::EndBatch() {
    if (batch_ > 0) --batch_;
    Flush();
}

void PreferenceStorePersistentDataController::Flush() {
    if (batch_ > 0 || !dirty_) return;
    dirty_ = false;
    GetEngine().Get<engine::PreferenceStore>().Save();
}

}  // namespace activegrid
