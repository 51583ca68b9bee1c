#pragma once
// What the program asks of the machine it runs on: permissions, memory, folders, package files, links.
//
// `--memory` and `--deny` stand in for a phone's answers. A permission request shows the system's prompt and returns
// at once; the answer arrives later through `Answer` (the user, or a script's `grant`).

#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

inline constexpr std::string_view kCameraPermission = "android.permission.CAMERA";
inline constexpr std::string_view kStoragePermission = "android.permission.READ_EXTERNAL_STORAGE";

struct DeviceSettings {
    std::filesystem::path dataFolder;
    /// The folder the program ships its package files in (read-only).
    std::filesystem::path packageFolder;
    /// 0: read the machine's own.
    int memoryMegabytes = 0;
    std::vector<std::string> deniedPermissions;
    /// Links are logged rather than opened, as under a script.
    bool openLinks = true;
};

/// A background read of a package file; `Bytes()` once done, empty with `Failed()` when it could not be read.
class FileRead : public AsyncOperation {
public:
    struct Result {
        std::vector<unsigned char> bytes;
        std::string error;  ///< empty when the read succeeded
    };
    /// Under a fixed timeline it is done exactly on the frame after it began.
    bool IsDone() const override;
    const std::vector<unsigned char>& Bytes() const { return Take().bytes; }
    bool Failed() const { return !Take().error.empty(); }
    const std::string& Error() const { return Take().error; }

private:
    friend class Device;
    const Result& Take() const;
    std::shared_future<Result> future_;
    const Clock* clock_ = nullptr;
    std::int64_t landFrame_ = 0;
    bool fixed_ = false;
};

class Device final : public Service {
public:
    explicit Device(Engine& engine);
    void Configure(DeviceSettings settings);

    const std::filesystem::path& DataFolder() const { return settings_.dataFolder; }
    const std::filesystem::path& PackageFolder() const { return settings_.packageFolder; }
    int SystemMemoryMegabytes() const;

    /// The screen never dims while the program runs.
    bool keepScreenAwake = false;

    bool HasPermission(std::string_view name) const;
    /// Shows the system's prompt for a permission that is not granted; the call returns at once.
    void RequestPermission(std::string_view name);
    /// The user's answer to a prompt, or a grant from elsewhere.
    void Answer(std::string_view name, bool granted);
    /// Prompts shown and not yet answered, oldest first.
    const std::vector<std::string>& OpenPrompts() const { return prompts_; }

    /// Hands the link to the system as one argument, never through a shell.
    void OpenUrl(std::string_view url);
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

    /// Reads a file below the package folder off the main thread; `relative` must stay inside it.
    std::shared_ptr<FileRead> ReadPackageFile(std::string_view relative);
    /// The same, by a location that names a file inside the package folder: a path, or a "file://" URL.
    std::shared_ptr<FileRead> ReadPackageLocation(std::string_view location);
    /// Writes a whole file below the data folder, replacing an old one only once the new one is complete; false,
    /// with the reason in the log, when it could not.
    bool WriteDataFile(std::string_view relative, const std::vector<unsigned char>& bytes);

private:
    Engine& engine_;
    DeviceSettings settings_;
    std::set<std::string, std::less<>> granted_;
    std::set<std::string, std::less<>> denied_;
    std::vector<std::string> prompts_;
    std::vector<std::string> opened_;
};

}  // namespace engine
