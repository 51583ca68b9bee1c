/*
 * Holds a grid busy for one multi-frame action and frees it again. The constructor raises the
 * flag; End() or the destructor closes the action, and ended_ lets just the first of them act.
 * End() keeps the outcome, while the destructor goes through Abandon, which undoes what the scope
 * was told about before calling EndAction.
 */
#include "activegrid/grid_actions.hpp"

#include "activegrid/active_grid.hpp"

namespace activegrid {

ActionScope::ActionScope(ActiveGrid& grid) : grid_(&grid) { grid.activeGridState.multiFrameActionExecuting = true; }

ActionScope::~ActionScope() {
    if (ended_) return;
    ended_ = true;
    if (ActiveGrid* g = grid_.TryGet()) Abandon(*g);
}

void ActionScope::Claim(world::World& on, std::vector<Cell> cells) {
    claimedOn_ = &on;
    claimed_ = std::move(cells);
}

void ActionScope::End() {
    if (ended_) return;
    ended_ = true;
    ActiveGrid* g = grid_.TryGet();
    if (!g) return;
    if (hidden_) hidden_->SetActive(true);
    g->EndAction();
}

void ActionScope::Abandon(ActiveGrid& g) {
    ActiveGridState& s = g.activeGridState;
    if (world::World* w = claimedOn_.TryGet(); w && !claimed_.empty() && w->IsInitialized())
        w->RemoveCellUsers_ZeroBased(claimed_);
    // Must come before the leaveWorld_ step, which overrides it: a requested true ends as false
    // once the grid has left its world.
    if (loadedIfAbandoned_) s.cellObjectsLoaded = *loadedIfAbandoned_ && g.world;
    if (leaveWorld_) {
        g.ReleaseWorldRegistration();
        s.cellObjectsLoaded = false;
        g.world = nullptr;
    }
    s.worldToSyncTo = nullptr;
    s.waitingOnCellOriginUpdate = false;
    g.PlayerReadyToBeMoved = false;
    if (hidden_) hidden_->SetActive(true);
    if (carried_) carried_->transform.SetPosition(carried_->transform.Position() + carry_);
    g.EndAction();
}

}  // namespace activegrid
