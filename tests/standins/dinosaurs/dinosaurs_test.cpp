// The stand-in dinosaurs as the controllers and the engine will meet them: valid files, the bone paths and state
// clips the controllers look up, footfalls on the step cues, and the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "dinosaurs.hpp"

namespace {

// Root of the built files: Load reads from its models folder, Pitch from its sounds folder, and
// the last test compares the whole tree with a fresh one.
const std::filesystem::path kBuilt = VELMORA_DINOSAURS_DIR;  // written by the build

// Splits at white space, and a run of it counts as one break.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which differs from the contents of any file that holds data.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// load the test goes on with whatever the model holds. An error text fails the test even if the
// loader reports success.
tinygltf::Model Load(const std::string& prefix) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    const bool ok =
        loader.LoadBinaryFromFile(&model, &error, &warning, (kBuilt / "models" / (prefix + ".glb")).string());
    EXPECT_TRUE(ok) << prefix << ": " << error;
    EXPECT_EQ(error, "") << prefix;
    return model;
}

// The tests loop over this list, and ExpectedStates looks each prefix up in its own table, so a
// new species has to be entered in both. The prefix names the model file, its top node and the
// first part of its clip names.
const char* const kPrefixes[] = {"Rap",   "Troo",  "Ovi",   "Dilo", "Bary", "Carn",  "Rex",  "Spino", "Anky",
                                 "Kent",  "Steg",  "Styra", "Tric", "Igua", "Oura",  "Para", "Arge",  "Brach",
                                 "Galli", "Pachy", "Proto", "Comp", "Dime", "Ptera", "Quet", "Dimo"};

/// Paths below the model's top node, as "root/spine0/..." (the top node's own name is left off).
std::map<std::string, std::string> NodePaths(const tinygltf::Model& m) {
    // glTF nodes list their children but not their parent, so the links are turned round here for
    // the walk upwards.
    std::map<int, int> parent;
    for (int i = 0; i < static_cast<int>(m.nodes.size()); ++i)
        for (int c : m.nodes[i].children) parent[c] = i;
    std::map<std::string, std::string> out;
    const int top = m.scenes[0].nodes[0];
    for (int i = 0; i < static_cast<int>(m.nodes.size()); ++i) {
        std::string path = m.nodes[i].name;
        int p = i;
        bool below = false;
        // Climbs from the node to the top, putting each name in front: spine1 grows to
        // spine0/spine1 and then root/spine0/spine1. Nodes that do not hang below the top, such as
        // the level of detail meshes at the scene's root, run out of parents and are left out.
        while (parent.count(p)) {
            p = parent[p];
            if (p == top) {
                below = true;
                break;
            }
            path.insert(0, "/").insert(0, m.nodes[p].name);
        }
        if (below) out[path] = m.nodes[i].name;
    }
    return out;
}

/// A chain of nested bones: "base/name0", "base/name0/name1", ... up to `last`.
std::vector<std::string> Chain(const std::string& base, const std::string& name, int first, int last) {
    // The base is not part of the result. Chain("root/tail0", "tail", 1, 6) starts with
    // root/tail0/tail1. The range must not be empty where the caller takes back().
    std::vector<std::string> out;
    std::string at = base;
    for (int i = first; i <= last; ++i) {
        at += "/" + name + std::to_string(i);
        out.push_back(at);
    }
    return out;
}

// The full path of one spine bone: Spine(2) is root/spine0/spine1/spine2.
std::string Spine(int last) { return Chain("root", "spine", 0, last).back(); }

/// The bone paths each group's controller looks up, worked out from its description.
std::vector<std::string> ExpectedBones(const std::string& p) {
    std::vector<std::string> b;
    auto add = [&](const std::vector<std::string>& more) { b.insert(b.end(), more.begin(), more.end()); };
    // The head hangs from the last neck bone, so its path is the longest neck path with /head
    // added.
    auto neckAndHead = [&](const std::string& base, int lastNeck) {
        add(Chain(base, "neck", 0, lastNeck));
        b.push_back(Chain(base, "neck", 0, lastNeck).back() + "/head");
    };
    if (p == "Rap" || p == "Troo" || p == "Ovi" || p == "Dilo" || p == "Galli" || p == "Comp") {
        add(Chain("root/pelvis", "tail", 0, p == "Comp" ? 8 : 11));
        add(Chain("root", "spine", 0, 5));
        neckAndHead(Spine(5), 3);
        // Of the six species in this branch, Galli is the one for which no arm paths are asked.
        if (p != "Galli") b.insert(b.end(), {Spine(5) + "/left arm0", Spine(5) + "/right arm0"});
    } else if (p == "Bary" || p == "Carn" || p == "Rex" || p == "Spino" || p == "Pachy") {
        // In this group the tail starts at root/tail0 and not below a pelvis, and the list begins
        // with the bone after it.
        add(Chain("root/tail0", "tail", 1, 6));
        add(Chain("root", "spine", 0, 2));
        // The neck sits one spine bone beyond the last one listed above. The path of spine3 is
        // therefore tested through the neck's, as a path exists only if its parents do.
        neckAndHead(Spine(3), 2);
    } else if (p == "Arge" || p == "Brach") {
        add(Chain("root/pelvis", "tail", 0, 8));
        add(Chain("root", "spine", 0, 2));
        neckAndHead(Spine(4), 16);
    } else if (p == "Dime") {
        add(Chain("root/pelvis", "tail", 0, 8));
        add(Chain("root", "spine", 0, 3));
        neckAndHead(Spine(4), 2);
    } else if (p == "Ptera" || p == "Quet" || p == "Dimo") {
        b.push_back("root");
        b.insert(b.end(), {Spine(2) + "/right wing0", Spine(2) + "/left wing0"});
        neckAndHead(Spine(2), p == "Dimo" ? 3 : 6);
        // Dimo is the one flyer with a tail here, and its pelvis lies below two low spine bones.
        if (p == "Dimo") add(Chain("root/low spine0/low spine1/pelvis", "tail", 0, 5));
    } else {  // the armoured, sitting and rising walkers and the proto walker
        add(Chain("root/pelvis", "tail", 0, p == "Anky" ? 5 : 8));
        add(Chain("root", "spine", 0, 2));
        neckAndHead(Spine(4), 3);
    }
    return b;
}

