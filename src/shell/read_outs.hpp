#pragma once
// Read-outs: the device's memory, frames per second, and the sounds that are playing.

#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Shows the device's memory in megabytes.
class MemoryText final : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    static void Describe(engine::Fields<MemoryText>& f) { f("text", &MemoryText::text); }

private:
    void OnStart() override;
};

/// Shows the mean of the frame rates of the last `Interval` seconds of game time, with two decimals.
class TextFPS final : public engine::Component {
public:
    engine::Ref<engine::Text> Text;
    float Interval = 0.3f;  ///< seconds
    static void Describe(engine::Fields<TextFPS>& f) { f("Text", &TextFPS::Text)("Interval", &TextFPS::Interval); }

private:
    void OnCreate() override;
    void OnFrame() override;
    float accum = 0;
    int frames = 0;
    float timer = 0;
};

/// A debugging aid: when the key A is released, logs the sounds that are playing.
class FindAudioSources final : public engine::Component {
    void OnStart() override;
    void OnFrame() override;
    std::vector<engine::Ref<engine::AudioSource>> sources;
};

void RegisterReadOuts(engine::ComponentTypes& types);

}  // namespace shell
