#pragma once
// Textures and sounds, synthesised from the species' colours and voice. Every draw comes from a generator seeded
// by the file's name, so each file has the same bytes on every run.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "species.hpp"

namespace standins::dinosaurs {

/// Body skin `which` (0 to 2): a banded, a spotted and a mottled coat. RGB, `size` square.
std::vector<std::uint8_t> BodySkin(const Species& species, int which, int size);
/// Eye texture `which` (0 to 15): iris colour, pupil shape and ring vary.
std::vector<std::uint8_t> EyeTexture(int which, int size);
bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgb, int width, int height);

/// The names of a species' call clips ("Rap1" ... "Rap6").
std::vector<std::string> CallClips(const Species& species);
/// The clips that several species share: steps, splashes, bites, eating, sniffing, sleeping, slips and wind.
const std::vector<std::string>& SharedClips();
/// 16-bit mono samples at `kSampleRate`.
std::vector<std::int16_t> CallSound(const Species& species, int index);
std::vector<std::int16_t> SharedSound(const std::string& name);
inline constexpr int kSampleRate = 22050;
bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples);

}  // namespace standins::dinosaurs
