// PNG through stb, binary glTF and WAVE by hand.

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "standins/standins.hpp"

namespace standins {

namespace {

// The low byte goes first whatever the host's byte order, as both GLB and RIFF demand: 36 comes
// out as the bytes 24 00 00 00 in hex.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Replaces an existing file but creates no folders, so the parent must exist. A failed open leaves
// the stream in a failed state and the write then does nothing, so the one check below reports
// both.
void Save(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Six significant digits keep the JSON short; very large or small values come out with an
// exponent, which JSON accepts.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
    return text;
}

}  // namespace

// Points outside the picture are dropped, so callers may draw across its edges. Channels are
// clamped and rounded to the nearest byte: 0.5 becomes 127.5 and is stored as 128.
void Picture::Set(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[static_cast<std::size_t>(y * width + x) * 4];
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

// Corners go counter-clockwise as seen from the front, starting where u is 0 and v is greatest.
// The normal is taken as given, not worked out from the corners, so the caller must keep the two
// in agreement.
void Model::Quad(const float (&c)[4][3], const float (&n)[3], float uScale, float vScale) {
    // Taken before the new corners are added, since indices count from the start of the whole
    // model: a second quad gets base 4 and the triangles 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(positions.size() / 3);
    const float uv[4][2] = {{0, vScale}, {uScale, vScale}, {uScale, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        positions.insert(positions.end(), {c[i][0], c[i][1], c[i][2]});
        normals.insert(normals.end(), {n[0], n[1], n[2]});
        uvs.insert(uvs.end(), {uv[i][0], uv[i][1]});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void WritePng(const std::filesystem::path& file, const Picture& p) {
    if (!stbi_write_png(file.string().c_str(), p.width, p.height, 4, p.pixels.data(), p.width * 4))
        throw std::runtime_error("cannot write " + file.string());
}

void WriteGlb(const std::filesystem::path& file, const Model& m) {
    std::string bin;
    // Padding after each block keeps the next one's offset a multiple of four, which glTF requires
    // for 4-byte components.
    auto append = [&](const void* data, std::size_t size) {
        bin.append(static_cast<const char*>(data), size);
        while (bin.size() % 4) bin += '\0';
    };
    // The normal and texture coordinate accessors reuse this count, so a model must hold one
    // normal and one uv pair for each position.
    const std::size_t vertexCount = m.positions.size() / 3;
    // glTF requires the bounds of the positions; the extreme starting values give way to the first
    // vertex.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < vertexCount; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], m.positions[i * 3 + static_cast<std::size_t>(k)]);
            hi[k] = std::max(hi[k], m.positions[i * 3 + static_cast<std::size_t>(k)]);
        }
    // Each offset is read just before its block is appended, and the buffer views below repeat
    // these offsets.
    const std::size_t pos = bin.size();
    append(m.positions.data(), m.positions.size() * 4);
    const std::size_t nor = bin.size();
    append(m.normals.data(), m.normals.size() * 4);
    const std::size_t tex = bin.size();
    append(m.uvs.data(), m.uvs.size() * 4);
    const std::size_t idx = bin.size();
    append(m.indices.data(), m.indices.size() * 4);

    // Indices tie the JSON together: the primitive names accessors 0 to 3, accessor n reads buffer
    // view n, and the views follow the order of the appends above. Reordering one list means
    // reordering the others.
    std::string json =
        R"({"asset":{"version":"2.0","generator":"velmora standins"},"scene":0,"scenes":[{"nodes":[0]}],)";
    json +=
        R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":3,"material":0}]}],)";
    json += R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[)" + Number(m.color[0]) + "," +
            Number(m.color[1]) + "," + Number(m.color[2]) + "," + Number(m.color[3]) + "]";
    // An untextured model leaves out the texture and image entries altogether. The image's path is
    // resolved from the GLB's own folder, as in the scenery's "../textures/Palette.png".
    if (!m.texture.empty()) json += R"(,"baseColorTexture":{"index":0})";
    json += "}}],";
    if (!m.texture.empty()) json += R"("textures":[{"source":0}],"images":[{"uri":")" + m.texture + R"("}],)";
    // A first buffer without a uri refers to the GLB's binary chunk.
    json += R"("buffers":[{"byteLength":)" + std::to_string(bin.size()) + "}],";
    json += R"("bufferViews":[)";
    json += R"({"buffer":0,"byteOffset":)" + std::to_string(pos) + R"(,"byteLength":)" +
            std::to_string(m.positions.size() * 4) + "},";
    json += R"({"buffer":0,"byteOffset":)" + std::to_string(nor) + R"(,"byteLength":)" +
            std::to_string(m.normals.size() * 4) + "},";
    json += R"({"buffer":0,"byteOffset":)" + std::to_string(tex) + R"(,"byteLength":)" +
            std::to_string(m.uvs.size() * 4) + "},";
    json += R"({"buffer":0,"byteOffset":)" + std::to_string(idx) + R"(,"byteLength":)" +
            std::to_string(m.indices.size() * 4) + "}],";
    const std::string n = std::to_string(vertexCount);
    json += R"("accessors":[)";
    json += R"({"bufferView":0,"componentType":5126,"count":)" + n + R"(,"type":"VEC3","min":[)" + Number(lo[0]) + "," +
            Number(lo[1]) + "," + Number(lo[2]) + "],\"max\":[" + Number(hi[0]) + "," + Number(hi[1]) + "," +
            Number(hi[2]) + "]},";
    json += R"({"bufferView":1,"componentType":5126,"count":)" + n + R"(,"type":"VEC3"},)";
    json += R"({"bufferView":2,"componentType":5126,"count":)" + n + R"(,"type":"VEC2"},)";
    json += R"({"bufferView":3,"componentType":5125,"count":)" + std::to_string(m.indices.size()) +
            R"(,"type":"SCALAR"}]})";
    while (json.size() % 4) json += ' ';

    std::string out = "glTF";
    Put32(out, 2);
    // The total covers the 12-byte file header, two 8-byte chunk headers and both chunks. The JSON
    // has to be padded by now, as its spaces count in both lengths.
    Put32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    Put32(out, static_cast<std::uint32_t>(json.size()));
    out += "JSON";
    out += json;
    Put32(out, static_cast<std::uint32_t>(bin.size()));
    // The explicit length keeps the closing zero byte, which a plain literal would lose.
    out += std::string("BIN\0", 4);
    out += bin;
    Save(file, out);
}

void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    std::string out = "RIFF";
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. A hundred samples give 200 bytes of data and a size of 236.
    Put32(out, 36 + data);
    out += "WAVEfmt ";
    Put32(out, 16);
    out += std::string("\x01\x00\x01\x00", 4);  // PCM, one channel
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate * 2));
    out += std::string("\x02\x00\x10\x00", 4);  // two bytes a frame, 16 bits
    out += "data";
    Put32(out, data);
    for (float s : samples) {
        // Clamping comes first because a louder sample would not fit 16 bits. The scale is
        // symmetric: -1 gives -32767, and -32768 is not used.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    Save(file, out);
}

}  // namespace standins
