#pragma once
// The stand-in dinosaurs: one skinned, animated model per species, its skins, eyes and sounds.
//
// Files, below the given root (the build's "generated" folder), named as the content index sees them:
//
//   dinosaurs/models/<Prefix>.glb            one per species ("Rap", "Rex", "Ptera", ...)
//   dinosaurs/textures/<Prefix>_SkinA.png    body skins SkinA, SkinB, SkinC (the `skinselect` order)
//   dinosaurs/textures/<Prefix>_Eyes<N>.png  eye textures Eyes0 to Eyes15 (the `eyesselect` order)
//   dinosaurs/sounds/<Clip>.wav              the clip fields by name: the species' calls ("Rap1" ... "Rap6") and
//                                            the shared ones ("Smallstep", "Medsplash", "Bite", "Idleherb", ...)
//
// A model file, in glTF's right-handed space (the engine mirrors x on load; then the animal faces +z, y up, its
// feet on y = 0 at a `scale` of 1):
//   - The scene's first node is the top object, named by the prefix; the bones hang below it, so that every path
//     the controllers look up exists ("Rap/root/spine0/spine1", "Bary/root/tail0/tail1", "Dimo/root/low spine0/
//     low spine1/pelvis/tail0", "Ptera/root/spine0/spine1/spine2/right wing0"). Besides those, every rig has a
//     "jaw" below "head", legs "left leg0" to "left leg2" (and "right ...") below the pelvis or root, arms or
//     forelegs "left arm0" to "left arm2" below the last spine bone, and on the flyers "left wing0" to "left wing3".
//   - Then the skinned meshes, one renderer each, sharing one skin: "<Prefix>_LOD0" (finest) to "<Prefix>_LOD2",
//     with "lod" in their extras. Troo, Ovi and Quet carry "<Prefix>_Plumage" before them ("lod" -1), the renderer
//     that gets no eye texture and whose triangles their controllers add to the count.
//   - Materials: 0 "<Prefix>_Skin", the body (SkinA by default); 1 "<Prefix>_Eyes" (Eyes0). The plumage has only
//     the first.
//   - One animation per state of the species' controller, named as the state ("Rap|Walk"), with "loop" in its
//     extras. Clips play in place; footfalls lie on the clock steps of the state's "Step" cues (the clock runs 0
//     to 15 over one cycle), and the planted feet move back at the speed the controller moves the body.
//   - The bent bones' axes are those the bends expect (see rig.hpp).

#include <filesystem>

namespace standins {

/// Writes every species' files below `generatedRoot`; throws std::runtime_error when a file cannot be written.
void WriteDinosaurs(const std::filesystem::path& generatedRoot);

}  // namespace standins
