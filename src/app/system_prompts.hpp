#pragma once
// The system's own permission prompts, as a phone would show them over the program.

namespace engine {
class Engine;
}

namespace app {

/// Draws the oldest open prompt over everything in each frame's interface pass, with its two answers.
void ShowSystemPrompts(engine::Engine& engine);

}  // namespace app
