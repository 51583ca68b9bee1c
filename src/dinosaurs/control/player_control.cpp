#include "dinosaurs/control/player_control.hpp"

#include <nlohmann/json.hpp>

#include "dinosaurs/control/limited_controls.hpp"
#include "dinosaurs/species/flyers.hpp"
#include "dinosaurs/species_controller.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_reader.hpp"

namespace dinosaurs {

void DinoController::OnFrame() {
    if (GetEngine().Get<engine::TouchControls>().GetKeyDown(ChangeBodyKey)) ChangeSkin();
}

void DinoController::ChangeSkin() {
    SelectedBody = SelectedBody >= 2 ? 0 : SelectedBody + 1;
    const auto skin = static_cast<skinselect>(SelectedBody);
    // Every species is the one controller type, so one look-up reaches whichever the object carries.
    for (SpeciesController* c : Object().GetComponents<SpeciesController>()) c->BodySkin = skin;
    for (DinoControlsLimited* c : Object().GetComponents<DinoControlsLimited>()) c->BodySkin = skin;
}

void DinoController::RotateDinosaurToQuaternion(engine::Quaternion target) {
    if (!isRotating_) Start(LerpDinosaurToQuaternion(target));
}

/// Ends the turn when its routine ends, whether by its hold or by being dropped with its object.
struct DinoController::TurnEnd {
    engine::Ref<DinoController> owner;
    ~TurnEnd() {
        if (DinoController* c = owner.TryGet()) c->isRotating_ = false;
    }
};

engine::Routine DinoController::LerpDinosaurToQuaternion(engine::Quaternion target) {
    if (isRotating_) co_return;
    isRotating_ = true;
    const TurnEnd end{engine::Ref<DinoController>(this)};
    engine::Transform& body = Object().transform;
    const engine::Quaternion start = engine::Quaternion::Euler(body.EulerAngles());
    for (float t = 0;;) {
        body.SetRotation(engine::Lerp(start, target, t));
        t += GetEngine().GetClock().DeltaTime();
        if (t >= 1) break;
        co_yield engine::NextFrame{};
    }
    body.SetRotation(target);
    co_yield engine::Seconds{1};
    isRotating_ = false;
    co_yield engine::NextFrame{};
}

void FlyingDinoController::OnCreate() {
    for (engine::Component* c : Object().Components())
        if (engine::ComponentAs<IControlInput>(c)) {
            inputController = c;
            break;
        }
    pteraCS = GetComponent<ptera_cs>();
    flyHeight = engine::Clamp(flyHeight, 0.0f, 245.0f);
}

IControlInput* FlyingDinoController::InputController() const {
    return engine::ComponentAs<IControlInput>(inputController.TryGet());
}

void FlyingDinoController::OnPhysicsStep() {
    IControlInput* input = InputController();
    PlayerFlyer* flyer = pteraCS.TryGet();
    // The descent locks the keys itself, so the watch keeps quiet until that lock has ended.
    if (flyer && input && !input->InputDisabled() && !IsRotating() && Object().transform.Position().y > flyHeight)
        flyer->HeightLimit();
}

void FlyingDinoController::RotateDinosaurToQuaternion(engine::Quaternion target) {
    if (IControlInput* input = InputController()) Start(input->DisableInputTemporarely(disabledInputSeconds));
    DinoController::RotateDinosaurToQuaternion(target);
}

void TerrainLimit::OnCreate() {
    // The flyer's own control first, so that its keys are locked before the turn.
    if (FlyingDinoController* flying = GetComponent<FlyingDinoController>())
        dinoController = static_cast<DinoController*>(flying);
    else
        dinoController = GetComponent<DinoController>();
}

void TerrainLimit::OnTriggerEnter(engine::Component& other) {
    DinoController* controller = dinoController.TryGet();
    if (!controller || other.Object().tag != "LimitWall") return;
    // Not flattened: a flyer high above the point is turned nose down as well as round.
    const engine::Vector3 towards = kTowards - controller->Object().transform.Position();
    controller->RotateDinosaurToQuaternion(engine::Quaternion::LookRotation(towards));
}

}  // namespace dinosaurs

namespace engine {

namespace {

struct KeyCodec final : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        KeyCode key = KeyCode::None;
        if (value.is_string()) key = KeyFromName(value.get<std::string>());
        if (value.is_number_integer()) key = static_cast<KeyCode>(value.get<int>());
        if (key == KeyCode::None) {
            ctx.Error("not a key: give its name, such as \"K\", \"Space\" or \"Mouse1\"");
            return;
        }
        *static_cast<KeyCode*>(field) = key;
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext&) const override {
        out = static_cast<int>(*static_cast<const KeyCode*>(field));
    }
};

}  // namespace

const FieldCodec& Codec<KeyCode, void>::Get() {
    static const KeyCodec codec;
    return codec;
}

}  // namespace engine
