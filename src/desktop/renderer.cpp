/*
 * Draws each frame with OpenGL ES 3: the terrain's paint off screen, then every camera's
 * background and meshes, then the interface over the whole picture. Draw fixes that order and ends
 * by evicting GPU copies that have gone unused. Those copies sit in maps keyed by serial numbers,
 * are refreshed when the source's revision differs, and carry the frame of their last use. The
 * methods share one GL context and hand state on to each other, such as the program in use, the
 * active texture unit, the depth mask and the scissor, so their order matters. Init must succeed
 * before anything is drawn, and the context must still be current when the renderer is destroyed.
 */
#include "desktop/renderer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/scene/component_cast.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/ui/ui_system.hpp"

namespace desktop {

namespace {

// Attribute locations 0 to 2 match the layout that Upload records. The normal has a matrix of its
// own, since an uneven scale would tilt it off the surface if the model matrix turned it.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// A skinned mesh's vertices stand in bind space; each joint's matrix carries them into the world, bends included.
// The matrices of every skinned renderer that a camera draws share one float texture, four texels a joint and 64
// joints a row, filled once for the camera (refilling it between draws would stall a software rasteriser); a
// renderer's joints begin at `uJointBase`.
const char* kSkinnedVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform highp sampler2D uJoints;
uniform int uJointBase;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
mat4 Joint(uint j) {
    int k = int(j) + uJointBase;
    ivec2 at = ivec2((k % 64) * 4, k / 64);
    return mat4(texelFetch(uJoints, at, 0), texelFetch(uJoints, at + ivec2(1, 0), 0),
                texelFetch(uJoints, at + ivec2(2, 0), 0), texelFetch(uJoints, at + ivec2(3, 0), 0));
}
void main() {
    mat4 skin = Joint(aJoints.x) * aWeights.x;
    if (aWeights.y > 0.0) skin += Joint(aJoints.y) * aWeights.y;
    if (aWeights.z > 0.0) skin += Joint(aJoints.z) * aWeights.z;
    if (aWeights.w > 0.0) skin += Joint(aJoints.w) * aWeights.w;
    vec4 world = skin * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Bones are scaled evenly, so the matrix itself turns normals; the light normalises them.
    vNormal = mat3(skin) * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Sun, sky light and fog, shared by everything lit: the head of a fragment shader, whose main gives `Lit` the
// surface's colour and normal.
const char* kLighting = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uUnlit;
out vec4 outColor;
vec3 Lit(vec3 base) {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDirection), 0.0);
    vec3 sky = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 light = mix(uAmbient * (0.55 + sky), vec3(1.0), uUnlit) + uSunColor * sun * (1.0 - uUnlit);
    vec3 color = base * light;
    if (uFog.y > uFog.x) {
        // Haze lies along the ground: looking down from the air, height counts a quarter of its distance.
        vec3 away = vWorld - uCamera;
        float f = clamp((length(vec3(away.x, away.y * 0.25, away.z)) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    return color;
}
)";

// Appended to `kLighting`, which supplies the version line, the inputs and `Lit`, so it cannot
// compile by itself. Light and fog change the colour alone; alpha passes through for blending.
const char* kLitFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    outColor = vec4(Lit(base.rgb), base.a);
}
)";

// A terrain tile draws its paint, composed once on the GPU (see `kPaintFragment`): texel centres run from edge to
// edge of the tile, so that linked tiles meet on the same colour. Near by, the paint's texels are larger than the
// layers' own, so the layer that leads at the pixel lends its picture over its mean colour as fine detail; far off,
// the picture's small mipmaps are that mean, and the detail fades by itself. Two look-ups a pixel in all.
const char* kTerrainFragment = R"(
uniform sampler2D uTexture;
uniform mediump sampler2DArray uDetail;
uniform vec2 uPaintTexels;
uniform vec2 uLayerRepeat[4];
uniform vec3 uLayerOverMean[4];
void main() {
    vec4 paint = texture(uTexture, vUv * uPaintTexels.x + uPaintTexels.y);
    int l = int(paint.a * 3.0 + 0.5);
    vec3 detail = texture(uDetail, vec3(vUv * uLayerRepeat[l], float(l))).rgb * uLayerOverMean[l];
    outColor = vec4(Lit(paint.rgb * detail), 1.0);
}
)";

// A tile's paint layers blended by the tile's weights into a picture of its own, a fragment a texel, drawn by the
// sky's triangle over the whole picture. The first and last texels of a row lie on the tile's sides, and the weights
// are read at the same texel centres as the lattice they were joined on, so that both tiles of an edge compose it
// alike. Each layer's picture is repeated across the tile and filtered by the GPU.
const char* kPaintFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uWeights;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uLayerColor[4];
uniform vec2 uLayerRepeat[4];
uniform vec2 uWeightTexels;
uniform float uLastTexel;
out vec4 outColor;
void main() {
    vec2 uv = (gl_FragCoord.xy - 0.5) / uLastTexel;
    vec4 w = texture(uWeights, uv * uWeightTexels.x + uWeightTexels.y);
    w /= max(w.r + w.g + w.b + w.a, 1e-4);
    vec3 base = w.r * uLayerColor[0].rgb * texture(uLayer0, uv * uLayerRepeat[0]).rgb;
    base += w.g * uLayerColor[1].rgb * texture(uLayer1, uv * uLayerRepeat[1]).rgb;
    base += w.b * uLayerColor[2].rgb * texture(uLayer2, uv * uLayerRepeat[2]).rgb;
    base += w.a * uLayerColor[3].rgb * texture(uLayer3, uv * uLayerRepeat[3]).rgb;
    float top = max(max(w.r, w.g), max(w.b, w.a));
    float lead = w.r == top ? 0.0 : w.g == top ? 1.0 : w.b == top ? 2.0 : 3.0;
    outColor = vec4(base, lead / 3.0);
}
)";

