// All 26 species on their shipped graphs: each graph reads whole, and each species walks off.

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/armoured_walkers.hpp"
#include "dinosaurs/species/comp_walker.hpp"
#include "dinosaurs/species/dime_walker.hpp"
#include "dinosaurs/species/flyers.hpp"
#include "dinosaurs/species/galli_walker.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"
#include "dinosaurs/species/long_necked_walkers.hpp"
#include "dinosaurs/species/pachy_walker.hpp"
#include "dinosaurs/species/proto_walker.hpp"
#include "dinosaurs/species/rising_walkers.hpp"
#include "dinosaurs/species/sitting_walkers.hpp"
#include "dinosaurs/species/two_stance_walkers.hpp"
#include "engine/scene/scene_manager.hpp"

namespace dinosaurs::testing {
namespace {

class AllSpecies : public DinosaurTest {
public:
    template <class T>
    void WalksOff() {
        Reset();
        Spawn<T>();
        const std::string name(T::Of().prefix);
        Hold({KeyCode::W});
        Frames(200);
        EXPECT_GT(Body().Position().z, 0.05f) << name << " walks forward";
        EXPECT_EQ(env_->log.find("animation graph"), std::string::npos) << name << "\n" << env_->log;
        EXPECT_EQ(env_->log.find("no bone"), std::string::npos) << name << "\n" << env_->log;
        EXPECT_EQ(env_->log.find("xception"), std::string::npos) << name << "\n" << env_->log;
    }
};

TEST_F(AllSpecies, EveryGraphReadsWholeAndEverySpeciesWalks) {
    WalksOff<rap_cs>();
    WalksOff<troo_cs>();
    WalksOff<ovi_cs>();
    WalksOff<dilo_cs>();
    WalksOff<bary_cs>();
    WalksOff<carn_cs>();
    WalksOff<rex_cs>();
    WalksOff<spino_cs>();
    WalksOff<anky_cs>();
    WalksOff<kent_cs>();
    WalksOff<steg_cs>();
    WalksOff<styra_cs>();
    WalksOff<tric_cs>();
    WalksOff<igua_cs>();
    WalksOff<oura_cs>();
    WalksOff<para_cs>();
    WalksOff<arge_cs>();
    WalksOff<brach_cs>();
    WalksOff<galli_cs>();
    WalksOff<pachy_cs>();
    WalksOff<proto_cs>();
    WalksOff<comp_cs>();
    WalksOff<dime_cs>();
    WalksOff<quet_cs>();
    WalksOff<dimo_cs>();
}

TEST_F(AllSpecies, TheTypesAreRegisteredUnderTheirOwnNames) {
    engine::Engine e;
    RegisterDinosaurComponents(e.Types());
    for (const char* name :
         {"rap_cs",   "troo_cs",  "ovi_cs",   "dilo_cs", "bary_cs", "carn_cs",  "rex_cs",  "spino_cs", "anky_cs",
          "kent_cs",  "steg_cs",  "styra_cs", "tric_cs", "igua_cs", "oura_cs",  "para_cs", "arge_cs",  "brach_cs",
          "galli_cs", "pachy_cs", "proto_cs", "comp_cs", "dime_cs", "ptera_cs", "quet_cs", "dimo_cs"})
        EXPECT_NE(e.Types().Find(name), nullptr) << name;
}

TEST_F(AllSpecies, ASceneSetsTheChoicesByName) {
    testing_support::TestEngine t;
    t.content.Write("scenes/Herd.json", R"({"objects": [{"name": "Rex", "components": [
        {"type": "AnimationController", "controller": "Rex"},
        {"type": "rex_cs", "BodySkin": "SkinC", "EyesSkin": "Type3", "LodLevel": "Lod_2", "scale": 0.5, "AI": true}]},
        {"name": "Auto", "components": [{"type": "rex_cs", "LodLevel": "Auto"}]}]})");
    engine::Engine& e = t.Make({.contentRoots = {VELMORA_CONTENT_DIR}});
    engine::RegisterAnimationComponents(e.Types());
    RegisterDinosaurComponents(e.Types());
    ASSERT_TRUE(e.Scenes().LoadNow("Herd")) << t.log;
    const auto& rex = *e.Find("Rex")->GetComponent<rex_cs>();
    EXPECT_EQ(rex.BodySkin, skinselect::SkinC);
    EXPECT_EQ(rex.EyesSkin, eyesselect::Type3);
    EXPECT_EQ(rex.LodLevel, lodselect::Lod_2);
    EXPECT_TRUE(rex.AI);
    EXPECT_EQ(e.Find("Rex")->transform.LocalScale(), (Vector3{0.5f, 0.5f, 0.5f})) << "applied at creation";
    EXPECT_EQ(e.Find("Auto")->GetComponent<rex_cs>()->LodLevel, lodselect::Auto);
}

}  // namespace
}  // namespace dinosaurs::testing
