#pragma once
// Plays the engine's voices through OpenAL: one source per voice within hearing, its gain, pitch and place kept up
// to date. The engine's gain already holds the fall-off with distance; OpenAL only pans a placed voice by its
// direction from the listener.
//
// Gains above 1 are allowed up to the device's limit, so that a mixer level above 0 dB really is louder, and a
// limiter on the output keeps the mix within full scale (it delays the output by a millisecond to see peaks
// coming). A voice that goes, stopped or with its scene, fades out over the next block the device mixes rather than
// stopping mid-wave. The loopback form renders into memory instead of a device, for tests that measure what would
// be heard.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
}

namespace desktop {

class Speaker {
public:
    /// The default device, or null with the reason.
    static std::unique_ptr<Speaker> Open(engine::Engine& engine, std::string& error);
    /// Renders into memory at `sampleRate`, two channels of floats; null with the reason.
    static std::unique_ptr<Speaker> OpenLoopback(engine::Engine& engine, int sampleRate, std::string& error);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    /// Starts, moves and stops sources to match the engine's voices.
    void Update();
    /// Loopback only: the next `frames` frames, interleaved left and right.
    std::vector<float> Render(int frames);

private:
    struct Impl;
    explicit Speaker(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
