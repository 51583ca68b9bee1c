#pragma once
// Routines: work that spans frames, written as C++20 coroutines.
//
//     Routine Fade() {
//         co_yield Seconds{0.5f};
//         while (alpha > 0) { alpha -= 0.1f; co_yield NextFrame{}; }
//         co_await Inner();  // nests: costs no frame, passes waits and exceptions up
//     }
//
// A routine is lazy: nothing runs or throws before its first step. It can be stepped by hand, its current wait read,
// or run to its end at once with its waits ignored; an ended routine stays ended. Nested routines are driven by a
// loop rather than by symmetric transfer, so deep nesting does not grow the stack. Destroying a suspended routine
// unwinds its locals, innermost first. Public routines take their arguments by value, and none is a capturing lambda.

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

/// Resumes in the next frame.
struct NextFrame {};
/// Resumes after the frame has been drawn.
struct EndOfFrame {};
/// Resumes after the next physics step.
struct NextPhysicsStep {};
/// Resumes once this much game time has passed, in a later frame.
struct Seconds {
    float value = 0;
};
/// Like `Seconds`, in real time: unaffected by the time scale.
struct RealSeconds {
    float value = 0;
};

/// Anything a routine can wait on that finishes by itself: loads, reads.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

using Wait =
    std::variant<NextFrame, Seconds, RealSeconds, EndOfFrame, NextPhysicsStep, std::shared_ptr<AsyncOperation>>;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Wait wait;
        std::exception_ptr error;       // what ended this routine, if anything did
        std::exception_ptr innerError;  // what ended the routine this one awaits
        Handle parent;                  // the routine awaiting this one
        Routine* holder = nullptr;      // while awaited: the parent's handle on this one
        promise_type* root = this;
        Handle current;        // on the root only: the innermost running routine
        bool entered = false;  // on the root only: the last resume entered an inner routine

        Routine get_return_object() {
            current = Handle::from_promise(*this);
            return Routine(current);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <class W>
            requires std::is_constructible_v<Wait, W>
        std::suspend_always yield_value(W w) {
            wait = Wait(std::move(w));
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Release();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    /// Runs to the next wait, through any nesting. Returns false once the routine has ended; an exception that
    /// ended it is thrown from here, once.
    bool Step();
    /// Steps until the end, ignoring every wait.
    void RunToEnd() {
        while (Step()) {
        }
    }
    /// What the innermost running routine waits for.
    const Wait& CurrentWait() const { return handle_.promise().current.promise().wait; }

    struct Awaiter;
    /// Nests `inner`: the awaiting routine resumes, in the same step, once `inner` ends.
    Awaiter operator co_await() &&;

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Release() {
        if (!handle_) return;
        promise_type& p = handle_.promise();
        if (p.root == &p) {
            // Innermost first, one frame at a time: a frame destroyed while it awaits would destroy its inner one
            // from within, as deep as the nesting goes.
            for (Handle h = p.current; h && h != handle_;) {
                const Handle parent = h.promise().parent;
                h.promise().holder->handle_ = {};
                h.destroy();
                h = parent;
            }
        }
        handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::Awaiter {
    Routine inner;
    bool await_ready() const noexcept { return inner.Done(); }
    void await_suspend(Handle outer) noexcept {
        Routine::promise_type& p = inner.handle_.promise();
        p.parent = outer;
        p.holder = &inner;
        p.root = outer.promise().root;
        p.root->current = inner.handle_;
        p.root->entered = true;
    }
    void await_resume() {
        if (inner.handle_ && inner.handle_.promise().parent) {
            std::exception_ptr e = std::exchange(inner.handle_.promise().parent.promise().innerError, nullptr);
            if (e) std::rethrow_exception(e);
        }
    }
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

}  // namespace engine
