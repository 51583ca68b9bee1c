/*
 * Turns a type and a name into a file, decodes it and caches the result, on the calling thread or
 * through one worker thread. An immediate load goes through FindFile and Decode straight into
 * cache_. A background load becomes a Job that sits in pending_ until LandFinished publishes it,
 * while queue_ carries it to Work for decoding. The worker hands its results back under mutex_; it
 * does not touch cache_, reported_ or pending_, which have no lock, and must stay that way.
 */
#include "engine/scene/resources.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.hpp"

namespace engine {

// worker_ is declared last in the class, so the mutex, the queue and stopping_ exist before Work
// starts to use them.
Resources::Resources(ContentIndex& index, Log& log, bool fixedTimeline)
    : index_(index), log_(log), fixedTimeline_(fixedTimeline), worker_([this] { Work(); }) {}

// The flag is set under the mutex so that the worker cannot miss it between testing its condition
// and going to sleep. A decode under way is finished before join returns; jobs still queued are
// dropped, and their requests stay not done.
Resources::~Resources() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// A file of exactly 65536 bytes takes two reads, the second giving 0 and ending the loop. `bytes`
// is untouched when the file cannot be opened, but may hold part of the file after a read error.
bool Resources::ReadFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    unsigned char buffer[1 << 16];
    // A short read is the end of the file or an error; either way there is no more to read.
    for (std::size_t n = sizeof buffer; n == sizeof buffer;) {
        n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::optional<std::pair<std::string, std::filesystem::path>> Resources::FindFile(std::type_index type,
                                                                                 std::string_view name) const {
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) return std::nullopt;
    const AssetLoader& l = loader->second;
    // Extensions are tried in their registered order, and the name as given is tried before the
    // loader's folder, so a full path wins over a short one.
    auto find = [&](std::string_view key) -> std::optional<std::filesystem::path> {
        for (const std::string& ext : l.extensions)
            if (auto f = index_.FindExact(std::string(key) + ext)) return f;
        return std::nullopt;
    };
    // "models/Rap#Rap_LOD0" is a part of the file "models/Rap", which its decoder picks out by the whole name.
    const std::string_view fileName = name.substr(0, name.find('#'));
    if (auto f = find(fileName)) return std::pair{std::string(name), *f};
    if (!l.folder.empty()) {
        const std::string inFolder = l.folder + "/" + std::string(fileName);
        if (auto f = find(inFolder)) return std::pair{std::string(name), *f};
    }
    return std::nullopt;
}

std::vector<std::string> Resources::NamesBelow(std::type_index type, std::string_view folder) const {
    std::vector<std::string> out;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) return out;
    // Strips the first extension that matches; a file whose whole path is just the extension has
    // no name left and is skipped.
    for (const std::string& file : index_.Below(folder))
        for (const std::string& ext : loader->second.extensions)
            if (file.size() > ext.size() && file.ends_with(ext)) {
                out.push_back(file.substr(0, file.size() - ext.size()));
                break;
            }
    return out;
}

Decoded Resources::Decode(const AssetLoader& loader, const std::filesystem::path& file, const std::string& name) const {
    std::vector<unsigned char> bytes;
    if (!ReadFile(file, bytes)) return {nullptr, "cannot be read"};
    Decoded d;
    // An exception leaving Work would end the program, so a decoder's std::exception becomes an
    // error text here.
    try {
        d = loader.decode(std::move(bytes), name);
    } catch (const std::exception& e) {
        d = {nullptr, e.what()};
    }
    if (d.asset) d.asset->name = name;
    // Gives the log line a reason when the decoder returned neither an asset nor a text.
    if (!d.asset && d.error.empty()) d.error = "could not be decoded";
    return d;
}

// Failures are not cached: a later call looks for the file again, but reported_ keeps the same
// type and name from being logged twice.
std::shared_ptr<Asset> Resources::LoadAny(std::type_index type, std::string_view name) {
    const auto key = std::pair{type, std::string(name)};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto file = FindFile(type, name);
    if (!file) {
        if (reported_.insert(key).second) log_.Warning("resource '{}' is not in the content", name);
        return nullptr;
    }
    // `at` finds its entry here, as FindFile returns nothing for a type without a loader.
    Decoded d = Decode(loaders_.at(type), file->second, key.second);
    if (!d.asset) {
        if (reported_.insert(key).second) log_.Warning("{}: {}", file->second.string(), d.error);
        return nullptr;
    }
    cache_[key] = d.asset;
    return d.asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsyncAny(std::type_index type, std::string_view name) {
    auto request = std::make_shared<ResourceRequest>();
    // frame_ is the last frame given to LandFinished: a job asked for after LandFinished(10) gets
    // landFrame 11.
    auto job = std::make_shared<Job>(Job{request, type, std::string(name), {}, frame_ + 1, false, {}});
    const auto key = std::pair{type, job->name};
    // A cached asset or a missing file skips the queue but still goes through pending_, so the
    // request becomes done in LandFinished like the others.
    if (auto it = cache_.find(key); it != cache_.end()) {
        job->result.asset = it->second;
        job->finished = true;
    } else if (auto file = FindFile(type, name)) {
        job->file = file->second;
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        wake_.notify_one();
    } else {
        job->result.error = "is not in the content";
        job->finished = true;
    }
    pending_.push_back(job);
    return request;
}

void Resources::Work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = queue_.front();
            queue_.pop_front();
        }
        const AssetLoader* loader = nullptr;
        {
            // Registering another type may alter the map meanwhile, hence the lock. The pointer
            // outlives it because std::map entries stay in place on insertion, so decoding can run
            // unlocked.
            std::lock_guard lock(mutex_);
            loader = &loaders_.at(job->type);
        }
        Decoded d = Decode(*loader, job->file, job->name);
        {
            std::lock_guard lock(mutex_);
            job->result = std::move(d);
            job->finished = true;
        }
        finishedOne_.notify_all();
    }
}

void Resources::LandFinished(std::int64_t frame) {
    frame_ = frame;
    for (std::size_t i = 0; i < pending_.size();) {
        Job& job = *pending_[i];
        bool finished;
        {
            std::unique_lock lock(mutex_);
            // Holds up the frame until the decode is done, so that the landing frame does not
            // depend on decoding speed; a job done early waits for its landFrame.
            if (fixedTimeline_ && frame >= job.landFrame) finishedOne_.wait(lock, [&] { return job.finished; });
            finished = job.finished && (!fixedTimeline_ || frame >= job.landFrame);
        }
        if (!finished) {
            ++i;
            continue;
        }
        const auto key = std::pair{job.type, job.name};
        if (job.result.asset) {
            auto [it, inserted] = cache_.try_emplace(key, job.result.asset);
            job.request->asset_ = it->second;  // a load at once may have got there first
        } else if (reported_.insert(key).second) {
            log_.Warning("resource '{}' {}", job.name, job.result.error);
        }
        job.request->landed_ = true;
        // The next job slides into index i, which is why i is not advanced here.
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A use count of 1 is the cache's own hold. The map is walked once, so an asset held by one that
// is released later in the walk stays until the next call.
std::size_t Resources::UnloadUnused() {
    std::size_t released = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

}  // namespace engine
