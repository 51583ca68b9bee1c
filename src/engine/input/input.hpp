#pragma once
// Keys, mouse buttons, the pointer, the wheel, touches and named axes, as the program sees them this frame.
//
// The window (or a script) feeds raw state at any time; at the start of each frame's input step the engine latches
// it, so that "went down this frame" holds for exactly one frame, and a key tapped between two frames still counts
// as held for one. Pointer positions are in window pixels from the
// top left corner. A press that lands on a widget is taken by the interface: the scene-facing queries then see no
// press, no touch and no held button until it is released.

#include <array>
#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

/// Key codes: letters and digits are their lower-case character codes.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
};

/// "A", "7", "Space", "LeftShift", "Mouse2"...; None for a name it does not know.
KeyCode KeyFromName(std::string_view name);

/// A set of keys that never allocates: a bit for every key code.
class KeySet {
public:
    void Insert(KeyCode key) {
        if (In(key)) bits_.set(Index(key));
    }
    void Erase(KeyCode key) {
        if (In(key)) bits_.reset(Index(key));
    }
    bool Contains(KeyCode key) const { return In(key) && bits_.test(Index(key)); }
    void Clear() { bits_.reset(); }
    KeySet& operator|=(const KeySet& other) {
        bits_ |= other.bits_;
        return *this;
    }
    /// The keys of this set that `other` lacks.
    KeySet Minus(const KeySet& other) const {
        KeySet out;
        out.bits_ = bits_ & ~other.bits_;
        return out;
    }

private:
    static constexpr std::size_t kCodes = 512;
    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    static bool In(KeyCode key) { return static_cast<int>(key) >= 0 && Index(key) < kCodes; }
    std::bitset<kCodes> bits_;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input final : public Service {
public:
    explicit Input(Engine& engine);
    static constexpr int kMouseButtons = 5;

    // What the scene reads.

    bool GetKey(KeyCode key) const { return Held(key) && !Taken(key); }
    bool GetKeyDown(KeyCode key) const { return down_.Contains(key) && !Taken(key); }
    bool GetKeyUp(KeyCode key) const { return up_.Contains(key); }
    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
    Vector2 MousePosition() const { return pointer_; }
    /// "Horizontal", "Vertical" (keys), "Mouse X", "Mouse Y" (pointer motion, up positive), "Mouse ScrollWheel";
    /// a value set by name (a script's `axis`) replaces the computed one until it is set again.
    float GetAxis(std::string_view name) const;
    /// A named button held: "Jump" is Space. False for a name it does not know.
    bool GetButton(std::string_view name) const;
    /// Touches this frame, in the order their fingers came down; empty while the interface holds the pointer.
    const std::vector<Touch>& Touches() const { return pointerTaken_ ? none_ : touches_; }
    /// Every touch, the interface's included.
    const std::vector<Touch>& AllTouches() const { return touches_; }

    /// Buttons and keys seen by the interface, whoever holds them.
    bool RawKey(KeyCode key) const { return Held(key); }
    bool RawKeyDown(KeyCode key) const { return down_.Contains(key); }
    bool RawKeyUp(KeyCode key) const { return up_.Contains(key); }

    /// The interface takes the pointer until every mouse button and touch is released.
    void TakePointer() { pointerTaken_ = true; }

    // What the window and scripts feed.

    void SetKey(KeyCode key, bool held);
    /// Exactly these keys are held from now on.
    void SetHeldKeys(const std::vector<KeyCode>& keys);
    void SetPointer(Vector2 position);
    void AddWheel(float steps) { pendingWheel_ += steps; }
    void SetTouch(int fingerId, Vector2 position, bool down);
    void SetAxis(std::string_view name, float value) { setAxes_[std::string(name)] = value; }

    /// Latches what was fed since the last frame; the engine calls it first in the input step.
    void Latch();

private:
    static KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }
    static bool IsMouse(KeyCode key) { return key >= KeyCode::Mouse0 && key <= KeyCode::Mouse4; }
    bool Held(KeyCode key) const { return held_.Contains(key); }
    bool Taken(KeyCode key) const { return pointerTaken_ && IsMouse(key); }
    float KeyAxis(KeyCode negative, KeyCode positive, KeyCode negative2, KeyCode positive2) const;

    KeySet pending_, pressedSinceLatch_, held_, down_, up_;
    Vector2 pendingPointer_, pointer_, lastPointer_;
    float pendingWheel_ = 0, wheel_ = 0;
    struct Finger {
        Vector2 position;
        bool down = false;
    };
    std::map<int, Finger> fingers_;
    std::vector<int> fingerOrder_;
    std::vector<Touch> touches_;
    const std::vector<Touch> none_;
    std::map<std::string, float, std::less<>> setAxes_;
    bool pointerTaken_ = false;
    bool firstLatch_ = true;
};

}  // namespace engine
