/*
 * Keeps a fixed table of camera framings and finds a dinosaur's row by name; the name
 * FirstChildName returns is meant to be passed to FindSpeciesView.
 */
#include "dinosaurs/cameras/framing.hpp"

#include "engine/scene/scene_object.hpp"

namespace dinosaurs {

namespace {

// Each row gives prefix, yadd, distance and full name, in the order of the struct's fields; the
// two numbers are easily swapped unnoticed.
constexpr SpeciesView kViews[] = {
    {"Anky", 10, 20, "Ankylosaurus"},    {"Arge", 20, 45, "Argentinosaurus"}, {"Bary", 15, 30, "Baryonyx"},
    {"Brach", 20, 40, "Brachiosaurus"},  {"Carn", 15, 30, "Carnotaurus"},     {"Comp", 2, 5, "Compsognathus"},
    {"Dilo", 7, 10, "Dilophosaurus"},    {"Dime", 10, 15, "Dimetrodon"},      {"Dimo", 2, 5, "Dimorphodon"},
    {"Galli", 7, 10, "Gallimimus"},      {"Igua", 10, 20, "Iguanodon"},       {"Kent", 8, 15, "Kentrosaurus"},
    {"Oura", 10, 20, "Ouranosaurus"},    {"Ovi", 7, 10, "Oviraptor"},         {"Pachy", 10, 15, "Pachycephalosaurus"},
    {"Para", 15, 20, "Parasaurolophus"}, {"Proto", 5, 10, "Protoceratops"},   {"Ptera", 10, 15, "Pteranodon"},
    {"Quet", 15, 30, "Quetzalcoatlus"},  {"Rap", 7, 10, "Velociraptor"},      {"Rex", 20, 35, "Tyrannosaurus Rex"},
    {"Spino", 20, 35, "Spinosaurus"},    {"Steg", 10, 20, "Stegosaurus"},     {"Styra", 10, 15, "Styracosaurus"},
    {"Tric", 15, 20, "Triceratops"},     {"Troo", 7, 10, "Troodon"},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// deleted.
const SpeciesView* FindSpeciesView(std::string_view prefix) {
    for (const SpeciesView& v : kViews)
        if (v.prefix == prefix) return &v;
    return nullptr;
}

std::optional<std::string_view> FirstChildName(const engine::SceneObject& dinosaur) {
    if (dinosaur.transform.ChildCount() == 0) return std::nullopt;
    // The view does not own its characters: use it before the child is renamed or destroyed.
    return dinosaur.transform.GetChild(0).Object().name;
}

}  // namespace dinosaurs