// Makes one triangle out of the vertex number, without any buffer: vertices 0, 1 and 2 land on
// (-1, -1), (3, -1) and (-1, 3), which covers the whole viewport. The sky and the terrain paint
// both use it.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds each pixel's view ray from the camera's axes and the tangents of its half angles.
// Downward, the horizon colour has turned fully into the ground's at a direction height of -0.3.
// The sun is a narrow disc (power 900) inside a wide, faint glow (power 12).
const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalf;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
    vec3 dir = normalize(uForward + uRight * (vNdc.x * uTanHalf.x) + uUp * (vNdc.y * uTanHalf.y));
    // Below the horizon the haze lingers a little, so that the far edge of the ground meets it unseen.
    vec3 color = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, smoothstep(0.0, 0.3, -dir.y));
    float s = max(dot(dir, -uSunDirection), 0.0);
    color += uSunColor * (pow(s, 900.0) * 1.5 + pow(s, 12.0) * 0.18);
    outColor = vec4(color, 1.0);
}
)";

// Interface positions are pixels from the top left, so y is flipped: on an 800 by 600 screen, (0,
// 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture multiplies the vertex colour, so a batch without a texture, for which Bind supplies
// the white texel, shows its vertex colours unchanged.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

// Returns 0 on failure, with the driver's log in `error`, cut to 1023 characters. On success
// `error` is left as it was.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 with the log of the stage that failed. The fragment shader is not compiled once the
// vertex shader has failed, so its log cannot replace the first one.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vertex, error);
    const GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!f) return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is merely marked here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// This and the overloads below look the name up in `program`, but glUniform writes to the program
// in use, so the two must be the same. A name that the linker dropped gives location -1, which GL
// ignores. The colour's alpha is not sent.
void Uniform(GLuint program, const char* name, engine::Color c) {
    glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b);
}
void Uniform(GLuint program, const char* name, engine::Vector3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
// Sent without transposing, so the matrix must hold its columns one after another.
void Uniform(GLuint program, const char* name, const engine::Matrix4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m);
}

/// The material a sub-mesh asks for, the last one when it asks past the end; null when there are none.
const engine::Material* MaterialFor(const std::vector<engine::Material>& materials, int index) {
    if (materials.empty()) return nullptr;
    // With two materials, index -1 picks the first and index 5 the second.
    return &materials[std::min(static_cast<std::size_t>(std::max(index, 0)), materials.size() - 1)];
}

/// Scale and offset that carry a tile's coordinates, 0 to 1 from side to side, onto the centres of a picture of
/// `texels` a side whose first and last texels lie on the sides.
std::pair<float, float> EdgeToEdge(int texels) {
    // For 512 texels the scale is 511/512 and the offset 1/1024, so 0 lands on 1/1024 and 1 on
    // 1023/1024, the centres of the first and last texels. A single texel gives scale 0 and offset
    // 0.5, its centre everywhere.
    const float n = static_cast<float>(std::max(1, texels));
    return {(n - 1) / n, 0.5f / n};
}

// Averages every texel into the range 0 to 1, with no weighting by alpha: one texel of 255 and one
// of 0 give 0.5. It needs at least one texel and four bytes for each, as it divides by the count
// and reads without a check of its own.
engine::Color MeanColor(const engine::Texture& texture) {
    std::array<double, 4> sum{};
    const std::size_t count = static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 4; ++c) sum[c] += texture.pixels[i * 4 + c];
    const auto mean = [&](std::size_t c) { return static_cast<float>(sum[c] / static_cast<double>(count) / 255.0); };
    return {mean(0), mean(1), mean(2), mean(3)};
}

/// A byte offset into the bound buffer, which the attribute and draw calls take in place of a pointer.
const void* BufferOffset(std::uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): what the calls demand
}

}  // namespace

// The skinned vertex shader has this 64 written into its `Joint` function; the two must change
// together, or joints would be read from the wrong texels.
constexpr int kJointsPerRow = 64;
/// Texels a side of a terrain tile's composed paint: about 0.4 m a texel on the park's 200 m tiles.
constexpr int kPaintTexels = 512;
// Unit 1 is passed over because the joint texture stays bound there.
constexpr int kFirstLayerUnit = 2;  ///< texture units of a terrain's layers while composing; 0 holds its weights
constexpr int kDetailUnit = 2;      ///< the texture unit of a terrain's layer pictures while drawing

// Holds the GL objects that live as long as the renderer. A handle stays 0 until Init makes it,
// which is how Init and the destructor tell how far things got.
struct Renderer::Programs {
    GLuint lit = 0, skinned = 0, terrain = 0, paint = 0, sky = 0, ui = 0;
    GLuint paintFramebuffer = 0;
    GLuint skyVao = 0, uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint white = 0;
    GLuint joints = 0;  ///< the skinning matrices of every skinned renderer the camera draws
    // The program that UseLighting or DrawItem last put in use, so that DrawItem can skip needless
    // switches. Sky, paint and interface change the program without noting it here; UseLighting
    // sets it right again before a camera's items are drawn.
    GLuint current = 0;
};

// One mesh's buffers and the vertex array that ties them together. `skin` exists only for meshes
// uploaded with joint influences, and `lines` only once the mesh has been drawn as wireframe.
struct Renderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, lines = 0, skin = 0;
    std::uint32_t revision = 0;
    std::int64_t used = 0;
    // Handles that were never made are 0, and GL ignores those on deletion.
    ~GpuMesh() {
        glDeleteVertexArrays(1, &vao);
        GLuint buffers[] = {vbo, ibo, lines, skin};
        glDeleteBuffers(4, buffers);
    }
};

