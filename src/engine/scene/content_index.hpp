#pragma once
// The content as a set of names. A name is a file's path below a content folder, with '/' between folders and
// without its extension ("scenes/MainMenu"). Names are keys, never paths: nothing outside the folders is reachable.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentIndex {
public:
    /// Later roots fill in names that earlier ones lack.
    void AddRoot(const std::filesystem::path& root);
    /// The file for a name with one of the given extensions (".json"), in that order of preference.
    std::optional<std::filesystem::path> Find(std::string_view name,
                                              std::initializer_list<std::string_view> extensions) const;
    /// A file by its name with extension ("Quarn/Dino.xml").
    std::optional<std::filesystem::path> FindExact(std::string_view nameWithExtension) const;
    /// Names directly or deeply below a folder, sorted, with their extensions.
    std::vector<std::string> Below(std::string_view folder) const;
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::filesystem::path, std::less<>> files_;  // name with extension -> file
};

}  // namespace engine
