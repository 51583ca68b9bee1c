#pragma once
// Writes one species as a skinned binary glTF file (.glb), its buffer inside it.
//
// Our space is left-handed and glTF's right-handed: everything is mirrored across x on the way out (positions,
// normals, winding, rotations and bind matrices), so that the engine's mirror on load gives back our space.

#include <filesystem>
#include <string>
#include <vector>

#include "clips.hpp"
#include "mesh.hpp"
#include "rig.hpp"
#include "species.hpp"

namespace standins::dinosaurs {

struct ModelParts {
    const Species* species = nullptr;
    const Skeleton* skeleton = nullptr;
    const Mesh* plumage = nullptr;  ///< the first renderer of the species that have one, else null
    std::vector<const Mesh*> lods;  ///< finest first
    const std::vector<Clip>* clips = nullptr;
    std::string skinUri, eyesUri;  ///< the default textures, relative to the model file
};

/// Writes `file` (.glb); false with `error` set when it cannot be written.
bool WriteModel(const std::filesystem::path& file, const ModelParts& parts, std::string& error);

}  // namespace standins::dinosaurs
