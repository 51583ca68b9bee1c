#pragma once
// The preference store: integers, floats and texts by key, kept in `preferences.json` in the data folder as
// {"ints": {...}, "floats": {...}, "strings": {...}}.
//
// A key holds one kind at a time; reading it as another kind gives the default. Saving writes a temporary file of
// this writer's own, checks it, syncs it and renames it over the old one, so that a failure at any step, or another
// program saving into the same folder, leaves the old file whole. A `preferences.json` that is a link is written
// through: the file it leads to is replaced, beside itself. An unreadable file (not a regular file, larger than
// kMaxFileBytes, or not the shape above) is moved aside, never overwritten; a float out of range in it is dropped
// alone, with a warning naming its key.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/engine.hpp"

namespace engine {

/// The steps of a save, for tests that make one fail.
enum class WriteStep { Create, Write, ShortWrite, Sync, Rename };

class PreferenceStore final : public Service {
public:
    explicit PreferenceStore(Engine& engine);

    /// Reads the store from `file`; an unreadable file is kept under another name and the store starts empty.
    void Open(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value) { Set(key, value); }
    /// A value that is not finite cannot be stored: it is refused, with an error in the log, and the key keeps what
    /// it held.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
    bool HasKey(std::string_view key) const { return values_.contains(key); }
    void DeleteKey(std::string_view key);

    /// Writes the store if it changed since the last save. False, with an error in the log, when the disk refused or
    /// the store outgrew kMaxFileBytes; the old file then stays as it was.
    bool Save();
    /// Files larger than this are unreadable: the store holds a few flags, levels and saved places.
    static constexpr std::size_t kMaxFileBytes = 4 << 20;
    /// Tests only: the step that fails on the next saves, or none.
    std::function<bool(WriteStep)> failStep;

private:
    using Value = std::variant<int, float, std::string>;
    using json = nlohmann::json;
    void Set(std::string_view key, Value value);
    bool Read(const json& doc);
    void MoveAside(const std::filesystem::path& file);
    std::string Serialise() const;
    bool WriteAtomically(const std::string& text);

    Engine& engine_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine
