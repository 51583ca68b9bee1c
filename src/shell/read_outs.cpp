/*
 * Puts simple diagnostics on screen or in the log. The memory figure is written once at start, the
 * frame rate is averaged and rewritten after each interval, and the audio list is gathered at
 * start and read when the key is released.
 */
#include "shell/read_outs.hpp"

#include <fmt/format.h>

#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"

namespace shell {

void MemoryText::OnStart() {
    if (text) text->text = std::to_string(GetEngine().Get<engine::Device>().SystemMemoryMegabytes());
}

void TextFPS::OnCreate() {
    // A text set beforehand wins; otherwise the one on the same object is used.
    if (!Text) Text = GetComponent<engine::Text>();
    timer = Interval;
}

void TextFPS::OnFrame() {
    const float step = GetEngine().GetClock().DeltaTime();
    // A frame without a time step (the time scale is 0) has no rate: counting it would add 0 / 0.
    if (step <= 0) return;
    // The step is scaled game time, so dividing the scale by it gives the real rate: scale 0.5 and
    // step 0.01 give 50.
    accum += GetEngine().GetClock().timeScale / step;
    ++frames;
    timer -= step;
    if (timer <= 0) {
        if (Text) Text->text = fmt::format("{:.2f}", accum / static_cast<float>(frames));
        accum = 0;
        frames = 0;
        timer = Interval;
    }
}

void FindAudioSources::OnStart() {
    sources.clear();
    // Sources created after this are not listed; those destroyed since are skipped when logging.
    for (engine::AudioSource* s : GetEngine().FindObjectsOfType<engine::AudioSource>(true)) sources.emplace_back(s);
}

void FindAudioSources::OnFrame() {
    if (!GetEngine().Get<engine::Input>().GetKeyUp(engine::KeyCode::A)) return;
    for (const auto& s : sources) {
        if (!s || !s->IsPlaying()) continue;
        GetEngine().GetLog().Info("{} is playing {}", s->Object().name, s->clip ? s->clip->name : std::string());
    }
    GetEngine().GetLog().Info("---------------------------");
}

void RegisterReadOuts(engine::ComponentTypes& types) {
    types.Add<MemoryText>("MemoryText");
    types.Add<TextFPS>("TextFPS");
    types.Add<FindAudioSources>("FindAudioSources");
}

}  // namespace shell
