/*
 * Holds the fixed table of species and gives access to it in two ways: the whole list in table
 * order, or one entry by its prefix. Both hand out the stored entries themselves, so measurements
 * read through either are the same objects. The rows drive the skeleton builder, which takes its
 * proportions from the sizes and its bone layout from group and prefix together. Changing a group
 * or a prefix can therefore change bone counts and neck frames, not just a label: Anky gets six
 * tail bones where the other Armoured species get nine.
 */
#include "species.hpp"

#include <array>

namespace standins::dinosaurs {
namespace {

using enum Group;

// Sizes are about four times the animals' own, so that the park's scale of 0.25 shows them at life size.
// clang-format off
const std::array kSpecies = {
    Species{.prefix = "Rap", .group = Jumping, .hip = 4.8f, .torso = 3.2f, .neck = 2.0f, .neckRise = 35, .head = 1.9f,
            .tail = 8, .girth = 1.0f, .limb = 0.2f, .arm = 0.42f, .snout = 0.36f, .base = {0.55f, 0.42f, 0.25f},
            .belly = {0.85f, 0.78f, 0.62f}, .pattern = {0.3f, 0.18f, 0.1f}, .voice = 520},
    Species{.prefix = "Troo", .group = Jumping, .hip = 4.2f, .torso = 2.8f, .neck = 1.8f, .neckRise = 40,
            .head = 1.5f, .tail = 7.5f, .girth = 0.8f, .limb = 0.18f, .arm = 0.45f, .snout = 0.34f, .feathers = true,
            .base = {0.35f, 0.38f, 0.42f}, .belly = {0.8f, 0.8f, 0.78f}, .pattern = {0.15f, 0.15f, 0.2f}, .voice = 640},
    Species{.prefix = "Ovi", .group = Jumping, .hip = 4.4f, .torso = 2.8f, .neck = 2.2f, .neckRise = 45, .head = 1.3f,
            .tail = 6.5f, .girth = 0.9f, .limb = 0.19f, .arm = 0.5f, .snout = 0.42f, .crest = 0.9f, .crestRise = 70,
            .beak = true, .feathers = true, .base = {0.3f, 0.45f, 0.55f}, .belly = {0.85f, 0.85f, 0.8f},
            .pattern = {0.8f, 0.35f, 0.15f}, .voice = 700},
    Species{.prefix = "Dilo", .group = Jumping, .hip = 6, .torso = 3.8f, .neck = 2.8f, .neckRise = 35, .head = 2.2f,
            .tail = 8, .tailDrop = 12, .girth = 1.2f, .limb = 0.19f, .arm = 0.38f, .snout = 0.32f, .crest = 1.8f,
            .crestRise = 12,
            .twinCrest = true, .base = {0.5f, 0.55f, 0.25f}, .belly = {0.85f, 0.82f, 0.55f},
            .pattern = {0.7f, 0.25f, 0.1f}, .voice = 430},

    Species{.prefix = "Bary", .group = TwoStance, .hip = 10, .torso = 6.5f, .spineRise = 8, .neck = 4.5f,
            .neckRise = 25, .head = 4.2f, .headDrop = 8, .tail = 16, .girth = 2.6f, .limb = 0.17f, .arm = 0.35f,
            .snout = 0.22f, .base = {0.45f, 0.5f, 0.4f}, .belly = {0.85f, 0.82f, 0.7f},
            .pattern = {0.25f, 0.3f, 0.25f}, .voice = 170},
    Species{.prefix = "Carn", .group = TwoStance, .hip = 9.5f, .torso = 5.5f, .neck = 3.2f, .neckRise = 20,
            .head = 3.2f, .tail = 15, .girth = 2.4f, .limb = 0.19f, .arm = 0.15f, .snout = 0.36f, .browHorns = 1.1f,
            .armour = 0.25f, .base = {0.6f, 0.3f, 0.22f}, .belly = {0.85f, 0.7f, 0.55f},
            .pattern = {0.25f, 0.1f, 0.08f}, .voice = 150},
    Species{.prefix = "Rex", .group = TwoStance, .hip = 12, .torso = 7, .spineRise = 4, .neck = 3.5f, .neckRise = 20,
            .head = 5.2f, .headDrop = 5, .tail = 20, .girth = 3.6f, .limb = 0.22f, .arm = 0.18f, .snout = 0.42f,
            .base = {0.42f, 0.36f, 0.28f}, .belly = {0.78f, 0.7f, 0.55f}, .pattern = {0.22f, 0.17f, 0.12f},
            .voice = 95},
    Species{.prefix = "Spino", .group = TwoStance, .hip = 11, .torso = 8, .spineRise = 6, .neck = 4.5f,
            .neckRise = 18, .head = 5.5f, .headDrop = 6, .tail = 19, .girth = 2.8f, .limb = 0.17f, .arm = 0.4f,
            .snout = 0.2f, .sail = 7, .crest = 0.7f, .crestRise = 40, .base = {0.35f, 0.42f, 0.48f},
            .belly = {0.82f, 0.8f, 0.72f}, .pattern = {0.75f, 0.3f, 0.2f}, .voice = 120},

    Species{.prefix = "Anky", .group = Armoured, .hip = 5, .torso = 7, .neck = 1.6f, .neckRise = 0, .head = 2.2f,
            .headDrop = 10, .tail = 8.5f, .tailDrop = 2, .girth = 2.1f, .width = 1.5f, .limb = 0.3f,
            .quadruped = true, .snout = 0.55f, .tailTip = 0.2f, .browHorns = 0.6f, .club = 1.3f, .armour = 0.5f,
            .base = {0.5f, 0.45f, 0.32f}, .belly = {0.78f, 0.72f, 0.58f}, .pattern = {0.3f, 0.25f, 0.18f},
            .voice = 160},
    Species{.prefix = "Kent", .group = Armoured, .hip = 5.2f, .torso = 5, .spineRise = -5, .neck = 2.2f,
            .neckRise = 5, .head = 1.5f, .headDrop = 25, .tail = 8, .tailDrop = 3, .girth = 1.7f, .limb = 0.24f,
            .quadruped = true, .snout = 0.35f, .plates = 4, .tailSpikes = 4, .backSpikes = 6,
            .base = {0.55f, 0.52f, 0.3f}, .belly = {0.82f, 0.78f, 0.6f}, .pattern = {0.35f, 0.2f, 0.1f}, .voice = 260},
    Species{.prefix = "Steg", .group = Armoured, .hip = 8, .torso = 7.5f, .spineRise = -8, .neck = 3, .neckRise = 0,
            .head = 2, .headDrop = 25, .tail = 11, .tailDrop = 2, .girth = 2.8f, .limb = 0.2f, .quadruped = true,
            .snout = 0.35f, .plates = 8, .tailSpikes = 4, .base = {0.45f, 0.5f, 0.35f}, .belly = {0.8f, 0.78f, 0.62f},
            .pattern = {0.7f, 0.35f, 0.15f}, .voice = 150},

    Species{.prefix = "Styra", .group = Sitting, .hip = 6, .torso = 5, .neck = 1.8f, .neckRise = 0, .head = 2.6f,
            .headDrop = 20, .tail = 6, .girth = 2.0f, .width = 1.1f, .limb = 0.28f, .quadruped = true, .snout = 0.4f,
            .noseHorn = 2.2f, .frill = 2.0f, .frillSpikes = 6, .beak = true, .base = {0.55f, 0.42f, 0.3f},
            .belly = {0.82f, 0.75f, 0.6f}, .pattern = {0.25f, 0.35f, 0.3f}, .voice = 200},
    Species{.prefix = "Tric", .group = Sitting, .hip = 7, .torso = 6, .neck = 1.8f, .neckRise = -5, .head = 3.2f,
            .headDrop = 20, .tail = 7, .girth = 2.5f, .width = 1.15f, .limb = 0.28f, .quadruped = true, .snout = 0.4f,
            .noseHorn = 0.9f, .browHorns = 3.0f, .frill = 2.8f, .beak = true, .base = {0.4f, 0.48f, 0.42f},
            .belly = {0.8f, 0.78f, 0.65f}, .pattern = {0.65f, 0.5f, 0.2f}, .voice = 140},

    Species{.prefix = "Igua", .group = Rising, .hip = 9, .torso = 6.5f, .spineRise = -4, .neck = 3.2f, .neckRise = 20,
            .head = 3, .headDrop = 25, .tail = 13, .girth = 2.4f, .limb = 0.2f, .quadruped = true, .snout = 0.3f,
            .beak = true, .base = {0.35f, 0.45f, 0.3f}, .belly = {0.78f, 0.78f, 0.6f},
            .pattern = {0.2f, 0.28f, 0.18f}, .voice = 180},
    Species{.prefix = "Oura", .group = Rising, .hip = 8, .torso = 6, .spineRise = -4, .neck = 3, .neckRise = 20,
            .head = 2.8f, .headDrop = 25, .tail = 12, .girth = 2.2f, .limb = 0.2f, .quadruped = true, .snout = 0.3f,
            .sail = 3.5f, .beak = true, .base = {0.6f, 0.5f, 0.3f}, .belly = {0.85f, 0.8f, 0.62f},
            .pattern = {0.55f, 0.2f, 0.15f}, .voice = 210},
    Species{.prefix = "Para", .group = Rising, .hip = 9, .torso = 6.5f, .spineRise = -4, .neck = 3.4f, .neckRise = 25,
            .head = 2.8f, .headDrop = 20, .tail = 13, .girth = 2.4f, .limb = 0.2f, .quadruped = true, .snout = 0.3f,
            .crest = 4.5f, .crestRise = 150, .beak = true, .base = {0.45f, 0.35f, 0.25f},
            .belly = {0.82f, 0.75f, 0.6f}, .pattern = {0.8f, 0.55f, 0.2f}, .voice = 230},

    Species{.prefix = "Arge", .group = LongNecked, .hip = 16, .torso = 12, .spineRise = 4, .neck = 30, .neckRise = 22,
            .head = 3, .headDrop = 30, .tail = 32, .tailDrop = 12, .girth = 5, .width = 0.9f, .limb = 0.17f,
            .quadruped = true, .snout = 0.4f, .base = {0.45f, 0.45f, 0.45f}, .belly = {0.78f, 0.76f, 0.7f},
            .pattern = {0.3f, 0.3f, 0.35f}, .voice = 60},
    Species{.prefix = "Brach", .group = LongNecked, .hip = 14, .torso = 11, .spineRise = 14, .neck = 24,
            .neckRise = 58, .head = 3, .headDrop = 40, .tail = 22, .tailDrop = 14, .girth = 4.5f, .width = 0.85f,
            .limb = 0.17f, .quadruped = true, .snout = 0.4f, .crest = 1.0f, .crestRise = 80,
            .base = {0.5f, 0.52f, 0.42f}, .belly = {0.8f, 0.8f, 0.7f}, .pattern = {0.35f, 0.38f, 0.3f}, .voice = 70},

    Species{.prefix = "Galli", .group = Galli, .hip = 8, .torso = 3.8f, .spineRise = 10, .neck = 4.2f, .neckRise = 50,
            .head = 1.6f, .headDrop = 10, .tail = 7.5f, .tailDrop = 16, .girth = 1.4f, .limb = 0.13f, .arm = 0.45f, .snout = 0.3f,
            .beak = true, .base = {0.62f, 0.55f, 0.4f}, .belly = {0.9f, 0.86f, 0.75f}, .pattern = {0.4f, 0.3f, 0.2f},
            .voice = 480},

    Species{.prefix = "Pachy", .group = Pachy, .hip = 5.5f, .torso = 4, .spineRise = 6, .neck = 1.8f, .neckRise = 15,
            .head = 2.0f, .headDrop = 20, .tail = 7.5f, .girth = 1.7f, .limb = 0.2f, .arm = 0.25f, .snout = 0.35f,
            .dome = 1.1f, .armour = 0.18f, .base = {0.5f, 0.4f, 0.45f}, .belly = {0.82f, 0.76f, 0.7f},
            .pattern = {0.3f, 0.55f, 0.6f}, .voice = 300},

    Species{.prefix = "Proto", .group = Proto, .hip = 2.8f, .torso = 3, .neck = 0.9f, .neckRise = 5, .head = 1.8f,
            .headDrop = 20, .tail = 3.5f, .girth = 1.1f, .width = 1.1f, .limb = 0.26f, .quadruped = true,
            .snout = 0.45f, .frill = 1.1f, .beak = true, .base = {0.62f, 0.52f, 0.35f},
            .belly = {0.88f, 0.82f, 0.66f}, .pattern = {0.35f, 0.25f, 0.15f}, .voice = 420},

    Species{.prefix = "Comp", .group = Comp, .hip = 1.8f, .torso = 1.1f, .neck = 0.9f, .neckRise = 35, .head = 0.65f,
            .tail = 2.8f, .girth = 0.38f, .limb = 0.2f, .arm = 0.32f, .snout = 0.36f, .base = {0.45f, 0.55f, 0.3f},
            .belly = {0.85f, 0.85f, 0.65f}, .pattern = {0.2f, 0.3f, 0.15f}, .voice = 1300},

    Species{.prefix = "Dime", .group = Dime, .hip = 2.4f, .torso = 4.5f, .neck = 0.8f, .neckRise = 5, .head = 2.2f,
            .headDrop = 5, .tail = 5.5f, .tailDrop = 4, .girth = 1.0f, .width = 1.2f, .limb = 0.3f, .quadruped = true,
            .snout = 0.38f, .sail = 4.5f, .base = {0.5f, 0.38f, 0.3f}, .belly = {0.8f, 0.7f, 0.6f},
            .pattern = {0.7f, 0.25f, 0.15f}, .voice = 330},

    Species{.prefix = "Ptera", .group = Flyer, .hip = 3, .torso = 1.6f, .neck = 2.2f, .neckRise = 45, .head = 2.6f,
            .headDrop = 20, .tail = 0, .girth = 0.6f, .limb = 0.12f, .snout = 0.18f, .crest = 2.0f, .crestRise = 160,
            .wingSpan = 28, .beak = true, .base = {0.55f, 0.45f, 0.38f}, .belly = {0.85f, 0.8f, 0.72f},
            .pattern = {0.6f, 0.25f, 0.2f}, .voice = 560},
    Species{.prefix = "Quet", .group = Flyer, .hip = 6, .torso = 2.6f, .neck = 5, .neckRise = 45, .head = 4.5f,
            .headDrop = 25, .tail = 0, .girth = 1.0f, .limb = 0.1f, .snout = 0.15f, .crest = 1.6f, .crestRise = 120,
            .wingSpan = 44, .beak = true, .feathers = true, .base = {0.7f, 0.68f, 0.62f},
            .belly = {0.92f, 0.9f, 0.86f}, .pattern = {0.75f, 0.3f, 0.2f}, .voice = 320},
    Species{.prefix = "Dimo", .group = Flyer, .hip = 1.5f, .torso = 1.0f, .neck = 0.5f, .neckRise = 30, .head = 1.1f,
            .headDrop = 10, .tail = 2.6f, .tailDrop = 0, .girth = 0.35f, .limb = 0.14f, .snout = 0.4f, .wingSpan = 6,
            .base = {0.3f, 0.3f, 0.32f}, .belly = {0.75f, 0.72f, 0.68f}, .pattern = {0.85f, 0.7f, 0.2f}, .voice = 1100},
};
// clang-format on

}  // namespace

// The span views the constant array without copying it, so it stays valid for as long as the
// program's static data does, and its length follows the table when a row is added. Rows must suit
// their group's layout: where the layout has tail bones, `tail` must be above zero, or the bones
// have no length and their frames no direction. Ptera and Quet can have a tail of 0 because their
// layout has no tail bones. In the same way `wingSpan` shapes the skeleton only for the Flyer
// group, and there half of it must exceed 0.6 of the girth.
std::span<const Species> AllSpecies() { return kSpecies; }

// Compares whole prefixes, with case: "Rap" finds the first row, while "rap" or "Raptor" finds
// nothing, and "Dime" and "Dimo" stay apart although they share three letters. The result points
// into the table, so the caller doesn't own it and must not delete it, and it remains usable as
// long as the table exists. Entries are constant; to vary a species, copy it and change the copy.
// The argument is only read during the call, so a view of a temporary string will do.
const Species* FindSpecies(std::string_view prefix) {
    // The loop variable has to be a reference. With a copy, the address returned below would be
    // that of a local that ends with the loop, instead of the table's own entry. The scan stops at
    // the first match, so a second row with the same prefix would never be found here, though
    // AllSpecies would still list it; keep prefixes unique. The cost grows with the table, at 26
    // rows a handful of short comparisons, so no index is kept alongside that would have to follow
    // changes to the rows.
    for (const Species& s : kSpecies)
        if (prefix == s.prefix) return &s;
    // An unknown prefix is reported as null rather than replaced by some default species. Callers
    // have to test for it before using the result, in particular before passing it on to
    // BuildSkeleton, which takes a reference and so has no way to express a missing species.
    return nullptr;
}

}  // namespace standins::dinosaurs