/// The states each group's controller names, as its description lists them.
std::vector<std::string> ExpectedStates(const std::string& p) {
    // Neighbouring literals are joined before Words splits them, so each one but the last of a
    // group needs its trailing space; without it two state names would fuse into one that no clip
    // has.
    static const std::map<std::string, std::string> groups = {
        {"jumping",
         "Walk WalkGrowl StandToWalk WalkToStand Run RunGrowl RunToStand Steps+ Steps- StepsGrowl+ StepsGrowl- "
         "Strafe+ Strafe- StandJumpUp StandJumpDown RunJumpUp RunJumpDown JumpLoop JumpLoopAttack JumpAttack AttackA "
         "AttackB GroundAttack RunAttackA RunAttackB StandC StandD StandE EatA EatB StandEat Sleep+ Sleep- SleepLoop "
         "Die Rise"},
        {"twostance",
         "Stand1A Stand1B Stand1C Stand2A Stand2B Stand2C Stand2D Stand1Attack Stand2Attack Step1+ Step1- Step2+ "
         "Step2- Strafe1+ Strafe1- Strafe2+ Strafe2- Step1Attack Step2Attack Stand1ToWalk Stand1ToRun Stand2ToWalk "
         "Stand2ToRun RunToStand1 WalkToStand2 Step2ToStand1C Step1ToStand2B Step1ToStand2D Step1ToSleep "
         "Stand2ToSleep SleepToStand2 SleepLoop Step2ToEatA Step2ToEatC EatA EatB EatC Walk WalkGrowl WalkAttackA "
         "WalkAttackB Run RunGrowl RunAttackA RunAttackB Die1 Die2 Rise1 Rise2"},
        {"armoured",
         "Stand1A Stand1B Stand1C Stand2A Stand2B Stand2C Walk WalkGrowl Step1 Step2 Step2ToWalk Step2ToEatA "
         "Step2ToEatC Step2ToStand1C Step1- Step2- Step1ToWalk- Walk- Step2-ToSit Step2-ToStand2C Strafe1+ Strafe1- "
         "Strafe2+ Strafe2- Run RunGrowl Step2ToRun Stand1ToAttackA Stand1ToAttackB AttackC AttackLoopGrowl "
         "Stand2ToAttack AttackToStand2 EatA EatB EatC SitGrowl SitLoop Sitting+ Sitting- SleepLoop Die1 Die2 Rise1 "
         "Rise2"},
        {"sitting",
         "Stand1A Stand1B Stand1C Stand1D Stand2A Stand2B Stand2C Walk WalkGrowl Step1 Step2 Step2ToWalk Step2ToEatA "
         "Step2ToEatC Step1ToStand2C Walk- WalkGrowl- Step1- Step2- Step1ToWalk- Step2-ToSit Step1-ToStand1C "
         "Step1-ToStand1D Strafe1+ Strafe1- Strafe2+ Strafe2- Run RunGrowl Step2ToRun RunAttackA RunAttackB "
         "Step1Attack Step2Attack Stand1Attack Stand2Attack EatA EatB EatC SitGrowl SitLoop Sitting+ Sitting- "
         "SleepLoop Die1 Die2 Rise1 Rise2"},
        {"rising",
         "Stand1A Stand1B Stand1C Stand1D Step1 Step1- Strafe1+ Strafe1- Step1ToWalk- Step1ToStand1D Stand2B "
         "Stand2C Step2 Step2- Strafe2+ Strafe2- Step2ToWalk Step2ToRun Step2ToEatA Step2ToEatC Step2-ToSit Walk "
         "WalkGrowl Walk- Run RunGrowl EatA EatB EatC Sitting+ Sitting- SitLoop SitGrowl SleepLoop Rise1 Rise2 "
         "Rise1Stand Rise2Stand Rise1Step+ Rise2Step+ Rise1Step- Rise2Step- Rise1Growl Rise2Growl Rise1- Rise2- "
         "Die1 Die2 Die1- Die2-"},
        {"long",
         "StandA StandB Walk WalkGrowl Walk- WalkGrowl- Strafe+ Strafe- Run RunGrowl EatA EatB Sleep SitA SitB "
         "Sitting Rising Rise Rise- RiseGrowl Die Die-"},
        {"galli",
         "Walk WalkGrowl StandToWalk WalkToStand Walk- Run RunGrowl RunJumpDown RunJumpUp RunToStand Strafe- Strafe+ "
         "StandJumpUp StandJumpDown JumpLoop StandC StandD EatA EatB EatC SitGrowl SitLoop Sitting+ Sitting- "
         "SleepLoop Die Rise"},
        {"pachy",
         "StandA StandB StandC StandD StandAttack Walk WalkGrowl Walk- WalkGrowl- Run RunGrowl RunAttack Strafe+ "
         "Strafe- EatA EatB EatC StandToSleep SleepLoop StandToSleep- Die Rise"},
        {"proto",
         "StandA StandB StandC StandD StandE Walk WalkGrowl WalkAttack Walk- WalkGrowl- Strafe+ Strafe- Run RunGrowl "
         "RunAttackA RunAttackB EatA EatB EatC SitGrowl SitLoop Sitting+ Sitting- SleepLoop Die Rise"},
        {"comp",
         "StandA StandB StandC StandD StandE StandEat Walk Walk- Run RunGrowl RunAttackA RunAttackB RunJumpUp "
         "RunJumpDown JumpAttack Strafe- Strafe+ StandJumpUp StandJumpDown JumpLoop JumpLoopAttack AttackA AttackB "
         "GroundAttack EatA EatB SleepLoop Sleep+ Sleep- Die Rise"},
        {"dime",
         "Stand1A Stand1B Stand1C Stand1Attack Stand2A Stand2B Stand2C Stand2Attack Stand2ToWalk Stand2ToSleep "
         "Stand2ToSleep- Walk WalkGrowl WalkAttack Run RunGrowl Step1 Step2 Step1- Step2- StepAttack1 StepAttack2 "
         "Step1ToSleep Step1ToStand2C Step2ToStand1C Step2ToEatA Step2ToEatC Step2ToRun Strafe1+ Strafe1- Strafe2+ "
         "Strafe2- EatA EatB EatC SleepLoop Die1 Die2 Rise1 Rise2"},
        {"flyer",
         "StandA StandB StandC StandGrowl EatA EatB EatC StandToSleep SleepToStand SleepLoop Die1 Die2 Rise Walk "
         "Walk- Strafe+ Strafe- Run Atk AtkTakeoff RunToFlight Takeoff Stationary StationaryUp StationaryGrowl "
         "AttackFly Flight FlightGrowl Glide GlideGrowl Dive Fall FlightToRun Landing"},
    };
    // Looked up with at, so a prefix without an entry throws instead of passing with no states to
    // check.
    static const std::map<std::string, std::string> groupOf = {
        {"Rap", "jumping"},    {"Troo", "jumping"},   {"Ovi", "jumping"},   {"Dilo", "jumping"},
        {"Bary", "twostance"}, {"Carn", "twostance"}, {"Rex", "twostance"}, {"Spino", "twostance"},
        {"Anky", "armoured"},  {"Kent", "armoured"},  {"Steg", "armoured"}, {"Styra", "sitting"},
        {"Tric", "sitting"},   {"Igua", "rising"},    {"Oura", "rising"},   {"Para", "rising"},
        {"Arge", "long"},      {"Brach", "long"},     {"Galli", "galli"},   {"Pachy", "pachy"},
        {"Proto", "proto"},    {"Comp", "comp"},      {"Dime", "dime"},     {"Ptera", "flyer"},
        {"Quet", "flyer"},     {"Dimo", "flyer"}};
    std::vector<std::string> states = Words(groups.at(groupOf.at(p)));
    if (p == "Dilo") states.push_back("StandB");  // the one state its group's others lack
    return states;
}