// The copy of one texture, current as long as `revision` equals the source's.
struct Renderer::GpuTexture {
    GLuint id = 0;
    std::uint32_t revision = 0;
    std::int64_t used = 0;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

// Several layer pictures in one array texture. It needs no revision of its own, because the key it
// is stored under holds the serial and revision of each picture.
struct Renderer::GpuDetail {
    GLuint id = 0;
    std::array<engine::Color, engine::Terrain::kDrawnLayers> mean;  ///< of each layer's picture
    std::int64_t used = 0;
    ~GpuDetail() { glDeleteTextures(1, &id); }
};

// A terrain tile's composed picture, with what it was composed from. ComposePaints compares
// `builds` and `weightTexels` with the tile's present values to decide whether redoing the sides
// is enough, and Evict reads `tile` to notice that the tile is gone.
struct Renderer::GpuPaint {
    GLuint id = 0;
    engine::Ref<engine::Terrain> tile;
    std::uint32_t revision = 0;  ///< of the tile's weights it was composed from
    std::uint64_t builds = 0;    ///< the tile's whole builds when it was composed
    int weightTexels = 0;
    std::int64_t used = 0;
    ~GpuPaint() { glDeleteTextures(1, &id); }
};

// Makes no GL call, so a renderer can be constructed before there is a context; Init does the GL
// work.
Renderer::Renderer(engine::Engine& engine) : engine_(engine), gl_(std::make_unique<Programs>()) {}

// Also works after Init has failed partway, since whatever was not made is still 0.
Renderer::~Renderer() {
    meshes_.clear();
    textures_.clear();
    paints_.clear();
    details_.clear();
    if (gl_->paintFramebuffer) glDeleteFramebuffers(1, &gl_->paintFramebuffer);
    if (gl_->lit) glDeleteProgram(gl_->lit);
    if (gl_->skinned) glDeleteProgram(gl_->skinned);
    if (gl_->terrain) glDeleteProgram(gl_->terrain);
    if (gl_->paint) glDeleteProgram(gl_->paint);
    if (gl_->sky) glDeleteProgram(gl_->sky);
    if (gl_->ui) glDeleteProgram(gl_->ui);
    GLuint arrays[] = {gl_->skyVao, gl_->uiVao};
    glDeleteVertexArrays(2, arrays);
    GLuint buffers[] = {gl_->uiVbo, gl_->uiIbo};
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &gl_->white);
    glDeleteTextures(1, &gl_->joints);
}

// Each program is linked only if the one before it succeeded, so `error` keeps the first failure
// and a non-zero `ui` proves that all six exist.
bool Renderer::Init(std::string& error) {
    const std::string lit = std::string(kLighting) + kLitFragment;
    const std::string terrain = std::string(kLighting) + kTerrainFragment;
    gl_->lit = Link(kLitVertex, lit.c_str(), error);
    if (gl_->lit) gl_->skinned = Link(kSkinnedVertex, lit.c_str(), error);
    if (gl_->skinned) gl_->terrain = Link(kLitVertex, terrain.c_str(), error);
    if (gl_->terrain) gl_->paint = Link(kSkyVertex, kPaintFragment, error);
    if (gl_->paint) gl_->sky = Link(kSkyVertex, kSkyFragment, error);
    if (gl_->sky) gl_->ui = Link(kUiVertex, kUiFragment, error);
    if (!gl_->ui) return false;
    glGenVertexArrays(1, &gl_->skyVao);
    glGenVertexArrays(1, &gl_->uiVao);
    glGenBuffers(1, &gl_->uiVbo);
    glGenBuffers(1, &gl_->uiIbo);
    // The vertex array remembers the index buffer and, for each attribute, the vertex buffer bound
    // at the time. DrawInterface can therefore refill these two buffers without describing the
    // layout again.
    glBindVertexArray(gl_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->uiIbo);
    const GLsizei stride = sizeof(engine::UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(engine::UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(engine::UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(engine::UiVertex, color)));
    glBindVertexArray(0);
    // A single white texel stands in wherever there is no picture: multiplying by it changes
    // nothing, so no shader needs an untextured variant.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl_->white);
    glBindTexture(GL_TEXTURE_2D, gl_->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter reads mipmaps, which this texture lacks; without this line it
    // would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &gl_->joints);
    glBindTexture(GL_TEXTURE_2D, gl_->joints);
    // The joint texture holds 32-bit floats, which ES 3 does not filter by itself, and blending
    // neighbouring matrices would be meaningless anyway.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &gl_->paintFramebuffer);
    // Uniform values belong to their program, so the units and the texture size that do not change
    // are set once here, with the program in use as glUniform requires.
    glUseProgram(gl_->paint);
    glUniform1i(glGetUniformLocation(gl_->paint, "uWeights"), 0);
    const char* layers[] = {"uLayer0", "uLayer1", "uLayer2", "uLayer3"};
    for (int l = 0; l < engine::Terrain::kDrawnLayers; ++l)
        glUniform1i(glGetUniformLocation(gl_->paint, layers[l]), kFirstLayerUnit + l);
    glUniform1f(glGetUniformLocation(gl_->paint, "uLastTexel"), static_cast<float>(kPaintTexels - 1));
    glUseProgram(0);
    return true;
}

// Returns the mesh's GPU copy, filled to match its current revision. An unchanged mesh costs a
// look-up and a new use stamp, so DrawItem can call this for every item. The stamp keeps Evict
// from removing the copy.
Renderer::GpuMesh* Renderer::Upload(const engine::Mesh& mesh) {
    auto& slot = meshes_[mesh.serial];
    if (slot && slot->revision == mesh.revision) {
        slot->used = frame_;
        return slot.get();
    }
    const bool fresh = !slot;
    if (fresh) {
        slot = std::make_unique<GpuMesh>();
        GpuMesh& g = *slot;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        // The vertex array must be bound before the index buffer, because that binding is stored
        // in whichever vertex array is current.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Eight floats a vertex: position at byte 0, normal at 12, texture coordinates at 24.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(6 * sizeof(float)));
    }
    // A mesh that changes (a skinned or streamed one) refills the buffers it has rather than making new ones.
    GpuMesh& g = *slot;
    g.revision = mesh.revision;
    g.used = frame_;
    std::vector<float> vertices;
    vertices.reserve(mesh.positions.size() * 8);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const engine::Vector3 p = mesh.positions[i];
        // Normals and texture coordinates may be fewer than the positions: a vertex without a
        // normal points up, one without coordinates gets the default pair.
        const engine::Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : engine::Vector3::Up();
        const engine::Vector2 t = i < mesh.uvs.size() ? mesh.uvs[i] : engine::Vector2{};
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    // The index data further down goes to the buffer held by the bound vertex array, so this one
    // must be current or another mesh's indices would be overwritten.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // A first upload is announced as lasting; a mesh that comes back with a new revision is
    // expected to change again. This is a hint to the driver and does not affect the picture.
    const GLenum usage = fresh ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(), usage);
    // Influences are taken only when there is one set for each position, as the copy below indexes
    // both lists by the number of positions.
    if (mesh.IsSkinned() && mesh.joints.size() == mesh.positions.size() &&
        mesh.weights.size() == mesh.positions.size()) {
        // Four joint indexes, then four weights, a vertex.
        struct Influence {
            std::array<std::uint16_t, 4> joints;
            std::array<float, 4> weights;
        };
        std::vector<Influence> influences(mesh.positions.size());
        for (std::size_t i = 0; i < influences.size(); ++i) influences[i] = {mesh.joints[i], mesh.weights[i]};
        // The buffer is described once, while the mesh's vertex array is still bound, and
        // afterwards only refilled. Joint numbers go through the integer call because the shader
        // declares them as `uvec4`; the plain one would turn them into floats.
        if (!g.skin) {
            glGenBuffers(1, &g.skin);
            glBindBuffer(GL_ARRAY_BUFFER, g.skin);
            glEnableVertexAttribArray(3);
            glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, sizeof(Influence), nullptr);
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Influence),
                                  BufferOffset(offsetof(Influence, weights)));
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.skin);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(influences.size() * sizeof(Influence)), influences.data(),
                     usage);
    }
    // The edges were derived from the old indices. EdgesOf builds them anew the next time this
    // mesh is drawn as wireframe.
    if (g.lines) {
        glDeleteBuffers(1, &g.lines);
        g.lines = 0;
    }
    return &g;
}

