// Active grid: starting and stopping the monitor's two registrations, and the four switches that say what the
// grid monitors while synced.

#include <fmt/format.h>

#include "activegrid/active_grid.hpp"
#include "world/errors.hpp"

namespace activegrid {

// Keeps the boundary monitor in step with the grid through two registrations: one for the active
// cell, and one shared by the inner area (the dynamic part) and the world shift (the static part).
// A start asked for while the grid is busy only sets a pending flag, and a stop clears that flag
// before it turns to the monitor. The switches change their flag in activeGridState first and
// touch the monitor only if the grid is initialized and synced.
void ActiveGrid::StartMonitoringOfActiveCellBoundary() {
    // Crossings must not fire in the middle of an action: a start asked for meanwhile waits for its end.
    if (IsBusy()) {
        pendingActiveCellStart_ = true;
        return;
    }
    if (BoundaryMonitor* m = registeredMonitor_.TryGet(); m && activeCellBoundaryMonitorID_)
        m->StartMonitoring(*activeCellBoundaryMonitorID_);
}
void ActiveGrid::StartMonitoringOfInnerAreaAndWorldShiftBoundaries() {
    if (IsBusy()) {
        pendingInnerAreaStart_ = true;
        return;
    }
    if (BoundaryMonitor* m = registeredMonitor_.TryGet(); m && innerAreaAndWorldShiftBoundaryMonitorID_)
        m->StartMonitoring(*innerAreaAndWorldShiftBoundaryMonitorID_);
}
void ActiveGrid::StopMonitoringOfActiveCellBoundary() {
    // Drops a start still waiting for the end of an action; otherwise monitoring could come back
    // on after it was told to stop.
    pendingActiveCellStart_ = false;
    if (BoundaryMonitor* m = registeredMonitor_.TryGet(); m && activeCellBoundaryMonitorID_)
        m->StopMonitoring(*activeCellBoundaryMonitorID_);
}
void ActiveGrid::StopMonitoringOfInnerAreaAndWorldShiftBoundaries() {
    pendingInnerAreaStart_ = false;
    if (BoundaryMonitor* m = registeredMonitor_.TryGet(); m && innerAreaAndWorldShiftBoundaryMonitorID_)
        m->StopMonitoring(*innerAreaAndWorldShiftBoundaryMonitorID_);
}
void ActiveGrid::StopAllBoundaryMonitoring() {
    StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    StopMonitoringOfActiveCellBoundary();
}

void ActiveGrid::StartMonitoringIfNecessary() {
    if (!world || !player) return;
    // A busy grid resumes its monitoring when its action ends.
    if (IsBusy()) return;
    StartMonitoringOfActiveCellBoundary();
    // The shared registration runs if either part wants it. The shift part counts only in a world
    // centered on its origin: elsewhere, with inner area monitoring off, just the active cell is
    // watched.
    if (activeGridState.monitorInnerAreaBoundaries ||
        (world->IsWorldOriginCentered() && activeGridState.monitorWorldShiftBoundaries))
        StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
}

void ActiveGrid::EnableInnerAreaBoundaryMonitoringWhenSynced() {
    // Tested before the player, so enabling twice returns quietly even if the player has gone
    // since.
    if (activeGridState.monitorInnerAreaBoundaries) return;
    if (!player)
        throw world::RequiredComponentNotFoundException(fmt::format(
            "Could not enable the Inner Area Boundary Monitor on the Active Grid with ID {} because no Player is "
            "present on that Active Grid.",
            activeGridID));
    // Raised only after the player check, so a refused call changes nothing. On an unsynced grid
    // the flag is simply kept, for StartMonitoringIfNecessary to read.
    activeGridState.monitorInnerAreaBoundaries = true;
    if (IsInitialized() && world && registeredMonitor_) {
        SetupInnerAreaAndShiftBoundaryMonitors();
        StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    }
}

void ActiveGrid::DisableInnerAreaBoundaryMonitoringWhenSynced() {
    if (!activeGridState.monitorInnerAreaBoundaries) return;
    activeGridState.monitorInnerAreaBoundaries = false;
    BoundaryMonitor* m = registeredMonitor_.TryGet();
    if (!IsInitialized() || !world || !m || !innerAreaAndWorldShiftBoundaryMonitorID_) return;
    m->DisableDynamicBoundaryMonitoring(*innerAreaAndWorldShiftBoundaryMonitorID_);
    // The registration must go on running while the world shift part still uses it; with both
    // switches on, only the dynamic part ends here.
    if (!(world->IsWorldOriginCentered() && activeGridState.monitorWorldShiftBoundaries))
        StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
}

void ActiveGrid::AllowGridToCauseWorldShiftsWhenSynced() {
    if (activeGridState.monitorWorldShiftBoundaries) return;
    if (!player)
        throw world::RequiredComponentNotFoundException(
            fmt::format("Could not allow the Active Grid with ID {} to cause world shifts when synced because no "
                        "Player is present on that Active Grid.",
                        activeGridID));
    activeGridState.monitorWorldShiftBoundaries = true;
    if (IsInitialized() && world && world->IsWorldOriginCentered() && registeredMonitor_) {
        SetupInnerAreaAndShiftBoundaryMonitors();
        StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    }
}

void ActiveGrid::StopGridFromCausingWorldShiftsWhenSynced() {
    if (!activeGridState.monitorWorldShiftBoundaries) return;
    activeGridState.monitorWorldShiftBoundaries = false;
    BoundaryMonitor* m = registeredMonitor_.TryGet();
    if (!IsInitialized() || !world || !m || !innerAreaAndWorldShiftBoundaryMonitorID_) return;
    m->DisableStaticBoundaryMonitoring(*innerAreaAndWorldShiftBoundaryMonitorID_);
    // Mirror of the inner area case: the registration stops only if the dynamic part has no use
    // for it either.
    if (!activeGridState.monitorInnerAreaBoundaries) StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
}

}  // namespace activegrid