TEST(StandinDinosaurs, EveryModelIsValidGltfWithNoAccessorPastItsBuffer) {
    for (const std::string prefix : kPrefixes) {
        const tinygltf::Model m = Load(prefix);
        ASSERT_FALSE(m.scenes.empty()) << prefix;
        for (const tinygltf::Accessor& a : m.accessors) {
            // tinygltf uses -1 for an accessor without a buffer view, so this has to hold before
            // the view is looked up.
            ASSERT_GE(a.bufferView, 0) << prefix;
            const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
            // Bytes of one element: a vector of three floats takes 4 * 3 = 12.
            const std::size_t element =
                tinygltf::GetComponentSizeInBytes(a.componentType) * tinygltf::GetNumComponentsInType(a.type);
            // A stride of 0 means that the elements lie packed, one right after the other.
            const std::size_t stride = v.byteStride ? v.byteStride : element;
            // The last element needs its own size and not a whole stride: three elements of 12
            // bytes at a stride of 16 end at 2 * 16 + 12 = 44.
            EXPECT_LE(a.byteOffset + stride * (a.count - 1) + element, v.byteLength) << prefix << " " << a.name;
            EXPECT_LE(v.byteOffset + v.byteLength, m.buffers[v.buffer].data.size()) << prefix;
        }
        // Indices name existing vertices, and joints existing joints.
        for (const tinygltf::Mesh& mesh : m.meshes)
            for (const tinygltf::Primitive& prim : mesh.primitives) {
                const std::size_t vertices = m.accessors[prim.attributes.at("POSITION")].count;
                const tinygltf::Accessor& ia = m.accessors[prim.indices];
                const tinygltf::BufferView& iv = m.bufferViews[ia.bufferView];
                // The cast takes the indices to be 32 bits wide, and the one for the joints below
                // takes 16 bits; neither looks at the component type, so a change of width in the
                // model writer has to be followed here.
                const auto* idx = reinterpret_cast<const std::uint32_t*>(m.buffers[iv.buffer].data.data() +
                                                                         iv.byteOffset + ia.byteOffset);
                EXPECT_LT(*std::max_element(idx, idx + ia.count), vertices) << prefix << " " << mesh.name;
                const tinygltf::Accessor& ja = m.accessors[prim.attributes.at("JOINTS_0")];
                const tinygltf::BufferView& jv = m.bufferViews[ja.bufferView];
                const auto* j = reinterpret_cast<const std::uint16_t*>(m.buffers[jv.buffer].data.data() +
                                                                       jv.byteOffset + ja.byteOffset);
                // Each vertex names four joints, hence count * 4 values. They index the skin's
                // joint list, not the model's nodes.
                EXPECT_LT(*std::max_element(j, j + ja.count * 4), m.skins[0].joints.size()) << prefix;
            }
    }
}

// The cameras read the species from the dinosaur's first child, and the controllers texture the renderers in order.
TEST(StandinDinosaurs, TopObjectComesFirstThenThreeLevelsOfDetailWithSkinAndEyeMaterials) {
    for (const std::string prefix : kPrefixes) {
        const tinygltf::Model m = Load(prefix);
        const std::vector<int>& roots = m.scenes[0].nodes;
        // The levels of detail are looked up from the end of this list, so it must hold the top
        // object and three levels before any of them is indexed.
        ASSERT_GE(roots.size(), 4u) << prefix;
        EXPECT_EQ(m.nodes[roots[0]].name, prefix);
        // These three carry an extra plumage object between the top one and the levels of detail.
        const bool plumage = prefix == "Troo" || prefix == "Ovi" || prefix == "Quet";
        EXPECT_EQ(roots.size(), plumage ? 5u : 4u) << prefix;
        if (plumage) EXPECT_EQ(m.nodes[roots[1]].name, prefix + "_Plumage");
        // The largest value there is, so the finest level passes and each later one is measured
        // against the level before it.
        std::size_t previous = SIZE_MAX;
        for (int lod = 0; lod < 3; ++lod) {
            // Counted from the end, so that the plumage does not shift it: with four roots the
            // levels are 1, 2 and 3, with five they are 2, 3 and 4.
            const tinygltf::Node& node = m.nodes[roots[roots.size() - 3 + lod]];
            EXPECT_EQ(node.name, prefix + "_LOD" + std::to_string(lod));
            EXPECT_EQ(node.skin, 0);
            const tinygltf::Mesh& mesh = m.meshes[node.mesh];
            ASSERT_EQ(mesh.primitives.size(), 2u) << node.name;
            EXPECT_EQ(m.materials[mesh.primitives[0].material].name, prefix + "_Skin");
            EXPECT_EQ(m.materials[mesh.primitives[1].material].name, prefix + "_Eyes");
            // Three indices make a triangle. The skin part alone is compared; the eyes are not
            // counted.
            const std::size_t triangles = m.accessors[mesh.primitives[0].indices].count / 3;
            EXPECT_LT(triangles, previous) << node.name << " should be coarser than the level before";
            previous = triangles;
        }
    }
}

/// The vertices of a model's finest body skin: where they take the skin, which way they face, and their first bones.
struct SkinVertices {
    // The three lists run in step: entry i of each belongs to vertex i.
    std::vector<glm::vec2> uv;
    std::vector<glm::vec3> normal;
    std::vector<std::string> bone;
};