// Binds the texture to whichever unit is active, uploading it first if it is new or its revision
// has changed. A null texture, or one with fewer bytes than its size calls for, gives the white
// texel. Wrapping is set together with an upload, so `clampToEdge` has no effect on a texture
// whose copy is already current.
unsigned Renderer::Bind(const engine::Texture* texture, bool clampToEdge) {
    if (!texture ||
        texture->pixels.size() <
            static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4 ||
        texture->width <= 0) {
        glBindTexture(GL_TEXTURE_2D, gl_->white);
        return gl_->white;
    }
    auto& slot = textures_[texture->serial];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->id);
        // Starting one revision behind makes the comparison below fail, which forces the first
        // upload. At revision 0 the unsigned value wraps round and still differs.
        slot->revision = texture->revision - 1;
    }
    glBindTexture(GL_TEXTURE_2D, slot->id);
    if (slot->revision != texture->revision) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels.data());
        // The smaller levels are derived from the pixels just sent, so they must be rebuilt after
        // each upload; the minifying filter blends between them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = clampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        slot->revision = texture->revision;
    }
    slot->used = frame_;
    return slot->id;
}

// Runs at the end of Draw, when everything used in this frame already carries its number. Paints
// are looked at every frame, since their tile may disappear at any moment.
void Renderer::Evict() {
    // A tile's paint goes with the tile; a pooled tile's after a while away, as meshes and textures do.
    std::erase_if(paints_, [&](const auto& e) { return !e.second->tile || e.second->used < frame_ - 120; });
    // The other maps are swept every 60th frame. At frame 300 whatever was last used before frame
    // 180 goes, so an entry lingers for 121 to 180 frames after its last use.
    if (frame_ % 60 != 0) return;
    std::erase_if(details_, [&](const auto& e) { return e.second->used < frame_ - 120; });
    std::erase_if(meshes_, [&](const auto& e) { return e.second->used < frame_ - 120; });
    std::erase_if(textures_, [&](const auto& e) { return e.second->used < frame_ - 120; });
}

// Paints the sky for the camera's rectangle, which Clear has already set as viewport and scissor.
// Without a sun light, a fixed direction and a warm white take its place. The light's intensity is
// not applied to the sky's sun.
void Renderer::DrawSky(const engine::Camera& camera) {
    const engine::Graphics& g = engine_.Get<engine::Graphics>();
    const engine::Environment& env = g.CurrentEnvironment();
    const engine::Light* sun = g.Sun();
    const engine::Vector3 sunDir = sun ? sun->Object().transform.Forward() : engine::Normalize({0.3f, -0.6f, 0.5f});
    glUseProgram(gl_->sky);
    // The pose the camera is drawn with, the same one UseLighting builds the view from, so that
    // sky and meshes turn together.
    const engine::Matrix4 eye = camera.DrawnPose();
    const engine::Rect r = camera.PixelRect();
    const float tanY = std::tan(camera.fieldOfView * 0.5f * engine::kDegToRad);
    Uniform(gl_->sky, "uForward", Normalize(eye.MultiplyVector(engine::Vector3::Forward())));
    Uniform(gl_->sky, "uRight", Normalize(eye.MultiplyVector(engine::Vector3::Right())));
    Uniform(gl_->sky, "uUp", Normalize(eye.MultiplyVector(engine::Vector3::Up())));
    // The field of view is vertical, and the width follows from the rectangle's shape: 60 degrees
    // gives 0.577 upwards, and on 1600 by 900 pixels 1.026 sideways.
    glUniform2f(glGetUniformLocation(gl_->sky, "uTanHalf"), tanY * r.width / r.height, tanY);
    Uniform(gl_->sky, "uTop", env.skyTop);
    Uniform(gl_->sky, "uHorizon", env.skyHorizon);
    Uniform(gl_->sky, "uGround", env.ground);
    Uniform(gl_->sky, "uSunDirection", sunDir);
    const engine::Color sc = sun ? sun->color : engine::Color{1, 0.96f, 0.88f, 1};
    Uniform(gl_->sky, "uSunColor", engine::Color{sc.r, sc.g, sc.b, 1});
    // Whatever the last camera or frame left: the sky's one triangle must be neither culled nor blended.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(gl_->skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writing goes back on, as the opaque pass that follows depends on it.
    glDepthMask(GL_TRUE);
}

// Limits drawing to the camera's rectangle and prepares its background. The scissor is needed as
// well as the viewport, because glClear ignores the viewport and would wipe the other cameras'
// pictures. It stays on until DrawCamera ends.
void Renderer::Clear(const engine::Camera& camera, int height) {
    const engine::Rect r = camera.PixelRect();
    const GLint vx = static_cast<GLint>(r.x), vw = static_cast<GLint>(r.width), vh = static_cast<GLint>(r.height);
    // With a height of 720, a rectangle at y 0 that is 360 high begins at row 360, the upper half.
    const GLint vy = height - static_cast<GLint>(r.y) - vh;  // the framebuffer's rows run from the bottom
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // glClear leaves the depth buffer alone while depth writing is off.
    glDepthMask(GL_TRUE);
    const engine::Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // The sky covers every pixel of the rectangle, so its case clears depth alone. `DepthOnly`
    // keeps the colours already there and draws in front of them; `Nothing` also keeps the depth,
    // so the earlier scene can still hide what this camera draws.
    switch (camera.clearFlags) {
        case engine::CameraClear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(camera);
            break;
        case engine::CameraClear::SolidColor:
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClear::Nothing:
            break;
    }
}

