#pragma once
// The stand-in content: pictures, models and sounds made from numbers alone, byte for byte the same on every run,
// in the ordinary formats an artist's files would replace.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace standins {

/// An RGBA picture, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h) * 4, 0) {}
    void Set(int x, int y, float r, float g, float b, float a);
};

/// A mesh in glTF's own space: right-handed, +y up, the front facing +z, counter-clockwise fronts.
struct Model {
    std::vector<float> positions, normals, uvs;  // 3, 3 and 2 floats a vertex
    std::vector<std::uint32_t> indices;
    std::string texture;  // the image's path from the model's folder, or empty
    float color[4] = {1, 1, 1, 1};
    /// A quad from four corners given counter-clockwise as seen from its front.
    void Quad(const float (&corners)[4][3], const float (&normal)[3], float uScale = 1, float vScale = 1);
};

void WritePng(const std::filesystem::path& file, const Picture& picture);
void WriteGlb(const std::filesystem::path& file, const Model& model);
void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate);

void MakePictures(const std::filesystem::path& root);
void MakeModels(const std::filesystem::path& root);
void MakeSounds(const std::filesystem::path& root);

}  // namespace standins