SkinVertices FinestSkin(const std::string& prefix) {
    const tinygltf::Model m = Load(prefix);
    const auto lod0 = std::find_if(m.nodes.begin(), m.nodes.end(),
                                   [&](const tinygltf::Node& n) { return n.name == prefix + "_LOD0"; });
    // Empty lists when the mesh is missing; the tests notice because they also expect to have
    // counted at least one vertex.
    if (lod0 == m.nodes.end()) return {};
    const tinygltf::Primitive& skin = m.meshes[lod0->mesh].primitives[0];
    // Gives a pointer into the model's own buffer, which dies with the local model, so the values
    // are copied out before returning. It passes over the view's stride: the attributes are read
    // as packed.
    auto bytes = [&](const char* attribute) {
        const tinygltf::Accessor& a = m.accessors[skin.attributes.at(attribute)];
        const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
        return std::pair{m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset, a.count};
    };
    // The count of the texture coordinates serves for the normals and joints too, since glTF gives
    // the attributes of one primitive the same count.
    const auto [uvs, count] = bytes("TEXCOORD_0");
    const auto* uv = reinterpret_cast<const glm::vec2*>(uvs);
    const auto* normal = reinterpret_cast<const glm::vec3*>(bytes("NORMAL").first);
    const auto* joints = reinterpret_cast<const std::uint16_t*>(bytes("JOINTS_0").first);
    SkinVertices out;
    for (std::size_t i = 0; i < count; ++i) {
        out.uv.push_back(uv[i]);
        out.normal.push_back(normal[i]);
        // The first of the vertex's four joints, at 4 * i, goes through the skin's joint list to a
        // node and its name.
        out.bone.push_back(m.nodes[m.skins[0].joints[joints[4 * i]]].name);
    }
    return out;
}

// The skin's pale belly lies at u above 0.5, its back at 0.25.
TEST(StandinDinosaurs, LegsAreCoatedLikeTheBackAndNeverLikeTheBelly) {
    // A leg that took the belly's half would show pale from every side.
    for (const std::string prefix : kPrefixes) {
        const SkinVertices skin = FinestSkin(prefix);
        int legs = 0, pale = 0;
        for (std::size_t i = 0; i < skin.bone.size(); ++i) {
            // The space belongs to the search: it matches names such as "left leg2".
            if (skin.bone[i].find(" leg") == std::string::npos) continue;
            ++legs;
            // The small margin keeps a vertex that lies on the 0.5 border, give or take rounding,
            // from counting as belly.
            if (skin.uv[i].x > 0.5f + 1e-5f) ++pale;
        }
        EXPECT_GT(legs, 0) << prefix;
        EXPECT_EQ(pale, 0) << prefix << ": of " << legs << " leg vertices";
    }
}

TEST(StandinDinosaurs, TheBodyShowsTheBackOnTopFromTailToNeck) {
    // Where the body, or anything it carries (plates, sails, spikes, a club), faces the sky it takes the back's half
    // of the skin, over the hips too.
    for (const std::string prefix : kPrefixes) {
        const SkinVertices skin = FinestSkin(prefix);
        int top = 0, pale = 0;
        for (std::size_t i = 0; i < skin.bone.size(); ++i) {
            const std::string& bone = skin.bone[i];
            // Head, jaw, arms, legs and wings are left out by these names; plates or spikes count
            // when they are bound to one of the bones listed.
            const bool body = bone == "root" || bone == "pelvis" || bone.starts_with("spine") ||
                              bone.starts_with("low spine") || bone.starts_with("tail") || bone.starts_with("neck");
            // A unit normal with y of at least 0.5 lies within 60 degrees of straight up.
            if (!body || skin.normal[i].y < 0.5f) continue;
            ++top;
            // The skin wraps round: a tube's seam at u 1 is its side at u 0.
            if (std::fmod(skin.uv[i].x, 1.0f) > 0.5f + 1e-5f) ++pale;
        }
        // Without this, a model whose bones were renamed would pass with nothing looked at.
        EXPECT_GT(top, 0) << prefix;
        EXPECT_EQ(pale, 0) << prefix << ": of " << top << " vertices facing up";
    }
}

TEST(StandinDinosaurs, EveryBonePathTheControllersLookUpExists) {
    for (const std::string prefix : kPrefixes) {
        // Built once per model, then asked for each path; a missing one is reported with its
        // species in front.
        const auto paths = NodePaths(Load(prefix));
        for (const std::string& bone : ExpectedBones(prefix)) EXPECT_TRUE(paths.count(bone)) << prefix << "/" << bone;
    }
}

TEST(StandinDinosaurs, EveryStateTheControllersNameHasAClipOfThatName) {
    for (const std::string prefix : kPrefixes) {
        const tinygltf::Model m = Load(prefix);
        std::set<std::string> clips;
        for (const tinygltf::Animation& a : m.animations) clips.insert(a.name);
        // A set drops repeated names, so equal sizes mean that no name occurs twice.
        EXPECT_EQ(clips.size(), m.animations.size()) << prefix << ": one clip a state, no two of one name";
        for (const std::string& state : ExpectedStates(prefix))
            EXPECT_TRUE(clips.count(std::string(prefix).append("|").append(state))) << prefix << "|" << state;
    }
}

/// Samples a clip's key by plain forward kinematics over the file's nodes. Each key's world matrices are worked out
/// once, the first time a bone of it is asked for: the tests ask for every bone of every key of every clip.
class Sampler {
public:
    // Keeps a reference to the model and pointers to its animations and channels, so the model
    // must outlive the sampler and stay unchanged. If the clip is missing the test fails, but the
    // object stays usable: there are no key times, and the bones keep their rest pose.
    Sampler(const tinygltf::Model& m, const std::string& clip) : m_(m), parent_(m.nodes.size(), -1) {
        for (int i = 0; i < static_cast<int>(m.nodes.size()); ++i) {
            index_[m.nodes[i].name] = i;  // the last of a name, as a search from the front would find it
            for (int c : m.nodes[i].children) parent_[static_cast<std::size_t>(c)] = i;
        }
        for (const tinygltf::Animation& a : m.animations)
            if (a.name == clip) anim_ = &a;
        EXPECT_NE(anim_, nullptr) << clip;
        if (!anim_) return;
        // The times of the first sampler stand for the whole clip. The other outputs are indexed
        // with the same key numbers, so the samplers of a clip must share their key times.
        times_ = Floats(anim_->samplers[0].input);
        for (const tinygltf::AnimationSampler& sampler : anim_->samplers) outputs_.push_back(Floats(sampler.output));
        // Sorted by the node they move, so that placing a node does not have to search the whole
        // channel list.
        channels_.resize(m.nodes.size());
        for (const tinygltf::AnimationChannel& c : anim_->channels)
            if (c.target_node >= 0) channels_[static_cast<std::size_t>(c.target_node)].push_back(&c);
    }
    const std::vector<float>& Times() const { return times_; }