// Gives the three mesh programs the camera, light and fog that stay the same for all of its items.
// Must come after Clear, since DrawSky puts another program in use.
void Renderer::UseLighting(const engine::Camera& camera) {
    const engine::Graphics& g = engine_.Get<engine::Graphics>();
    const engine::Environment& env = g.CurrentEnvironment();
    const engine::Light* sun = g.Sun();
    const engine::Vector3 sunDir = sun ? sun->Object().transform.Forward() : engine::Normalize({0.3f, -0.6f, 0.5f});
    const engine::Color sunColor = sun ? engine::Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                                                       sun->color.b * sun->intensity, 1}
                                       : engine::Color{0.9f, 0.86f, 0.8f, 1};
    const engine::Matrix4 drawnEye = camera.DrawnPose();
    // Each program stores its own uniforms, so every value is written three times. The lit program
    // comes last and therefore remains in use, which is what `current` records after the loop.
    for (const GLuint p : {gl_->skinned, gl_->terrain, gl_->lit}) {
        glUseProgram(p);
        Uniform(p, "uViewProjection", camera.ProjectionMatrix() * drawnEye.Inverse());
        Uniform(p, "uSunDirection", sunDir);
        Uniform(p, "uSunColor", sunColor);
        Uniform(p, "uSkyColor", env.skyTop);
        Uniform(p, "uGroundColor", env.ground);
        Uniform(p, "uAmbient", env.ambient);
        Uniform(p, "uCamera", drawnEye.MultiplyPoint({}));
        Uniform(p, "uFogColor", env.fogColor);
        // Without fog both distances are 0; the shader applies fog only where the end lies beyond
        // the start.
        glUniform2f(glGetUniformLocation(p, "uFog"), env.fog ? env.fogStart : 0, env.fog ? env.fogEnd : 0);
        // Set to 1, this replaces ambient, sky and sun light with plain white, so wireframe lines
        // keep their even colour, apart from fog.
        glUniform1f(glGetUniformLocation(p, "uUnlit"), camera.wireframe ? 1.0f : 0.0f);
        glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
        // UploadJoints binds the matrices to unit 1 and UseDetail the layer pictures to
        // `kDetailUnit`; the numbers here must agree with those.
        if (p == gl_->skinned) glUniform1i(glGetUniformLocation(p, "uJoints"), 1);
        if (p == gl_->terrain) glUniform1i(glGetUniformLocation(p, "uDetail"), kDetailUnit);
    }
    gl_->current = gl_->lit;
    // DrawItem binds its colour texture to the active unit and expects that to be 0.
    glActiveTexture(GL_TEXTURE0);
}

// Draws one camera's view in steps: background, lighting, one walk over the renderers to collect
// items, a single upload of all joints, then the opaque items and after them the transparent ones.
// Collecting must be finished before the upload, as each skinned renderer adds its matrices to the
// shared list.
void Renderer::DrawCamera(const engine::Camera& camera, int height) {
    Clear(camera, height);
    UseLighting(camera);
    const engine::Vector3 eye = camera.Object().transform.Position();
    // Terrain and skinned renderers come through the same list: each hands over the mesh it draws this frame.
    std::vector<Item> opaque, transparent;
    // Joint bases count from the start of this list, so it begins empty for every camera.
    jointTexels_.clear();
    const engine::DrawnMotion& motion = engine_.Get<engine::DrawnMotion>();
    for (engine::Renderer* renderer : engine_.Get<engine::Graphics>().Renderers()) {
        const engine::Mesh* mesh = renderer->DrawnMesh();
        if (!renderer->IsVisible() || !mesh || mesh->indices.empty()) continue;
        // A renderer is drawn if the mask has the bit of its layer: layer 3 needs the bit of value
        // 8. The `& 31` keeps the shift within the width of an int.
        if (!(camera.cullingMask & (1 << (renderer->Object().layer & 31)))) continue;
        const std::vector<engine::Material>& materials = renderer->Materials();
        // Measured to the centre of the bounds and used for sorting alone.
        const float d = engine::Distance(eye, renderer->WorldBounds().center);
        // A negative base marks an item that does not deform, and DrawItem picks the program by
        // that sign.
        int jointBase = -1;
        if (const auto* skinned = engine::ComponentAs<const engine::SkinnedMeshRenderer>(renderer);
            skinned && skinned->Deforms()) {
            const std::span<const engine::Matrix4> matrices = skinned->SkinningMatrices();
            // The skinned shader has no model matrix, so the offset of the drawn motion is
            // multiplied into every joint here; DrawItem does the same for rigid meshes through
            // `uModel`.
            const engine::Matrix4& drawn = motion.Offset(renderer->Object().transform);
            // Sixteen floats make a matrix, so this is the number of joints already listed: after
            // a renderer with 20 joints the next one starts at 20.
            jointBase = static_cast<int>(jointTexels_.size() / 16);
            for (const engine::Matrix4& m : matrices) {
                const engine::Matrix4 moved = drawn * m;
                jointTexels_.insert(jointTexels_.end(), std::begin(moved.m), std::end(moved.m));
            }
        }
        // Each sub-mesh becomes an item of its own, so one mesh can have opaque and transparent
        // parts. A part without a material counts as opaque.
        for (std::size_t s = 0; s < mesh->subMeshes.size(); ++s) {
            const engine::Material* mat = MaterialFor(materials, mesh->subMeshes[s].material);
            const bool blend = mat && (mat->transparent || mat->color.a < 1);
            auto& list = blend ? transparent : opaque;
            // The last value is the item's position in its list, which the opaque sort uses to
            // settle equal distances.
            list.push_back({renderer, mesh, s, d, jointBase, static_cast<int>(list.size())});
        }
    }
    // Done before the first draw call, so every skinned item finds its matrices in the one
    // texture.
    UploadJoints();
    // Near to far, so that what a hill or a tree hides fails the depth test before it is shaded: on the software
    // rasteriser the ground seen from a walker's eyes costs half as much.
    // Ties keep the order of the list, so that a run draws the same picture every time.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    // Far to near, so that what is behind a pane shows through it.
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });

    // Everything is set anew, because the sky, the paint pass and the interface switch these tests
    // off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Item& it : opaque) DrawItem(it, camera.wireframe);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones in front of them, but write no depth,
    // so that one pane does not cut out another drawn after it.
    glDepthMask(GL_FALSE);
    for (const Item& it : transparent) DrawItem(it, camera.wireframe);
    glDepthMask(GL_TRUE);
    // The last item may have been a mirrored one, which leaves the opposite winding behind.
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    // Otherwise the next clear of the whole picture would reach only this camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
}

