/*
 * Writes the generated textures, sounds and models of all species below one output folder.
 * WriteDinosaurs creates the folders, writes the shared sounds and then handles the species in
 * order, which matters because the later ones copy the first one's eye textures. A failed write
 * throws and ends the run, leaving the files already written in place.
 */
#include "dinosaurs.hpp"

#include <stdexcept>
#include <string>

#include "art.hpp"
#include "clips.hpp"
#include "mesh.hpp"
#include "model_file.hpp"
#include "rig.hpp"
#include "species.hpp"

namespace standins::dinosaurs {
namespace {

constexpr int kSkinSize = 256;
constexpr int kEyeSize = 64;
const char* const kSkinNames[] = {"SkinA", "SkinB", "SkinC"};

void Check(bool ok, const std::filesystem::path& file) {
    if (!ok) throw std::runtime_error("cannot write " + file.string());
}

void WriteSharedSounds(const std::filesystem::path& out) {
    for (const std::string& clip : SharedClips()) {
        const auto file = out / "sounds" / (clip + ".wav");
        Check(WriteWav(file, SharedSound(clip)), file);
    }
}

void WriteSpecies(const Species& s, const std::filesystem::path& out) {
    const std::string prefix = s.prefix;
    for (int i = 0; i < 3; ++i) {
        const auto file = out / "textures" / (prefix + "_" + kSkinNames[i] + ".png");
        Check(WritePng(file, BodySkin(s, i, kSkinSize), kSkinSize, kSkinSize), file);
    }
    // Every species looks out of the same sixteen eyes: the first writes them, the others copy.
    const std::string firstPrefix = AllSpecies().front().prefix;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "_Eyes" + std::to_string(i) + ".png";
        const auto file = out / "textures" / (prefix + name);
        if (prefix == firstPrefix)
            Check(WritePng(file, EyeTexture(i, kEyeSize), kEyeSize, kEyeSize), file);
        else
            std::filesystem::copy_file(out / "textures" / (firstPrefix + name), file,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // Pairs each clip name with the sound of the same position in the list, so the order of
    // CallClips decides which call goes into which file.
    int index = 0;
    for (const std::string& clip : CallClips(s)) {
        const auto file = out / "sounds" / (clip + ".wav");
        Check(WriteWav(file, CallSound(s, index++)), file);
    }

    const Skeleton sk = BuildSkeleton(s);
    // ModelParts receives pointers to these meshes, the skeleton and the clips, so they must stay
    // in scope until WriteModel returns.
    const Mesh lods[] = {BuildBody(s, sk, 0), BuildBody(s, sk, 1), BuildBody(s, sk, 2)};
    const Mesh plumage = s.feathers ? BuildPlumage(s, sk) : Mesh{};
    const std::vector<Clip> clips = BuildClips(s, sk);
    ModelParts parts;
    parts.species = &s;
    parts.skeleton = &sk;
    parts.plumage = s.feathers ? &plumage : nullptr;
    parts.lods = {&lods[0], &lods[1], &lods[2]};
    parts.clips = &clips;
    // Relative to the models folder, where the file is written, so one step up leads to its
    // sibling textures folder.
    parts.skinUri = "../textures/" + prefix + "_SkinA.png";
    parts.eyesUri = "../textures/" + prefix + "_Eyes0.png";
    std::string error;
    if (!WriteModel(out / "models" / (prefix + ".glb"), parts, error)) throw std::runtime_error(error);
}

}  // namespace
}  // namespace standins::dinosaurs

namespace standins {

void WriteDinosaurs(const std::filesystem::path& generatedRoot) {
    const auto out = generatedRoot / "dinosaurs";
    // Folders that already exist are accepted, so a repeated run works.
    for (const char* folder : {"models", "textures", "sounds"}) std::filesystem::create_directories(out / folder);
    dinosaurs::WriteSharedSounds(out);
    for (const dinosaurs::Species& s : dinosaurs::AllSpecies()) dinosaurs::WriteSpecies(s, out);
}

}  // namespace standins