    // The fourth column of the world matrix holds the position. An unknown name gets the identity
    // matrix and so the origin.
    glm::vec3 Position(const std::string& nodeName, std::size_t key) const {
        return glm::vec3(World(nodeName, key)[3]);
    }

    /// How far a bone has turned from its rest, relative to another bone's turn, in degrees.
    float TurnRelativeTo(const std::string& bone, const std::string& other, std::size_t key) const {
        // The bone's world rotation with its rest rotation taken out, which leaves the turn made
        // since rest, seen in world axes.
        auto turn = [&](const std::string& n) {
            return glm::quat_cast(World(n, key)) * glm::inverse(glm::quat_cast(World(n, kRest)));
        };
        // Takes out the turn of the other bone, so what the whole body does does not count: if
        // both turned by 30 degrees the same way, the result is 0.
        const glm::quat rel = glm::inverse(turn(other)) * turn(bone);
        // A quaternion and its negative are the same rotation, hence the absolute value; the
        // minimum keeps a w just above 1 from rounding out of the range of acos. A w of 0.866
        // gives 2 * 30 = 60 degrees.
        return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(rel.w))));
    }

private:
    // Stands in for a key number and asks for the pose without the clip. It is cached in poses_
    // like a key.
    static constexpr std::size_t kRest = SIZE_MAX;

    glm::mat4 World(const std::string& nodeName, std::size_t key) const {
        const auto found = index_.find(nodeName);
        if (found == index_.end()) return glm::mat4(1);
        // Asking the map creates an empty entry for a new key, and an empty pose is the sign that
        // its matrices still have to be worked out.
        std::vector<glm::mat4>& pose = poses_[key];
        if (pose.empty()) {
            pose.assign(m_.nodes.size(), glm::mat4(0));
            for (std::size_t n = 0; n < pose.size(); ++n) Place(pose, static_cast<int>(n), key);
        }
        return pose[static_cast<std::size_t>(found->second)];
    }

    // A node's world matrix, from its parent's once that one is placed; a zero matrix marks one not yet placed.
    const glm::mat4& Place(std::vector<glm::mat4>& pose, int node, std::size_t key) const {
        glm::mat4& world = pose[static_cast<std::size_t>(node)];
        // The zero mark works because a matrix made of shifts and rotations has 1 in this corner.
        // Children may come before their parents in the file, so the recursion places the parent
        // first; the vector already has its full size, so the reference held here stays valid.
        if (world[3][3] != 0) return world;
        const int parent = parent_[static_cast<std::size_t>(node)];
        world = (parent >= 0 ? Place(pose, parent, key) : glm::mat4(1)) * Local(node, key);
        return world;
    }

    // Flattens an accessor into plain floats, so a list of rotations has four values a key and one
    // of translations three. The data is taken to be packed 32-bit floats.
    std::vector<float> Floats(int accessor) const {
        const tinygltf::Accessor& a = m_.accessors[accessor];
        const tinygltf::BufferView& v = m_.bufferViews[a.bufferView];
        const auto* p = reinterpret_cast<const float*>(m_.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
        return {p, p + a.count * tinygltf::GetNumComponentsInType(a.type)};
    }
    glm::mat4 Local(int node, std::size_t key) const {
        const tinygltf::Node& n = m_.nodes[node];
        glm::vec3 t =
            n.translation.empty() ? glm::vec3(0) : glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
        // glTF stores a rotation as x, y, z, w, while this constructor of glm takes w first; the
        // same reordering is done for the keys below.
        glm::quat r = n.rotation.empty()
                          ? glm::quat(1, 0, 0, 0)
                          : glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
        if (key != kRest && !channels_.empty())
            for (const tinygltf::AnimationChannel* c : channels_[static_cast<std::size_t>(node)]) {
                // A channel replaces the node's own value instead of adding to it, and parts
                // without a channel keep their rest value. Key 2 of a rotation starts at out[8],
                // with its w at out[11].
                const std::vector<float>& out = outputs_[static_cast<std::size_t>(c->sampler)];
                if (c->target_path == "rotation")
                    r = glm::quat(out[key * 4 + 3], out[key * 4], out[key * 4 + 1], out[key * 4 + 2]);
                else if (c->target_path == "translation")
                    t = glm::vec3(out[key * 3], out[key * 3 + 1], out[key * 3 + 2]);
            }
        return glm::translate(glm::mat4(1), t) * glm::mat4_cast(r);
    }

    const tinygltf::Model& m_;
    const tinygltf::Animation* anim_ = nullptr;
    std::vector<int> parent_;  // by node; -1 for a root
    std::map<std::string, int> index_;
    std::vector<float> times_;
    std::vector<std::vector<float>> outputs_;                               // by sampler
    std::vector<std::vector<const tinygltf::AnimationChannel*>> channels_;  // by node
    // Mutable because it is a cache that the const queries fill; it does not change what they
    // answer.
    mutable std::map<std::size_t, std::vector<glm::mat4>> poses_;           // by key, world matrices by node
};

/// The clock steps (0 to 15) at which a foot comes down, and its speed while down, in model units per second.
struct Footfalls {
    std::vector<int> steps;
    float plantedSpeed = 0;
};

Footfalls FootfallsOf(const tinygltf::Model& m, const std::string& clip, const std::string& foot) {
    const Sampler s(m, clip);
    const std::vector<float>& t = s.Times();
    std::vector<glm::vec3> p;
    p.reserve(t.size());
    // The world position of the foot at each key, so that the motion of the whole leg is in it.
    for (std::size_t k = 0; k < t.size(); ++k) p.push_back(s.Position(foot, k));
    float ground = 1e9f, top = -1e9f;
    for (glm::vec3 q : p) ground = std::min(ground, q.y), top = std::max(top, q.y);
    // A foot counts as down within 2 percent of its lift above the lowest point, plus a tiny
    // margin: for a foot moving between 0 and 1 that is up to 0.0201.
    const float planted = ground + 0.02f * (top - ground) + 1e-4f;
    Footfalls f;
    float speed = 0;
    int samples = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        // Coming down means down now and up at the key before, so a foot already planted at the
        // first key gives no footfall there.
        const bool down = p[k].y <= planted, wasDown = p[k - 1].y <= planted;
        if (down && !wasDown) {
            // The clock step of the controller: the cycle's fraction times 15, halves to even.
            f.steps.push_back(static_cast<int>(std::nearbyint(t[k] / t.back() * 15)) % 15);
        }
        // Speed along z is taken only between two keys that are both down, so lifting and landing
        // do not blur the average.
        if (down && wasDown) speed += (p[k].z - p[k - 1].z) / (t[k] - t[k - 1]), ++samples;
    }
    std::sort(f.steps.begin(), f.steps.end());
    // Stays 0 when the foot was never down at two keys in a row.
    f.plantedSpeed = samples ? speed / static_cast<float>(samples) : 0;
    return f;
}