// Draws one sub-mesh with one of three programs: skinned for a deforming mesh, terrain for a tile
// whose paint has been composed, lit for the rest. In wireframe the terrain is treated as an
// ordinary mesh. It relies on UseLighting having filled all three programs for this camera.
void Renderer::DrawItem(const Item& it, bool wireframe) {
    const bool deforms = it.jointBase >= 0;
    const auto* terrain = wireframe ? nullptr : dynamic_cast<const engine::Terrain*>(it.renderer);
    const GpuPaint* paint = terrain && terrain->WeightTexture() ? PaintOf(*terrain) : nullptr;
    const GLuint p = deforms ? gl_->skinned : paint ? gl_->terrain : gl_->lit;
    // Neighbouring items often share a program, and switching only on a change saves calls.
    if (p != gl_->current) {
        glUseProgram(p);
        gl_->current = p;
    }
    if (deforms) {
        glUniform1i(glGetUniformLocation(p, "uJointBase"), it.jointBase);
        glFrontFace(GL_CW);
    } else {
        const engine::Transform& t = it.renderer->Object().transform;
        // The offset stands on the left, so it moves the object in world space after its own
        // transform has been applied.
        const engine::Matrix4 model = engine_.Get<engine::DrawnMotion>().Offset(t) * t.LocalToWorld();
        const engine::Matrix4 inverse = model.Inverse();
        // The inverse transposed, so that normals stay square to surfaces under uneven scale.
        const float normal[9] = {inverse.m[0], inverse.m[4], inverse.m[8], inverse.m[1], inverse.m[5],
                                 inverse.m[9], inverse.m[2], inverse.m[6], inverse.m[10]};
        glUniformMatrix4fv(glGetUniformLocation(p, "uModel"), 1, GL_FALSE, model.m);
        glUniformMatrix3fv(glGetUniformLocation(p, "uNormalMatrix"), 1, GL_FALSE, normal);
        // The determinant of the upper three by three part is negative when the scale mirrors an
        // odd number of axes. A scale of (-1, 1, 1) gives -1, and without the change of winding
        // the visible faces would be culled.
        const float det = model.m[0] * (model.m[5] * model.m[10] - model.m[9] * model.m[6]) -
                          model.m[4] * (model.m[1] * model.m[10] - model.m[9] * model.m[2]) +
                          model.m[8] * (model.m[1] * model.m[6] - model.m[5] * model.m[2]);
        glFrontFace(det < 0 ? GL_CCW : GL_CW);  // a mirroring scale turns the winding
    }
    const engine::Mesh::SubMesh& sub = it.mesh->subMeshes[it.sub];
    // Must come before the vertex array is bound, since uploading binds arrays of its own.
    GpuMesh* gpu = Upload(*it.mesh);
    glBindVertexArray(gpu->vao);
    const GLint color = glGetUniformLocation(p, "uColor");
    if (wireframe) {
        glUniform4f(color, 0.1f, 0.9f, 0.35f, 1);
        // Binds the white texel, so that the lines show exactly the colour set above.
        Bind(nullptr);
        // Puts the edge buffer into the mesh's vertex array in place of its triangle indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EdgesOf(*gpu, *it.mesh));
        // Three triangle indices become six line indices, so count and start both double: a part
        // with 6 indices from index 12 draws 12 line indices from index 24, which is byte 96.
        glDrawElements(GL_LINES, static_cast<GLsizei>(sub.indexCount * 2), GL_UNSIGNED_INT,
                       BufferOffset(static_cast<std::uintptr_t>(sub.firstIndex) * 2 * 4));
        // The vertex array would otherwise keep the edges as its index buffer; later triangle
        // draws would read them, and the next Upload would write the mesh's indices into them.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        return;
    }
    if (paint) {
        // Leaves unit 0 active again, which the binding of the paint below depends on.
        UseDetail(*terrain);
        const auto [scale, offset] = EdgeToEdge(kPaintTexels);
        glUniform2f(glGetUniformLocation(p, "uPaintTexels"), scale, offset);
        glBindTexture(GL_TEXTURE_2D, paint->id);
    } else {
        const engine::Material* mat = MaterialFor(it.renderer->Materials(), sub.material);
        const engine::Color c = mat ? mat->color : engine::Color{};
        glUniform4f(color, c.r, c.g, c.b, c.a);
        Bind(mat && mat->mainTexture ? mat->mainTexture.get() : nullptr);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                   BufferOffset(static_cast<std::uintptr_t>(sub.firstIndex) * 4));
}

