/*
 * Turns pointer input into card movement and card position into tracking status. A routine started
 * with the component retries the tracker, while each frame moves a dragged card, then corrects the
 * hint, then reports to the tracker, so both see the card's new place. Without a card or a main
 * camera a frame does nothing.
 */
#include "engine/device/virtual_table.hpp"

#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

void VirtualTable::OnStart() { Start(StartTracker()); }

Routine VirtualTable::StartTracker() {
    auto& tracker = GetEngine().Get<ImageTracker>();
    while (!tracker.Start(dataSets)) co_yield RealSeconds{1};
}

bool VirtualTable::CardInView() const {
    if (!card) return false;
    const Vector3 local = Object().transform.InverseTransformPoint(card->transform.Position());
    return viewArea.Contains({local.x, local.z});
}

void VirtualTable::OnFrame() {
    if (!card) return;
    auto& input = GetEngine().Get<Input>();
    const Camera* camera = GetEngine().Get<Graphics>().MainCamera();
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(input.MousePosition());
    if (input.GetMouseButtonDown(0)) {
        auto hit = GetEngine().Get<Physics>().Raycast(ray.origin, ray.direction);
        // Decided only on the press, so a fast drag keeps hold of the card when the pointer slips
        // off it.
        dragging_ = hit && hit->collider && hit->collider->Object().transform.IsChildOf(card->transform);
    }
    if (!input.GetMouseButton(0)) dragging_ = false;
    if (dragging_) {
        // Where the ray meets the table top.
        const Transform& table = Object().transform;
        const Vector3 up = table.Up();
        const Vector3 top = table.Position() + up * topHeight;
        const float along = Dot(ray.direction, up);
        // Negative means the ray runs down onto the top; near zero the division would throw the
        // card far away. From 2 above the top with `along` -0.5, the distance is -2 / -0.5 = 4.
        if (along < -1e-4f) {
            const float distance = Dot(top - ray.origin, up) / along;
            Vector3 p = ray.GetPoint(distance);
            p.y = card->transform.Position().y;
            card->transform.SetPosition(p);
        }
    }
    // The hint should be active exactly when the card is out of view, so equal values mean it is
    // wrong.
    if (SceneObject* shown = hint.TryGet(); shown && shown->ActiveSelf() == CardInView())
        shown->SetActive(!CardInView());
    if (!GetEngine().Get<ImageTracker>().Started()) return;
    if (auto* target = card->GetComponent<ImageTarget>())
        GetEngine().Get<ImageTracker>().SetInView(target->targetName, CardInView());
}

void VirtualTable::Describe(Fields<VirtualTable>& f) {
    f("dataSets", &VirtualTable::dataSets)("card", &VirtualTable::card)("viewArea", &VirtualTable::viewArea);
    f("topHeight", &VirtualTable::topHeight)("hint", &VirtualTable::hint);
}

}  // namespace engine