// Footfalls land on the cues at which the controller plays its steps, and a planted foot moves back exactly as fast
// as the controller moves the body (its row's velZ target per 0.02 s physics step), so that it does not slide.
TEST(StandinDinosaurs, FeetComeDownOnTheStepCuesAndDoNotSlide) {
    // The foot must move against the body: Rap walks at 0.2 / 0.02 = 10 units per second, so its
    // planted foot should show -10, give or take 3 percent. Pachy's backward walk has a negative
    // speed, so its foot has to move forward at 8.75.
    const struct {
        const char* prefix;
        const char* clip;
        const char* foot;
        std::vector<int> steps;
        float speed;  // velZ / 0.02
    } cases[] = {
        {"Rap", "Rap|Walk", "left leg2", {6}, 0.2f / 0.02f},
        {"Rap", "Rap|Walk", "right leg2", {14}, 0.2f / 0.02f},
        {"Rap", "Rap|Run", "right leg2", {12}, 0.8f / 0.02f},
        {"Rex", "Rex|Walk", "left leg2", {6}, 0.35f / 0.02f},
        {"Rex", "Rex|Walk", "right leg2", {13}, 0.35f / 0.02f},
        {"Kent", "Kent|Walk", "left leg2", {5}, 0.05f / 0.02f},
        {"Kent", "Kent|Walk", "right arm2", {5}, 0.05f / 0.02f},
        {"Kent", "Kent|Walk", "right leg2", {12}, 0.05f / 0.02f},
        {"Arge", "Arge|Run", "right leg2", {12}, 0.3f / 0.02f},
        {"Styra", "Styra|Run", "left leg2", {3}, 0.4f / 0.02f},
        {"Pachy", "Pachy|Walk-", "right leg2", {13}, -0.175f / 0.02f},
    };
    // Keeps each model once loaded, as several rows share one; the sampler made for a row refers
    // to the model in this map.
    std::map<std::string, tinygltf::Model> models;
    for (const auto& c : cases) {
        if (!models.count(c.prefix)) models[c.prefix] = Load(c.prefix);
        const Footfalls f = FootfallsOf(models[c.prefix], c.clip, c.foot);
        EXPECT_EQ(f.steps, c.steps) << c.clip << " " << c.foot;
        EXPECT_NEAR(f.plantedSpeed, -c.speed, 0.03f * std::abs(c.speed)) << c.clip << " " << c.foot;
    }
}

/// The rest pose in our space (the engine mirrors x on load), with bends applied the way the controllers do: each
/// bone's world rotation multiplied on the right by an Euler rotation, parents first.
class Rig {
public:
    // Starts below the top node, so the paths begin with "root" as in NodePaths, and bones without
    // a parent in the rig get -1.
    explicit Rig(const tinygltf::Model& m) {
        const int top = m.scenes[0].nodes[0];
        Visit(m, top, -1, "");
    }
    // Throws for a path that the model lacks.
    int Bone(const std::string& path) const { return index_.at(path); }

    /// Degrees, applied about Z, then X, then Y.
    void Bend(const std::string& path, glm::vec3 e) {
        // The rightmost factor acts first, which gives the order Z, X, Y.
        const glm::quat q = glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
                            glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
        // Multiplying the local rotation on the right does the same to the world one, as parent *
        // (local * q) equals (parent * local) * q. Bends add up over calls, so a test that wants a
        // fresh pose makes a new rig.
        rotation_[Bone(path)] = rotation_[Bone(path)] * q;
    }
    /// A bone's joint, and a point one unit ahead of it along the model's forward at rest.
    std::pair<glm::vec3, glm::vec3> Where(const std::string& path) const {
        // One pass is enough because Visit stores a parent before its children, so the parent's
        // matrix is ready when a bone needs it.
        std::vector<glm::mat4> world(rotation_.size());
        for (std::size_t i = 0; i < rotation_.size(); ++i) {
            const glm::mat4 local = glm::translate(glm::mat4(1), translation_[i]) * glm::mat4_cast(rotation_[i]);
            world[i] = parent_[i] >= 0 ? world[parent_[i]] * local : local;
        }
        const int b = Bone(path);
        const glm::quat posed = glm::quat_cast(world[b]);
        const glm::vec3 at(world[b][3]);
        // The inverse of the rest rotation expresses the model's forward in the bone's own axes,
        // and the posed rotation carries it along. Without bends the two cancel and the point lies
        // at the joint plus (0, 0, 1).
        return {at, at + posed * glm::inverse(restWorld_[b]) * glm::vec3(0, 0, 1)};
    }

private:
    void Visit(const tinygltf::Model& m, int node, int parent, const std::string& path) {
        for (int c : m.nodes[node].children) {
            const tinygltf::Node& n = m.nodes[c];
            const std::string p = path.empty() ? n.name : path + "/" + n.name;
            // The index the bone is about to get. The four lists grow by one entry each before the
            // recursion, which keeps them in step.
            const int me = static_cast<int>(rotation_.size());
            index_[p] = me;
            parent_.push_back(parent);
            // Mirrored across x: (x, y, z) -> (-x, y, z) and the rotation (x, y, z, w) -> (x, -y, -z, w).
            translation_.emplace_back(-n.translation[0], n.translation[1], n.translation[2]);
            rotation_.emplace_back(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                   static_cast<float>(-n.rotation[1]), static_cast<float>(-n.rotation[2]));
            // Worked out from the rest rotations while the rig is being built, so that later bends
            // leave it alone and Where can compare with it.
            restWorld_.push_back(parent >= 0 ? restWorld_[parent] * rotation_.back() : rotation_.back());
            Visit(m, c, me, p);
        }
    }

    std::map<std::string, int> index_;
    std::vector<int> parent_;
    std::vector<glm::vec3> translation_;
    std::vector<glm::quat> rotation_, restWorld_;
};

