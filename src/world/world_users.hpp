#pragma once
// The narrow interfaces through which a world knows its users, its manager, and through which sub-controllers and
// loaders know a group of cell objects. The world never sees the types behind them.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "world/cell.hpp"
#include "world/naming.hpp"

namespace world {

class World;

/// A registered user of a world.
class IWorldUser {
public:
    virtual ~IWorldUser() = default;
    /// Before the world's cells are removed; the user must not use the world afterwards.
    virtual void OnWorldDestroyed() = 0;
    /// After a shift was committed: the vector added to every position, the new one-based origin cell and the
    /// change added to every zero-based endless-grid index.
    virtual void OnWorldShifted(engine::Vector3 shiftAmount, Cell newOriginCell, Cell endlessGridResetAddition) = 0;
    virtual void OnOriginCellChanged(Cell newOriginCell) = 0;
};

/// A user that takes part in the shift handshake (an active grid): the world waits until it is ready, blocks it,
/// shifts, and has it complete the shift.
class IWorldShiftParticipant : public IWorldUser {
public:
    /// No multi-frame action runs.
    virtual bool IsReadyForWorldShiftPreparation() const = 0;
    /// Busy with the shift, monitoring stopped.
    virtual void BlockOtherActionsUntilWorldShiftCompletes() = 0;
    virtual void WorldShiftCommencing(engine::Vector3 amountOfShift) = 0;
    /// Renumbers by the reset, moves by the stored amount, clears the busy mark.
    virtual engine::Routine WorldShiftComplete(Cell endlessGridResetAddition) = 0;
    virtual bool IsActiveGridPersistent() const = 0;
};

enum class ManagerPhase : std::int32_t { Asleep = 0, Awake_CompletePhase2 = 1, Awake_SkipPhase2 = 2, Started = 3 };

/// What a world reads of the manager that initialized it.
class IWorldManager {
public:
    virtual ~IWorldManager() = default;
    virtual ManagerPhase Phase() const = 0;
    virtual bool SuppressWarnings() const = 0;
};

/// What sub-controllers and loaders need of a group of cell objects; a world is its own group.
class ICellObjectGroup {
public:
    virtual ~ICellObjectGroup() = default;
    virtual const std::string& GroupName() const = 0;
    virtual const INamingConvention& NamingConvention() const = 0;
    virtual World& GroupWorld() = 0;
};

/// Components with an integer ID.
class IIdentifiable {
public:
    virtual ~IIdentifiable() = default;
    virtual std::int32_t ID() const = 0;
};

/// An interface pointer that goes null once the engine object behind it is destroyed; one that is no engine
/// object stays as it was given.
template <class I>
class LiveRef {
public:
    LiveRef() = default;
    LiveRef(I* target) : target_(target) {
        if (auto* o = dynamic_cast<engine::EngineObject*>(target)) owner_ = engine::Ref<engine::EngineObject>(o);
    }
    I* Get() const { return target_ && (owner_.IsNull() || owner_) ? target_ : nullptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// The same target, dead or alive.
    bool Is(const I* other) const { return target_ == other; }

private:
    I* target_ = nullptr;
    engine::Ref<engine::EngineObject> owner_;
};

}  // namespace world
