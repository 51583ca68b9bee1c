/*
 * Connects the engine to the machine it runs on: memory size, permissions, links and files. The
 * settings steer all of these, so Configure has to come before calls that rely on its folders or
 * denials. Reads run on another thread and come back as a FileRead, polled with IsDone before
 * Take; writes finish before the call returns. Both refuse a relative path that contains a parent
 * step.
 */
#include "engine/device/device.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>

#include <fmt/format.h>

#include "engine/scene/resources.hpp"

extern char** environ;

namespace engine {

namespace {

// A relative path that cannot leave its folder.
bool StaysInside(std::string_view relative) {
    const std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

bool FileRead::IsDone() const {
    if (fixed_) {
        if (clock_->FrameCount() < landFrame_) return false;
        // On a fixed timeline a read lands on a set frame, however fast the disk is: requested in
        // frame 10, it reports done from frame 11, and this wait holds that frame up if the bytes
        // are still on their way.
        future_.wait();
        return true;
    }
    return future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const FileRead::Result& FileRead::Take() const { return future_.get(); }

Device::Device(Engine& engine) : engine_(engine) {}

void Device::Configure(DeviceSettings settings) {
    settings_ = std::move(settings);
    denied_.clear();
    for (const std::string& d : settings_.deniedPermissions) denied_.insert(d);
}

int Device::SystemMemoryMegabytes() const {
    if (settings_.memoryMegabytes > 0) return settings_.memoryMegabytes;
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying, then cut to whole megabytes: 4194304 pages of 4096 bytes give
    // 16384.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

// A name that was never denied counts as held, and a grant outweighs a denial.
bool Device::HasPermission(std::string_view name) const { return granted_.contains(name) || !denied_.contains(name); }

void Device::RequestPermission(std::string_view name) {
    if (HasPermission(name)) return;
    // A name waits in the queue once, however often it is requested before Answer removes it.
    if (std::find(prompts_.begin(), prompts_.end(), name) == prompts_.end()) prompts_.emplace_back(name);
}

void Device::Answer(std::string_view name, bool granted) {
    std::erase(prompts_, std::string(name));
    if (granted) {
        granted_.emplace(name);
        denied_.erase(std::string(name));
    }
}

void Device::OpenUrl(std::string_view url) {
    opened_.emplace_back(url);
    if (!settings_.openLinks) {
        engine_.GetLog().Info("link not opened under a script: {}", url);
        return;
    }
    const std::string link(url);
    char program[] = "xdg-open";
    // The link travels as a single argument with no shell in between, so characters such as & or
    // spaces in it are not interpreted.
    char* argv[] = {program, const_cast<char*>(link.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int err = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        engine_.GetLog().Warning("could not open {}: no xdg-open", url);
        return;
    }
    // Reaped at once: xdg-open hands the link to the desktop and exits.
    int status;
    ::waitpid(pid, &status, 0);
}

std::shared_ptr<FileRead> Device::ReadPackageFile(std::string_view relative) {
    auto read = std::make_shared<FileRead>();
    read->clock_ = &engine_.GetClock();
    read->fixed_ = engine_.Options().fixedTimeline;
    read->landFrame_ = engine_.GetClock().FrameCount() + 1;
    const std::string rel(relative);
    const std::filesystem::path file = settings_.packageFolder / rel;
    const bool inside = StaysInside(relative);
    // The task owns copies of the path and name, since the caller's string_view may be gone by the
    // time it runs. Failures come back as text in the result.
    read->future_ = std::async(std::launch::async, [file, inside, rel] {
                        FileRead::Result r;
                        if (!inside)
                            r.error = fmt::format("'{}' is outside the package", rel);
                        else if (!Resources::ReadFile(file, r.bytes))
                            r.error = fmt::format("{} cannot be read", file.string());
                        return r;
                    }).share();
    return read;
}

std::shared_ptr<FileRead> Device::ReadPackageLocation(std::string_view location) {
    for (std::string_view scheme : {"file://", "File://", "FILE://"})
        if (location.starts_with(scheme)) location.remove_prefix(scheme.size());
    while (location.starts_with("//")) location.remove_prefix(1);
    const std::string folder = settings_.packageFolder.lexically_normal().string();
    std::string path = std::filesystem::path(location).lexically_normal().string();
    if (!folder.empty() && path.starts_with(folder + "/")) return ReadPackageFile(path.substr(folder.size() + 1));
    return ReadPackageFile(std::string("../") + path);  // refused, with a reason, like any path outside
}

bool Device::WriteDataFile(std::string_view relative, const std::vector<unsigned char>& bytes) {
    if (!StaysInside(relative)) {
        engine_.GetLog().Error("'{}' is outside the data folder", relative);
        return false;
    }
    const std::filesystem::path file = settings_.dataFolder / std::string(relative);
    std::filesystem::path temporary = file;
    // The bytes go to a neighbour of the target and are renamed over it only when complete, so a
    // failed write leaves the previous file as it was.
    temporary += ".writing";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        engine_.GetLog().Error("could not write {}", file.string());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here, after fwrite has
    // reported success.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::filesystem::remove(temporary, ec);
        engine_.GetLog().Error("could not write {}: the disk refused", file.string());
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        engine_.GetLog().Error("could not write {}: {}", file.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
