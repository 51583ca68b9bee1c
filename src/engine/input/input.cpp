/*
 * Collects raw key, pointer, wheel and touch state as it is fed, and turns it once a frame into
 * the state that the queries read. The setters write only the pending side; the latch compares
 * that with the previous frame to find presses, releases, pointer motion and touch phases. Nothing
 * fed after a latch shows in keys, pointer or touches until the next one, whereas an axis set by
 * name takes effect at once.
 */
#include "engine/input/input.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr struct {
    std::string_view name;
    KeyCode key;
} kNamedKeys[] = {
    {"Space", KeyCode::Space},
    {"LeftShift", KeyCode::LeftShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightShift", KeyCode::RightShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
};

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        // Letter codes are the lower-case characters, so "A" and "a" both give 97.
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
    }
    // The mouse codes run on from Mouse0: "Mouse2" gives 323 + 2 = 325.
    if (name.size() == 6 && name.starts_with("Mouse") && name[5] >= '0' && name[5] <= '4')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + (name[5] - '0'));
    for (const auto& k : kNamedKeys)
        if (k.name == name) return k.key;
    return KeyCode::None;
}

Input::Input(Engine& engine) {
    engine.AddHook(Hook::Input, -1000, [this] { Latch(); });
}

void Input::SetKey(KeyCode key, bool held) {
    if (held) {
        pending_.Insert(key);
        // Kept apart from the pending set, so that a release before the next latch does not erase
        // the press.
        pressedSinceLatch_.Insert(key);
    } else {
        pending_.Erase(key);
    }
}

void Input::SetHeldKeys(const std::vector<KeyCode>& keys) {
    // Presses since the last latch are left alone, so a key dropped here still gets its one frame.
    // A key that stays in the list does not go down again, as the latch compares with what was
    // held.
    pending_.Clear();
    for (KeyCode k : keys) {
        pending_.Insert(k);
        pressedSinceLatch_.Insert(k);
    }
}

void Input::SetPointer(Vector2 position) { pendingPointer_ = position; }

void Input::SetTouch(int fingerId, Vector2 position, bool down) {
    Finger& f = fingers_[fingerId];
    // A finger lifted and put down again before a latch is still in the order; the search keeps it
    // from being listed twice.
    if (down && !f.down && std::find(fingerOrder_.begin(), fingerOrder_.end(), fingerId) == fingerOrder_.end())
        fingerOrder_.push_back(fingerId);
    f.position = position;
    f.down = down;
}

// Must run once a frame: a second run would empty the set of fresh presses and zero the wheel.
void Input::Latch() {
    // A key pressed and released between two frames is held for one frame, so that no tap is lost.
    KeySet now = pending_;
    now |= pressedSinceLatch_;
    pressedSinceLatch_.Clear();
    // Both differences need the previous frame's held_, so they come before it is replaced.
    down_ = now.Minus(held_);
    up_ = held_.Minus(now);
    held_ = now;

    // On the first latch there is no earlier position, so the pointer starts with no motion
    // instead of a jump from the origin.
    lastPointer_ = firstLatch_ ? pendingPointer_ : pointer_;
    pointer_ = pendingPointer_;
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
    firstLatch_ = false;

    // A touch lives one frame past its release, in phase Ended.
    std::vector<Touch> next;
    std::vector<int> order;
    for (int id : fingerOrder_) {
        Finger& f = fingers_[id];
        const Touch* before = nullptr;
        // Until it is replaced below, touches_ is still last frame's list, which gives the
        // position to compare with.
        for (const Touch& t : touches_)
            if (t.fingerId == id) before = &t;
        Touch t{id, f.position, TouchPhase::Began};
        if (before) {
            if (!f.down)
                t.phase = TouchPhase::Ended;
            else
                t.phase = (before->position == f.position) ? TouchPhase::Stationary : TouchPhase::Moved;
        } else if (!f.down) {
            t.phase = TouchPhase::Ended;  // down and up within one frame
        }
        next.push_back(t);
        // Released fingers drop out of the order here, so their Ended touch is not repeated next
        // frame.
        if (f.down) order.push_back(id);
    }
    // Runs after the loop above, which still needs the last position of released fingers.
    for (auto it = fingers_.begin(); it != fingers_.end();) it = it->second.down ? std::next(it) : fingers_.erase(it);
    touches_ = std::move(next);
    fingerOrder_ = std::move(order);

    // Counts only fingers still down, so a touch in phase Ended does not keep the pointer taken.
    bool anyHeld = !fingerOrder_.empty();
    for (int b = 0; b < kMouseButtons; ++b) anyHeld = anyHeld || held_.Contains(MouseKey(b));
    bool anyDown = false;
    for (int b = 0; b < kMouseButtons; ++b) anyDown = anyDown || down_.Contains(MouseKey(b));
    for (const Touch& t : touches_) anyDown = anyDown || t.phase == TouchPhase::Began;
    // A new press starts free; the interface takes it again if it lands on a widget.
    if (anyDown || !anyHeld) pointerTaken_ = false;
}

float Input::KeyAxis(KeyCode negative, KeyCode positive, KeyCode negative2, KeyCode positive2) const {
    float v = 0;
    if (Held(positive) || Held(positive2)) v += 1;
    if (Held(negative) || Held(negative2)) v -= 1;
    return v;
}

bool Input::GetButton(std::string_view name) const {
    if (name == "Jump") return GetKey(KeyCode::Space);
    return false;
}

float Input::GetAxis(std::string_view name) const {
    // A set value wins for any name, including those not listed below.
    if (auto it = setAxes_.find(name); it != setAxes_.end()) return it->second;
    // Opposite keys cancel to 0, and two keys for the same side still count as 1.
    if (name == "Horizontal") return KeyAxis(KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow);
    if (name == "Vertical") return KeyAxis(KeyCode::S, KeyCode::W, KeyCode::DownArrow, KeyCode::UpArrow);
    // Pointer motion: ten pixels in one frame read as 1.
    if (name == "Mouse X") return (pointer_.x - lastPointer_.x) * 0.1f;
    // Window y grows downwards, so the difference is reversed to make up positive: from 200 to 180
    // reads as 2.
    if (name == "Mouse Y") return (lastPointer_.y - pointer_.y) * 0.1f;
    if (name == "Mouse ScrollWheel") return wheel_ * 0.1f;
    return 0;
}

}  // namespace engine
