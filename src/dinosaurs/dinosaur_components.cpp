/*
 * Ties each species controller type to the name by which content asks for it, then hands the same
 * registry on for the control components, so one call covers both sets. Content depends on the
 * strings alone: a C++ type can be renamed freely while its string stays, but a changed string no
 * longer matches content that uses the old one.
 */
#include "dinosaurs/dinosaur_components.hpp"

#include "dinosaurs/control/control_components.hpp"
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
#include "engine/scene/component_types.hpp"

namespace dinosaurs {

void RegisterDinosaurComponents(engine::ComponentTypes& types) {
    // The compiler does not compare the string with the type, so a mismatched pair still builds
    // and gives content another species' controller.
    types.Add<rap_cs>("rap_cs");
    types.Add<troo_cs>("troo_cs");
    types.Add<ovi_cs>("ovi_cs");
    types.Add<dilo_cs>("dilo_cs");
    types.Add<bary_cs>("bary_cs");
    types.Add<carn_cs>("carn_cs");
    types.Add<rex_cs>("rex_cs");
    types.Add<spino_cs>("spino_cs");
    types.Add<anky_cs>("anky_cs");
    types.Add<kent_cs>("kent_cs");
    types.Add<steg_cs>("steg_cs");
    types.Add<styra_cs>("styra_cs");
    types.Add<tric_cs>("tric_cs");
    types.Add<igua_cs>("igua_cs");
    types.Add<oura_cs>("oura_cs");
    types.Add<para_cs>("para_cs");
    types.Add<arge_cs>("arge_cs");
    types.Add<brach_cs>("brach_cs");
    types.Add<galli_cs>("galli_cs");
    types.Add<pachy_cs>("pachy_cs");
    types.Add<proto_cs>("proto_cs");
    types.Add<comp_cs>("comp_cs");
    types.Add<dime_cs>("dime_cs");
    types.Add<ptera_cs>("ptera_cs");
    types.Add<quet_cs>("quet_cs");
    types.Add<dimo_cs>("dimo_cs");
    RegisterControlComponents(types);
}

}  // namespace dinosaurs
