#include "engine/device/preferences.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/scene/resources.hpp"

namespace engine {

using nlohmann::json;

PreferenceStore::PreferenceStore(Engine& engine) : engine_(engine) {
    engine_.AddQuitStep([this] {
        if (!file_.empty()) Save();
    });
}

void PreferenceStore::Open(std::filesystem::path file) {
    file_ = std::move(file);
    values_.clear();
    dirty_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::vector<unsigned char> bytes;
    bool ok = Resources::ReadFile(file_, bytes);
    json doc;
    if (ok) {
        doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
        ok = doc.is_object();
    }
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
        if (!v.is_number_integer() || v.get<std::int64_t>() != v.get<int>()) return false;
        read[key] = v.get<int>();
        return true;
    });
    section("floats", [&](const std::string& key, const json& v) {
        if (!v.is_number()) return false;
        read[key] = v.get<float>();
        return true;
    });
    section("strings", [&](const std::string& key, const json& v) {
        if (!v.is_string()) return false;
        read[key] = v.get<std::string>();
        return true;
    });
    if (ok) {
        values_ = std::move(read);
        return;
    }
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += fmt::format(".unreadable-{}", n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec)
        engine_.GetLog().Error("{} is unreadable and could not be moved aside: {}", file_.string(), ec.message());
    else
        engine_.GetLog().Warning("{} is unreadable; kept as {}, starting with no preferences", file_.string(),
                                 aside.filename().string());
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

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

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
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
    if (!WriteAtomically(Serialise())) return false;
    dirty_ = false;
    return true;
}

bool PreferenceStore::WriteAtomically(const std::string& text) {
    auto fails = [this](WriteStep step) { return failStep && failStep(step); };
    auto error = [this](std::string_view what, int err) {
        engine_.GetLog().Error("could not save {}: {}: {}", file_.string(), what, std::strerror(err));
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path temporary = file_;
    temporary += ".saving";
    const int fd = fails(WriteStep::Create) ? (errno = EACCES, -1)
                                            : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return error("creating the temporary file", errno);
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
        if (n == 0) return abandon("writing", ENOSPC);
        written += static_cast<std::size_t>(n);
        if (fails(WriteStep::ShortWrite) && written < text.size()) return abandon("writing", ENOSPC);
    }
    if (fails(WriteStep::Sync) || ::fsync(fd) != 0) return abandon("syncing", fails(WriteStep::Sync) ? EIO : errno);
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
    if (fails(WriteStep::Rename) || ::rename(temporary.c_str(), file_.c_str()) != 0) {
        const int err = fails(WriteStep::Rename) ? EACCES : errno;
        ::unlink(temporary.c_str());
        return error("replacing the old file", err);
    }
    const int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
