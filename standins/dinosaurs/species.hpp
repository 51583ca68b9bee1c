#pragma once
// The table of proportions: one row a species, each row stating only where it differs from the defaults.
//
// Lengths are model units at a `scale` of 1 (the park shows the animals at 0.25). The rig's layout (which chains
// exist and how many bones each has) follows from the group; the row gives sizes, features, colours and voice.

#include <span>
#include <string_view>

namespace standins::dinosaurs {

enum class Group { Jumping, TwoStance, Armoured, Sitting, Rising, LongNecked, Galli, Pachy, Proto, Comp, Dime, Flyer };

struct Rgb {
    float r = 0.5f, g = 0.5f, b = 0.5f;
};

struct Species {
    const char* prefix = "";
    Group group = Group::Jumping;

    // Sizes.
    float hip = 4;        ///< hip height above the ground
    float torso = 3;      ///< root to shoulder
    float spineRise = 0;  ///< degrees the back rises towards the shoulder
    float neck = 2;       ///< length of the neck chain
    float neckRise = 25;  ///< degrees the neck rises above the horizontal
    float head = 1.6f;    ///< skull length
    float headDrop = 15;  ///< degrees the skull points below the horizontal
    float tail = 6;       ///< length of the tail chain
    float tailDrop = 8;   ///< degrees the tail root falls
    float girth = 0.9f;   ///< half-height of the trunk
    float width = 0.8f;   ///< half-width of the trunk, as a fraction of the girth
    float limb = 0.22f;   ///< thigh radius as a fraction of the hip height
    bool quadruped = false;
    float arm = 0.3f;       ///< arm length over hip height (bipeds); 0 for none
    float snout = 0.45f;    ///< snout radius over skull length
    float tailTip = 0.06f;  ///< tail-tip radius over the tail root's

    // Features, each a size in model units or a count; 0 leaves it out.
    int plates = 0;      ///< pairs of back plates along spine and tail
    int tailSpikes = 0;  ///< spikes at the tail's end
    int backSpikes = 0;  ///< spikes along the back and shoulders
    float noseHorn = 0;
    float browHorns = 0;
    float frill = 0;  ///< neck frill radius
    int frillSpikes = 0;
    float sail = 0;          ///< height of a sail over the back
    float crest = 0;         ///< head crest length
    float crestRise = 30;    ///< degrees the crest points above the skull's line
    bool twinCrest = false;  ///< two parallel crests
    float club = 0;          ///< tail club radius
    float dome = 0;          ///< skull dome radius
    float armour = 0;        ///< knob size along the flanks
    float wingSpan = 0;      ///< flyers: tip to tip
    bool beak = false;       ///< toothless beak: narrower, pointed snout
    bool feathers = false;   ///< a plumage mesh of its own, the first renderer

    // Colours of the three skins: base, belly and pattern.
    Rgb base{0.45f, 0.5f, 0.3f};
    Rgb belly{0.8f, 0.75f, 0.6f};
    Rgb pattern{0.25f, 0.2f, 0.15f};

    // Voice: the fundamental of the calls in hertz; small animals shrill, large ones deep.
    float voice = 300;
};

std::span<const Species> AllSpecies();
const Species* FindSpecies(std::string_view prefix);

}  // namespace standins::dinosaurs
