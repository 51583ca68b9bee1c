#pragma once
// The flyers' controller: the species controller with an input lock, and for the player's flyer the water bounce
// and the height limit.
//
// A lock takes the keys away for a number of seconds: while any lock holds, the player part of the physics step is
// skipped and the animation parameters keep what was last written. Locks do not add up: the first to end frees the
// keys, and each one that starts takes them again.

#include "dinosaurs/species_controller.hpp"
#include "engine/core/routine.hpp"

namespace dinosaurs {

/// The input lock that the flyers offer to the components beside them.
class IControlInput {
public:
    virtual bool InputDisabled() const = 0;
    virtual void SetInputDisabled(bool disabled) = 0;
    /// A routine for the caller to start: locks the keys and writes "State" 1 at once, frees them after `seconds`
    /// of game time, or when it is dropped with its component or object.
    virtual engine::Routine DisableInputTemporarely(int seconds) = 0;

protected:
    ~IControlInput() = default;
};

class FlyingController : public SpeciesController, public IControlInput {
public:
    bool InputDisabled() const override { return inputDisabled_; }
    void SetInputDisabled(bool disabled) override { inputDisabled_ = disabled; }
    engine::Routine DisableInputTemporarely(int seconds) override;

    float FlyRoll() const { return flyRoll_; }
    float FlyPitch() const { return flyPitch_; }

    template <class T>
    static void DescribeFlight(engine::Fields<T>& f) {
        DescribeSpecies(f);
        f("flyStrength", &T::flyStrength_)("takeOffStrength", &T::takeOffStrength_)("forwardStrength",
                                                                                    &T::forwardStrength_);
    }

protected:
    using SpeciesController::SpeciesController;
    bool ReadsKeys() const override { return !AI && !inputDisabled_; }

private:
    bool inputDisabled_ = false;
};

template <const Species& table>
class FlyerType : public FlyingController {
public:
    FlyerType() : FlyingController(table) {}
    static const Species& Of() { return table; }
    static void Describe(engine::Fields<FlyerType>& f) { DescribeFlight(f); }
};

/// The player's flyer: it bounces off water and is pushed down above its height, each time locking its keys.
class PlayerFlyer : public FlyingController {
public:
    float smooth = 0;       ///< of the height correction: its factor is the step's time times this
    float rotSmooth = 0;    ///< of the turn back, likewise
    float yOffset = 0;      ///< metres added to the height the corrections aim at
    float waterOffset = 0;  ///< the water surface's world height

    /// One step of the forced descent above the allowed height; locks the keys for a second.
    void HeightLimit();

    template <class T>
    static void DescribeFlyer(engine::Fields<T>& f) {
        DescribeFlight(f);
        f("smooth", &T::smooth)("rotSmooth", &T::rotSmooth)("yOffset", &T::yOffset)("waterOffset", &T::waterOffset)
            .Operation("HeightLimit", &T::HeightLimit);
    }

protected:
    using FlyingController::FlyingController;
    void OnCreate() override;
    void OnFrame() override;
    void WaterBegins() override;
    void WaterStays() override;
    void WaterEnds() override;

private:
    struct Reaction;
    void Bounce(const Reaction& r, float dt);

    engine::Ref<engine::Component> inputController_;
    int waterDisableTime_ = 3;
    int heightDisableTime_ = 1;
};

template <const Species& table>
class PlayerFlyerType : public PlayerFlyer {
public:
    PlayerFlyerType() : PlayerFlyer(table) {}
    static const Species& Of() { return table; }
    static void Describe(engine::Fields<PlayerFlyerType>& f) { DescribeFlyer(f); }
};

}  // namespace dinosaurs
