/*
 * Walks each content folder once and answers later lookups from a sorted map of relative names,
 * without touching the disk again.
 */
#include "engine/scene/content_index.hpp"

#include <system_error>

namespace engine {

void ContentIndex::AddRoot(const std::filesystem::path& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return;
    roots_.push_back(root);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string key = std::filesystem::relative(it->path(), root, ec).generic_string();
        // An existing key is kept, so the earlier root wins; a file whose relative name fails is
        // skipped, and the next increment resets `ec`.
        if (!ec) files_.try_emplace(key, it->path());
    }
}

std::optional<std::filesystem::path> ContentIndex::Find(std::string_view name,
                                                        std::initializer_list<std::string_view> extensions) const {
    std::string key(name);
    for (std::string_view ext : extensions) {
        // Cuts off the extension tried before: "a/b" gives "a/b.json", then "a/b.xml".
        key.resize(name.size());
        key.append(ext);
        if (auto it = files_.find(key); it != files_.end()) return it->second;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ContentIndex::FindExact(std::string_view nameWithExtension) const {
    if (auto it = files_.find(nameWithExtension); it != files_.end()) return it->second;
    return std::nullopt;
}

std::vector<std::string> ContentIndex::Below(std::string_view folder) const {
    std::string prefix(folder);
    // The slash keeps "scenes" from matching "scenes2/x"; an empty folder lists everything.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> out;
    // Sorting puts names with one prefix side by side, so the first mismatch ends the walk.
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

}  // namespace engine