// Provides the fine detail for a terrain tile: binds its layer pictures as one array texture and
// sends the repeat and brightness of each layer. The terrain program must be in use. Tiles with
// the same pictures share one array, and a picture with a new revision leads to a new key, while
// the old array waits for Evict.
void Renderer::UseDetail(const engine::Terrain& terrain) {
    const std::span<const engine::Terrain::DrawnLayer> layers = terrain.DrawnLayers();
    constexpr int kLayers = engine::Terrain::kDrawnLayers;
    std::array<const engine::Texture*, kLayers> pictures{};
    DetailKey key{};
    for (std::size_t l = 0; l < layers.size() && l < pictures.size(); ++l) {
        const engine::Texture* t = layers[l].texture.get();
        // A missing or incomplete picture leaves its entry null and its key part at the default,
        // so the layer is treated as having none.
        if (!t || t->width <= 0 ||
            t->pixels.size() < static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)
            continue;
        pictures[l] = t;
        key[l] = {t->serial, t->revision};
    }
    auto& slot = details_[key];
    if (!slot) {
        slot = std::make_unique<GpuDetail>();
        // The layers' pictures as one array of the first one's size; a picture of another size is taken by its
        // nearest texels, a layer without one is white.
        const engine::Texture* first = nullptr;
        for (const engine::Texture* t : pictures) first = first ? first : t;
        const int w = first ? first->width : 1, h = first ? first->height : 1;
        // Filled with 255 beforehand, so layers without a picture are white without further work.
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * kLayers, 255);
        for (std::size_t l = 0; l < pictures.size(); ++l) {
            const engine::Texture* t = pictures[l];
            slot->mean[l] = t ? MeanColor(*t) : engine::Color{1, 1, 1, 1};
            if (!t) continue;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Nearest texel by whole-number scaling: with a source 256 wide and a target
                    // 512 wide, column 301 reads 301 * 256 / 512 = 150. Equal sizes copy one to
                    // one.
                    const std::size_t from =
                        static_cast<std::size_t>(y * t->height / h * t->width + x * t->width / w) * 4;
                    // The array's layers lie one after another, each `h` rows of `w` texels, as
                    // glTexImage3D reads them.
                    const std::size_t to =
                        ((l * static_cast<std::size_t>(h) + static_cast<std::size_t>(y)) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)) *
                        4;
                    std::copy_n(&t->pixels[from], 4, &texels[to]);
                }
        }
        // Works on the detail unit, so that the binding on unit 0 is left as it was.
        glActiveTexture(GL_TEXTURE0 + kDetailUnit);
        glGenTextures(1, &slot->id);
        glBindTexture(GL_TEXTURE_2D_ARRAY, slot->id);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, w, h, kLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // These mipmaps matter for the look: far away they shrink towards the picture's mean,
        // which the factor below turns into 1.
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    slot->used = frame_;
    glActiveTexture(GL_TEXTURE0 + kDetailUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, slot->id);
    glActiveTexture(GL_TEXTURE0);
    float repeats[2 * kLayers] = {}, overMean[3 * kLayers] = {};
    for (std::size_t l = 0; l < pictures.size(); ++l) {
        const engine::Color m = slot->mean[l];
        // One over the mean makes the detail average to 1, so it adds pattern without shifting the
        // paint's colour. With a mean of 0.25 the factor is 4: a texel of 0.5 doubles the paint
        // and one of 0.125 halves it. The floor keeps a black picture from dividing by zero and
        // caps the factor at 1000.
        const float over[] = {1 / std::max(m.r, 1e-3f), 1 / std::max(m.g, 1e-3f), 1 / std::max(m.b, 1e-3f)};
        std::copy_n(over, 3, &overMean[3 * l]);
        if (l >= layers.size()) continue;
        repeats[2 * l] = layers[l].repeat.x;
        repeats[2 * l + 1] = layers[l].repeat.y;
    }
    glUniform2fv(glGetUniformLocation(gl_->terrain, "uLayerRepeat"), kLayers, repeats);
    glUniform3fv(glGetUniformLocation(gl_->terrain, "uLayerOverMean"), kLayers, overMean);
}

// Looks the paint up without creating it. The tile must have a weight texture, which DrawItem
// checks first; a null result makes DrawItem fall back to the lit program.
Renderer::GpuPaint* Renderer::PaintOf(const engine::Terrain& terrain) {
    const auto found = paints_.find(terrain.WeightTexture()->serial);
    return found == paints_.end() ? nullptr : found->second.get();
}