// Each controller bends its neck with its own Euler combination; the bones' axes must make a positive look pitch
// raise the head and a positive look yaw turn it right, whatever combination the group uses.
TEST(StandinDinosaurs, LookBendsRaiseTheHeadAndTurnItRight) {
    using Bend = glm::vec3 (*)(float pitch, float yaw, int neckIndex);
    // The bones bent need not be the whole neck: Brach bends four of its seventeen and Quet five
    // of its seven. That is why lastNeck is given apart from them, to find the bone that carries
    // the head.
    const struct {
        const char* prefix;
        std::vector<std::string> bones;  // bent in this order
        Bend bend;
        int lastNeck;
    } cases[] = {
        {"Rap", Chain(Spine(5), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(-p, 0, -y); }, 3},
        {"Bary", Chain(Spine(3), "neck", 0, 2), [](float p, float y, int) { return glm::vec3(-p, 0, -y); }, 2},
        {"Kent", Chain(Spine(4), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(p, 0, -y); }, 3},
        {"Tric", Chain(Spine(4), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(p, 0, -y); }, 3},
        {"Para", Chain(Spine(4), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(p, -y, -y); }, 3},
        {"Oura", Chain(Spine(4), "neck", 0, 2), [](float p, float y, int) { return glm::vec3(p, -y, 0); }, 3},
        {"Arge", Chain(Spine(4), "neck", 0, 16), [](float p, float y, int) { return glm::vec3(p, 0, -y); }, 16},
        {"Brach", Chain(Spine(4), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(-p, 0, -y); }, 16},
        {"Galli", Chain(Spine(5), "neck", 0, 3),
         [](float p, float y, int i) {
             // Galli shares the pitch unevenly: for a pitch of 3 its four bones turn by -30, -12,
             // -12 and 6 degrees, and the first takes twice the yaw of the others.
             const float pitch[] = {-10, -4, -4, 2};
             return glm::vec3(pitch[i] * p, 0, (i == 0 ? -2 : -1) * y);
         },
         3},
        {"Pachy", Chain(Spine(3), "neck", 0, 2), [](float p, float y, int) { return glm::vec3(-p, 0, -y); }, 2},
        {"Proto", Chain(Spine(4), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(p, 0, -y); }, 3},
        {"Comp", Chain(Spine(5), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(-p, 0, -y); }, 3},
        {"Dime", Chain(Spine(4), "neck", 0, 2), [](float p, float y, int) { return glm::vec3(p, 0, -y); }, 2},
        {"Ptera", Chain(Spine(2), "neck", 0, 6), [](float p, float y, int) { return glm::vec3(0, -p, -y); }, 6},
        {"Quet", Chain(Spine(2), "neck", 0, 4), [](float p, float y, int) { return glm::vec3(-y, -p, 0); }, 6},
        {"Dimo", Chain(Spine(2), "neck", 0, 3), [](float p, float y, int) { return glm::vec3(0, -p, -y); }, 3},
    };
    for (const auto& c : cases) {
        const tinygltf::Model m = Load(c.prefix);
        // Cuts the last part off the first bent bone's path, which leaves the spine bone that
        // carries the neck, and goes down the full neck from there to the head.
        const std::string head =
            Chain(c.bones.front().substr(0, c.bones.front().rfind('/')), "neck", 0, c.lastNeck).back() + "/head";
        const auto [restAt, restAhead] = Rig(m).Where(head);
        // Pitch and yaw are tried one at a time, 3 units each, on a new rig, so that one cannot
        // hide a wrong sign in the other.
        for (const bool pitch : {true, false}) {
            Rig rig(m);
            for (std::size_t i = 0; i < c.bones.size(); ++i)
                rig.Bend(c.bones[i], c.bend(pitch ? 3.0f : 0.0f, pitch ? 0.0f : 3.0f, static_cast<int>(i)));
            const auto [at, ahead] = rig.Where(head);
            // The point ahead of the head is compared, not the joint, so the head has to look up
            // or to the right; +x is right after the mirroring.
            if (pitch)
                EXPECT_GT(ahead.y, restAhead.y + 0.01f) << c.prefix << ": looking up should raise the head";
            else
                EXPECT_GT(ahead.x, restAhead.x + 0.01f) << c.prefix << ": looking right should turn the head right";
        }
    }
}

// Turning right, the balance curves the body into the turn: the head and the tail's end both swing right.
TEST(StandinDinosaurs, BalanceCurvesSpineAndTailIntoTheTurn) {
    // Front and tail get opposite signs because they point away from the body in opposite
    // directions, and both ends have to reach the same side. For Dimo the bent front is its neck.
    const struct {
        const char* prefix;
        std::vector<std::string> front, tail;
        float frontZ, tailZ;  // the Euler z the controller gives them while turning right
    } cases[] = {
        {"Rap", Chain("root", "spine", 0, 5), Chain("root/pelvis", "tail", 0, 11), -8, 8},
        {"Bary", Chain("root/spine0", "spine", 1, 2), Chain("root/tail0", "tail", 1, 6), -16, 16},
        {"Kent", Chain("root", "spine", 0, 2), Chain("root/pelvis", "tail", 0, 8), -16, 16},
        {"Arge", Chain("root", "spine", 0, 2), Chain("root/pelvis", "tail", 0, 8), -16, 16},
        {"Dime", Chain("root", "spine", 0, 3), Chain("root/pelvis", "tail", 0, 8), -8, 8},
        {"Dimo", Chain(Spine(2), "neck", 0, 3), Chain("root/low spine0/low spine1/pelvis", "tail", 0, 5), -16, 16},
    };
    for (const auto& c : cases) {
        const tinygltf::Model m = Load(c.prefix);
        Rig rig(m);
        for (const std::string& b : c.front) rig.Bend(b, {0, 0, c.frontZ});
        for (const std::string& b : c.tail) rig.Bend(b, {0, 0, c.tailZ});
        // The front is judged by the point ahead of its last bone, the tail by its last joint.
        // Both are measured against x = 0 and not against the rest pose, so the chains have to lie
        // along the middle of the model at rest.
        EXPECT_GT(rig.Where(c.front.back()).second.x, 0.01f) << c.prefix << ": the front should swing right";
        EXPECT_GT(rig.Where(c.tail.back()).first.x, 0.01f) << c.prefix << ": the tail should swing right";
    }
}

