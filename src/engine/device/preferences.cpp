/*
 * Holds typed values in `values_` and exchanges them with one JSON file. `Open` comes first: it
 * names the file, clears away what dead writers left and fills the map; until then `Save` does
 * nothing and reports success. Setters and deletions change only the map and `dirty_`. When that
 * flag is set, `Save` turns the map into text and hands it to `WriteAtomically`, and a quit step
 * does the same for changes still unsaved. Reading and writing both resolve links through
 * `WrittenFile`, so they act on the same real file.
 */
#include "engine/device/preferences.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/scene/resources.hpp"

namespace engine {

using nlohmann::json;

PreferenceStore::PreferenceStore(Engine& engine) : engine_(engine) {
    // The step keeps `this`, so the store must still exist when the engine runs its quit steps.
    engine_.AddQuitStep([this] {
        if (!file_.empty()) Save();
    });
}

namespace {

enum class Found { Nothing, Read, Unreadable };

// Opens only what can be read to its end: a pipe or a device in the file's place would block the start for good, and
// a huge file would hold it for seconds.
Found ReadPreferenceFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here, before `fstat` could
    // turn it away.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Only a missing file counts as a fresh start. Any other failure, such as a denied permission,
    // makes `Open` move the file aside.
    if (fd < 0) return errno == ENOENT ? Found::Nothing : Found::Unreadable;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) <= PreferenceStore::kMaxFileBytes;
    bytes.clear();
    unsigned char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
        ok = bytes.size() <= PreferenceStore::kMaxFileBytes;  // it may grow while read
    }
    ::close(fd);
    return ok ? Found::Read : Found::Unreadable;
}

// Where a save lands: the file itself, or the file a link in its place leads to.
std::filesystem::path WrittenFile(const std::filesystem::path& file) {
    // A relative link is resolved against the folder that holds it: /a/p.json leading to
    // ../b/q.json gives /a/../b/q.json. The limit of 40 hops ends a circle of links. A link to a
    // file that does not exist yet still gives that file's path, so a first save creates it there.
    std::filesystem::path at = file;
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, ec); ++hops) {
        const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at;
}

// Removes the temporary files of saves whose writer died before it could rename them (killed mid-save): each has
// a name of its own, so nothing else would ever take their place. A writer that still runs is left alone.
void RemoveAbandonedSaves(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".saving-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // From "preferences.json.saving-4321-2" this reads 4321 and must stop at the '-'. Names of
        // another shape are skipped, since no writer can be told from them.
        const char* digits = name.c_str() + prefix.size();
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(digits, name.c_str() + name.size(), pid);
        if (error != std::errc{} || end == digits || *end != '-' || pid <= 0) continue;
        // Signal 0 sends nothing and only asks whether the process exists. Any error but ESRCH,
        // such as EPERM for another user's process, means that it may still be running, so its
        // file stays.
        if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(entry.path().c_str());
    }
}

}  // namespace

void PreferenceStore::Open(std::filesystem::path file) {
    file_ = std::move(file);
    // Changes not yet saved are dropped here, also when a store is opened a second time.
    values_.clear();
    dirty_ = false;
    const std::filesystem::path target = WrittenFile(file_);
    RemoveAbandonedSaves(target);
    std::vector<unsigned char> bytes;
    const Found found = ReadPreferenceFile(target, bytes);
    if (found == Found::Nothing) return;
    // The last argument turns off exceptions: malformed text gives a discarded value, which `Read`
    // refuses because it is no object, so it ends in `MoveAside` like a wrong shape.
    if (found == Found::Read && Read(json::parse(bytes.begin(), bytes.end(), nullptr, false))) return;
    MoveAside(target);
}

// Collects into a map of its own and hands it over only when every section was accepted, so a
// refused file leaves nothing half loaded. An absent section is fine. A key found in two sections
// keeps the later one's value, in the order ints, floats, strings.
bool PreferenceStore::Read(const json& doc) {
    if (!doc.is_object()) return false;
    bool ok = true;
    std::map<std::string, Value, std::less<>> read;
    auto section = [&](const char* name, auto convert) {
        if (!ok || !doc.contains(name)) return;
        const json& s = doc[name];
        if (!s.is_object()) {
            ok = false;
            return;
        }
        for (const auto& [key, v] : s.items())
            if (!convert(key, v)) ok = false;
    };
    section("ints", [&](const std::string& key, const json& v) {
        // 3000000000 would narrow to -1294967296; the two readings differ, so the whole document
        // is refused rather than a wrong number taken.
        if (!v.is_number_integer() || v.get<std::int64_t>() != v.get<int>()) return false;
        read[key] = v.get<int>();
        return true;
    });
    section("floats", [&](const std::string& key, const json& v) {
        // Null is how a value out of range was once written; either is one lost value, never a lost file.
        const bool number = v.is_number();
        if (!number && !v.is_null()) return false;
        // Beyond this a double no longer rounds to the largest float but to infinity.
        constexpr double kFloatLimit = 0x1.ffffffp127;
        const double d = number ? v.get<double>() : 0;
        if (!number || !(std::abs(d) < kFloatLimit)) {
            engine_.GetLog().Warning("{}: the float '{}' is out of range; dropped, the other preferences kept",
                                     file_.string(), key);
            // The next save then writes the file without the lost value, and the warning does not
            // come back at each start.
            dirty_ = true;
            return true;
        }
        read[key] = static_cast<float>(d);
        return true;
    });
    section("strings", [&](const std::string& key, const json& v) {
        if (!v.is_string()) return false;
        read[key] = v.get<std::string>();
        return true;
    });
    if (!ok) {
        // A dropped float may have set this before another entry failed.
        dirty_ = false;
        return false;
    }
    values_ = std::move(read);
    return true;
}

