#pragma once
// The image tracker's stand-in camera: a table with the printed card on it. The user drags the card with the
// pointer; while it lies inside the table's view square its target is tracked, outside it only extended-tracked.
// The tracker starts once the data sets named are installed, looked for again every second until they are.

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/device/tracker.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class VirtualTable final : public Component {
public:
    std::vector<std::string> dataSets;
    /// The card: an object with a collider and an `ImageTarget`, lying on the table.
    Ref<SceneObject> card;
    /// The view square on the table top, in the table's own x and z, metres.
    Rect viewArea{-0.35f, -0.25f, 0.7f, 0.5f};
    /// Height of the table top above the table's origin.
    float topHeight = 0;
    /// Shown while the card lies outside the view square, hidden while it is inside; may be unset.
    Ref<SceneObject> hint;
    static void Describe(Fields<VirtualTable>& f);

    bool CardInView() const;

private:
    void OnStart() override;
    void OnFrame() override;
    Routine StartTracker();
    bool dragging_ = false;
};

}  // namespace engine