// Brings the paint of every tile in the scene up to date before any camera draws. GL state is
// switched at the first tile that needs work, so a frame in which no weights changed costs just
// the walk over the renderers.
void Renderer::ComposePaints() {
    GLint target = 0;
    bool composing = false;
    for (engine::Renderer* renderer : engine_.Get<engine::Graphics>().Renderers()) {
        auto* terrain = engine::ComponentAs<engine::Terrain>(renderer);
        const engine::Texture* weights = terrain ? terrain->WeightTexture() : nullptr;
        if (!weights) continue;
        auto& slot = paints_[weights->serial];
        // Kept while its tile is in the scene, seen or not, so that turning round composes nothing.
        if (slot) slot->used = frame_;
        // Weights with the same revision give the same paint, so nothing is redone.
        if (slot && slot->revision == weights->revision) continue;
        if (!composing) {
            // The target is asked for rather than assumed to be framebuffer 0, so drawing resumes
            // wherever it was headed.
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
            glBindFramebuffer(GL_FRAMEBUFFER, gl_->paintFramebuffer);
            glUseProgram(gl_->paint);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            // The triangle takes nothing from buffers, so the sky's empty vertex array serves here
            // too.
            glBindVertexArray(gl_->skyVao);
            composing = true;
        }
        // Links change a tile's weights along its sides alone: a seam redoes the texels that read them.
        const bool seamsOnly = slot && slot->builds == terrain->BuildCount() && slot->weightTexels == weights->width;
        if (!slot) {
            slot = std::make_unique<GpuPaint>();
            glGenTextures(1, &slot->id);
            glBindTexture(GL_TEXTURE_2D, slot->id);
            // Reserves the storage with undefined contents. A new slot is not a seams-only case,
            // so the first Compose covers every texel.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPaintTexels, kPaintTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            slot->tile = terrain;
            slot->used = frame_;
        }
        Compose(*terrain, *slot, seamsOnly);
    }
    // Nothing was switched, so there is nothing to restore.
    if (!composing) return;
    glDisable(GL_SCISSOR_TEST);
    // The viewport is still the size of a paint at this point; Draw sets its own straight
    // afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Renders one tile's blend into its paint texture. It relies on ComposePaints having bound the
// framebuffer, the paint program and the sky's vertex array and having turned depth test, culling
// and blending off.
void Renderer::Compose(const engine::Terrain& terrain, GpuPaint& paint, bool seamsOnly) {
    const GLuint p = gl_->paint;
    const engine::Texture& weights = *terrain.WeightTexture();
    const auto [scale, offset] = EdgeToEdge(weights.width);
    glUniform2f(glGetUniformLocation(p, "uWeightTexels"), scale, offset);
    const std::span<const engine::Terrain::DrawnLayer> layers = terrain.DrawnLayers();
    constexpr int kLayers = engine::Terrain::kDrawnLayers;
    float colors[4 * kLayers] = {}, repeats[2 * kLayers] = {};
    for (int l = 0; l < kLayers; ++l) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kFirstLayerUnit + l));
        const auto k = static_cast<std::size_t>(l);
        // Bind acts on the unit just made active. A layer the tile lacks gets the white texel and
        // keeps colour 0, so it adds nothing to the blend.
        Bind(k < layers.size() ? layers[k].texture.get() : nullptr);
        if (k >= layers.size()) continue;
        std::copy_n(&layers[k].color.r, 3, &colors[4 * k]);
        repeats[2 * k] = layers[k].repeat.x;
        repeats[2 * k + 1] = layers[k].repeat.y;
    }
    glUniform4fv(glGetUniformLocation(p, "uLayerColor"), kLayers, colors);
    glUniform2fv(glGetUniformLocation(p, "uLayerRepeat"), kLayers, repeats);
    glActiveTexture(GL_TEXTURE0);
    // Bound last and clamped, so that a tile's side does not pick up weights from the opposite
    // side.
    Bind(&weights, true);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, paint.id, 0);
    glViewport(0, 0, kPaintTexels, kPaintTexels);
    if (seamsOnly) {
        // A texel reads the weights' two nearest lattice points along each axis; those on a side change.
        const int band = (kPaintTexels - 1 + weights.width - 2) / std::max(1, weights.width - 1) + 1;
        // With weights 65 texels wide, a lattice step covers just under 8 paint texels, and `band`
        // is (511 + 63) / 64 + 1 = 9. The strips then span texels 0 to 8 and 503 to 511.
        const int far = kPaintTexels - band;
        const GLint bands[4][4] = {{0, 0, band, kPaintTexels},
                                   {far, 0, band, kPaintTexels},
                                   {0, 0, kPaintTexels, band},
                                   {0, far, kPaintTexels, band}};
        // The same full triangle is drawn four times, each time cut down to one strip: left,
        // right, bottom and top. Corners are drawn twice with the same result, since blending is
        // off.
        glEnable(GL_SCISSOR_TEST);
        for (const auto& b : bands) {
            glScissor(b[0], b[1], b[2], b[3]);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glDisable(GL_SCISSOR_TEST);
    } else {
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindTexture(GL_TEXTURE_2D, paint.id);
    // Drawing changes the largest level alone; the smaller ones must follow, or distant terrain
    // would keep the old paint.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Recorded after drawing, these values let ComposePaints skip the tile until its weights
    // change.
    paint.revision = weights.revision;
    paint.builds = terrain.BuildCount();
    paint.weightTexels = weights.width;
}

// Sends every joint collected for this camera in one texture, four texels a joint. A camera
// without skinned renderers sends nothing.
void Renderer::UploadJoints() {
    if (jointTexels_.empty()) return;
    const std::size_t rowFloats = kJointsPerRow * 16;
    // Rounded up to whole rows, since GL reads full rows: 70 joints are 1120 floats, which makes 2
    // rows of 1024, and the list is padded with zeros to 2048. In the shader, joint 69 is then
    // found at texel 20 of row 1.
    const std::size_t rows = (jointTexels_.size() + rowFloats - 1) / rowFloats;
    jointTexels_.resize(rows * rowFloats, 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl_->joints);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kJointsPerRow * 4, static_cast<GLsizei>(rows), 0, GL_RGBA, GL_FLOAT,
                 jointTexels_.data());
    glActiveTexture(GL_TEXTURE0);
}

// Builds the wireframe's index buffer on first need and keeps it until Upload drops it for a new
// revision. The buffer is not necessarily bound on return, so the caller binds it itself.
unsigned Renderer::EdgesOf(GpuMesh& gpu, const engine::Mesh& mesh) {
    if (gpu.lines) return gpu.lines;
    // Each triangle's three edges, in the triangle's order, so that a sub-mesh's edges start at twice its start.
    std::vector<std::uint32_t> lines;
    lines.reserve(mesh.indices.size() * 2);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (std::size_t e = 0; e < 3; ++e)
            lines.insert(lines.end(), {mesh.indices[i + e], mesh.indices[i + (e + 1) % 3]});
    glGenBuffers(1, &gpu.lines);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.lines);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * 4), lines.data(), GL_STATIC_DRAW);
    return gpu.lines;
}

// Uploads all vertices and indices once, then draws the batches as ranges of them. The batches
// keep the order of the list, so later ones lie on top, as there is no depth test.
void Renderer::DrawInterface(const engine::DrawList& list, int width, int height) {
    if (list.Batches().empty()) return;
    // The last camera may have left a viewport smaller than the window.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque picture stays opaque: drawing 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl_->ui);
    glUniform2f(glGetUniformLocation(gl_->ui, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(gl_->ui, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gl_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(engine::UiVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * 4), list.Indices().data(),
                 GL_STREAM_DRAW);
    for (const engine::UiBatch& b : list.Batches()) {
        if (b.indexCount == 0) continue;
        Bind(b.texture.get());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       BufferOffset(static_cast<std::uintptr_t>(b.firstIndex) * 4));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Draws one whole frame into the framebuffer that is bound on entry.
void Renderer::Draw(int width, int height) {
    // Advanced first, so every copy touched below is stamped with the number that Evict compares
    // against.
    ++frame_;
    // A size of zero, as a minimised window may report, would make the interface shader divide by
    // zero.
    width = std::max(1, width);
    height = std::max(1, height);
    engine::Graphics& g = engine_.Get<engine::Graphics>();
    // Comes before the viewport and the clear, because it changes viewport, framebuffer and
    // scissor.
    ComposePaints();
    glViewport(0, 0, width, height);
    // Covers the areas that no camera draws and gives cameras that do not clear a defined start.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const engine::Camera* c : g.CamerasByDepth()) DrawCamera(*c, height);
    // The interface system is optional: when Find returns null, the frame ends with the cameras'
    // picture.
    if (engine::UiSystem* ui = engine_.Find<engine::UiSystem>()) DrawInterface(ui->Frame(), width, height);
    Evict();
}

// Returns the picture as RGBA bytes, top row first. It reads the framebuffer bound at the time, so
// call it after Draw and before the picture is handed to the display.
std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Rows come from the bottom; pictures are stored from the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4 change places, then 1 and
    // 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    // Blending transparent meshes can leave an alpha below 255, which would make the saved picture
    // see-through.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

}  // namespace desktop