void PreferenceStore::MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += fmt::format(".unreadable-{}", n);
        // Looks at the name itself, not through a link, so that a dangling link counts as taken
        // and the rename does not replace it. With ".unreadable-1" present the file becomes
        // ".unreadable-2".
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec)
        engine_.GetLog().Error("{} is unreadable and could not be moved aside: {}", file.string(), ec.message());
    else
        engine_.GetLog().Warning("{} is unreadable; kept as {}, starting with no preferences", file.string(),
                                 aside.filename().string());
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

// There is no conversion between kinds: a key set with `SetInt` to 3 gives the fallback here, not
// 3.0.
float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no number for infinity or NaN. A NaN also never equals itself, so `Set` would take
    // each repeat for a change.
    if (!std::isfinite(value)) {
        engine_.GetLog().Error("the preference '{}' cannot hold {}; it keeps what it held", key, value);
        return;
    }
    Set(key, value);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    // Equality covers the kind too: replacing the int 1 by the float 1 is a change, while setting
    // the same value again causes no write.
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::move(value));
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

std::string PreferenceStore::Serialise() const {
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (const auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) doc["ints"][key] = *i;
        if (auto* f = std::get_if<float>(&v)) {
            char buffer[32];
            // Goes through the shortest text that gives the float back: 0.1f is written as 0.1,
            // where widening it directly would write 0.10000000149011612.
            const auto end = fmt::format_to_n(buffer, sizeof buffer - 1, "{}", *f).out;
            double d = *f;
            std::from_chars(buffer, end, d);
            doc["floats"][key] = d;
        }
        if (auto* s = std::get_if<std::string>(&v)) doc["strings"][key] = *s;
    }
    return doc.dump(1) + "\n";
}

bool PreferenceStore::Save() {
    if (file_.empty() || !dirty_) return true;
    const std::string text = Serialise();
    if (text.size() > kMaxFileBytes) {
        // The next start would find it unreadable.
        engine_.GetLog().Error("could not save {}: {} bytes is more than the store may hold ({})", file_.string(),
                               text.size(), kMaxFileBytes);
        return false;
    }
    if (!WriteAtomically(text)) return false;
    // Cleared only after a complete write, so that a failed save is tried again by the next call
    // or at quit.
    dirty_ = false;
    return true;
}

bool PreferenceStore::WriteAtomically(const std::string& text) {
    auto fails = [this](WriteStep step) { return failStep && failStep(step); };
    auto error = [this](std::string_view what, int err) {
        engine_.GetLog().Error("could not save {}: {}: {}", file_.string(), what, std::strerror(err));
        return false;
    };
    const std::filesystem::path target = WrittenFile(file_);
    std::error_code ec;
    // A failure is not reported here; opening the temporary file in a missing folder then fails
    // and names the reason.
    std::filesystem::create_directories(target.parent_path(), ec);
    // A name of this writer's own: another program saving into the same folder must not truncate this file under us,
    // nor rename it away.
    static std::atomic<unsigned> saves{0};
    std::filesystem::path temporary = target;
    // `RemoveAbandonedSaves` reads the process id back out of this name, so the two must change
    // together.
    temporary += fmt::format(".saving-{}-{}", ::getpid(), ++saves);
    const int fd = fails(WriteStep::Create) ? (errno = EACCES, -1)
                                            : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return error("creating the temporary file", errno);
    // Takes the error number by value, because closing and unlinking may change `errno` before it
    // is logged.
    auto abandon = [&](std::string_view what, int err) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return error(what, err);
    };
    std::size_t written = 0;
    while (written < text.size()) {
        std::size_t want = text.size() - written;
        if (fails(WriteStep::ShortWrite)) want = want / 2;
        const ssize_t n = fails(WriteStep::Write) ? (errno = ENOSPC, -1) : ::write(fd, text.data() + written, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("writing", errno);
        }
        // Going on after zero bytes could loop for ever.
        if (n == 0) return abandon("writing", ENOSPC);
        written += static_cast<std::size_t>(n);
        // A real short write just goes round again for the rest; only the simulated one ends here,
        // as a full disk would.
        if (fails(WriteStep::ShortWrite) && written < text.size()) return abandon("writing", ENOSPC);
    }
    if (fails(WriteStep::Sync) || ::fsync(fd) != 0) return abandon("syncing", fails(WriteStep::Sync) ? EIO : errno);
    // `abandon` is not used from here on: it would close the descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        return error("closing", errno);
    }
    // Check what reached the disk before it replaces the old file.
    std::vector<unsigned char> back;
    if (!Resources::ReadFile(temporary, back) || back.size() != text.size() ||
        std::memcmp(back.data(), text.data(), text.size()) != 0) {
        ::unlink(temporary.c_str());
        return error("checking the written file", EIO);
    }
    // Both names lie in one folder, so the rename swaps the file in one step, and a reader finds
    // either the old content or the new.
    if (fails(WriteStep::Rename) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int err = fails(WriteStep::Rename) ? EACCES : errno;
        ::unlink(temporary.c_str());
        return error("replacing the old file", err);
    }
    // Syncing the folder makes the rename itself last through a power cut. The new file is already
    // in place, so a failure here does not fail the save.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
