#pragma once
// A contact sheet of the stand-ins for the people who make them: each species drawn by a small software raster,
// at rest and in a moment of its walk. Not content; nothing reads these files.

#include <filesystem>

namespace standins::dinosaurs {

/// Writes "rest.png", "walk.png" and "poses.png" into `folder`.
void WritePreviews(const std::filesystem::path& folder);

}  // namespace standins::dinosaurs