// A clip sways the tail and bows the neck, but carries neither far from its rest against the body: the look and
// balance bends come on top of it, and a tail held up shows its open end.
TEST(StandinDinosaurs, NoClipTurnsATailOrNeckBoneFarFromItsRest) {
    // Degrees, from its rest against the bone that carries the chain: eating bows a neck some 40, and the armoured
    // walkers swing their tails some 52 to strike.
    constexpr float kMost = 60;
    for (const std::string prefix : kPrefixes) {
        const tinygltf::Model m = Load(prefix);
        std::map<int, int> parent;
        for (int i = 0; i < static_cast<int>(m.nodes.size()); ++i)
            for (int c : m.nodes[i].children) parent[c] = i;
        // Each chain's bones, with the name of the bone that carries its first one.
        std::vector<std::pair<std::string, std::string>> bones;
        for (int i = 0; i < static_cast<int>(m.nodes.size()); ++i) {
            const std::string& name = m.nodes[i].name;
            for (const std::string chain : {"tail", "neck"}) {
                // Keeps the names made of the chain's word and digits alone, such as tail3.
                if (name.rfind(chain, 0) != 0 ||
                    name.find_first_not_of("0123456789", chain.size()) != std::string::npos)
                    continue;
                // Climbs until the name no longer starts with the chain's word. Where the tail
                // begins at root/tail0, the base of each of its bones is root.
                int base = i;
                while (m.nodes[base].name.rfind(chain, 0) == 0) base = parent.at(base);
                bones.emplace_back(name, m.nodes[base].name);
            }
        }
        // Without a bone to measure, the greatest turn would stay 0 and the test would pass.
        ASSERT_FALSE(bones.empty()) << prefix;
        // Only the greatest turn is kept, so a species fails once, with the clip and bone that
        // went furthest.
        float most = 0;
        std::string where;
        for (const tinygltf::Animation& a : m.animations) {
            const Sampler clip(m, a.name);
            for (std::size_t key = 0; key < clip.Times().size(); ++key)
                for (const auto& [bone, base] : bones)
                    if (const float turn = clip.TurnRelativeTo(bone, base, key); turn > most) {
                        most = turn;
                        where = a.name + " " + bone;
                    }
        }
        EXPECT_LT(most, kMost) << where;
    }
}

// Jaws open on the calls, the sleeping lie down, and the flyers beat their wings.
TEST(StandinDinosaurs, JawsOpenOnCallsSleepersLieDownFlyersFlap) {
    const tinygltf::Model rap = Load("Rap");
    const Sampler stand(rap, "Rap|StandD");  // calls on steps 1, 4 and 8
    // Looks at the first key alone, which is enough for a standing and a sleeping pose.
    auto rootHeight = [](const Sampler& s) { return s.Position("root", 0).y; };
    // Turns a clock step into the nearest key: in a clip of 61 keys, step 4 is 4 / 15 * 60 = key
    // 16.
    auto jaw = [&](int step) {
        const auto key =
            static_cast<std::size_t>(std::lround(step / 15.0 * static_cast<double>(stand.Times().size() - 1)));
        // Measured against the head, so a nod of the head does not pass for an open jaw.
        return stand.TurnRelativeTo("jaw", "head", key);
    };
    EXPECT_LT(jaw(12), 3.0f) << "the jaw should be shut between calls";
    for (int step : {1, 4, 8}) EXPECT_GT(jaw(step), 15.0f) << "the jaw should be open on the call on step " << step;
    // Asleep, the root must lie below six tenths of its standing height.
    EXPECT_LT(rootHeight(Sampler(rap, "Rap|SleepLoop")), 0.6f * rootHeight(Sampler(rap, "Rap|StandA")));

    const tinygltf::Model ptera = Load("Ptera");
    const Sampler flight(ptera, "Ptera|Flight");
    // Start values beyond any height in the clip, so that the first key sets both.
    float low = 1e9f, high = -1e9f;
    for (std::size_t k = 0; k < flight.Times().size(); ++k) {
        const float y = flight.Position("right wing3", k).y;
        low = std::min(low, y), high = std::max(high, y);
    }
    EXPECT_GT(high - low, 3.0f) << "a flying pterosaur's wing should beat";
}

/// Crossings of zero per second, halved: the pitch of a voiced call, near enough.
float Pitch(const std::string& clip) {
    // Reads the samples at a fixed place: a header of 44 bytes, then 16-bit values of one channel
    // at 22050 a second. The sound writer has to keep to that layout, as only the RIFF mark and
    // the size are checked.
    const std::string wav = Bytes(kBuilt / "sounds" / (clip + ".wav"));
    EXPECT_EQ(wav.substr(0, 4), "RIFF") << clip;
    EXPECT_GT(wav.size(), 44u) << clip;
    const auto* samples = reinterpret_cast<const std::int16_t*>(wav.data() + 44);
    const std::size_t count = (wav.size() - 44) / 2;
    std::size_t crossings = 0;
    // A change of sign between neighbours counts as a crossing, with zero taken as positive.
    for (std::size_t i = 1; i < count; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // A wave crosses zero twice a cycle: 200 crossings in 22050 samples, which last one second,
    // make 100.
    return static_cast<float>(crossings) / 2 / (static_cast<float>(count) / 22050);
}

TEST(StandinDinosaurs, LargeSpeciesCallDeepAndSmallOnesShrill) {
    // Each large call is held against each small one, and even three times its pitch must stay
    // lower: a large one at 100 needs the small ones above 300.
    for (const char* large : {"Rex1", "Brach2", "Spino3"})
        for (const char* small : {"Comp1", "Dimo2", "Comp4"})
            EXPECT_LT(Pitch(large) * 3, Pitch(small)) << large << " against " << small;
}

TEST(StandinDinosaurs, EveryRunWritesTheSameBytes) {
    // A random number in the folder name keeps runs at the same time out of each other's way; it
    // does not reach the files' contents.
    std::random_device r;
    const auto root = std::filesystem::temp_directory_path() / ("velmora-dinosaurs-" + std::to_string(r()));
    standins::WriteDinosaurs(root);
    std::size_t files = 0;
    // Walk the fresh run's files, so that leftovers of older builds in the build folder do not count.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "dinosaurs")) {
        // Folders and files whose names start with a dot are passed over, both in the comparison
        // and in the count.
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
        // The path below the fresh folder, put under the build folder, names the file's
        // counterpart there.
        const auto built = std::filesystem::path(kBuilt) / std::filesystem::relative(entry.path(), root / "dinosaurs");
        // Compared inside EXPECT_TRUE, so that a difference prints the file's name and not the raw
        // bytes of both.
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(built)) << built;
        ++files;
    }
    // The checks in the loop do not end the test, so the folder is removed after a mismatch too.
    std::filesystem::remove_all(root);
    // More than 520 files, or twenty a species on average, so that a run that wrote little or
    // nothing cannot pass.
    EXPECT_GT(files, 26u * 20u);
}

}  // namespace
