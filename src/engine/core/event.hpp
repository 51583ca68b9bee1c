#pragma once
// Multicast events.
//
// A raise reaches the subscribers present when it began, in the order they subscribed. A subscriber added during a
// raise waits for the next one; one removed during a raise is not called. A subscriber tied to an owner is dropped
// once the owner is destroyed. An exception that leaves a subscriber is logged with its owner's name and ends only
// that call: the raise goes on with the next. Raising allocates nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

/// The argument an event hands to an operation bound in content.
using EventValue = std::variant<std::monostate, bool, int, float, std::string>;

/// A binding written in content: an operation of a component on `target`, with a fixed argument or the event's.
struct PersistentCall {
    std::string target;   ///< object path, as written
    std::string call;     ///< "Type.Operation" or "Operation"
    EventValue argument;  ///< monostate: pass the event's own argument
};

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id Subscribe(Callback callback) { return Add(Ref<EngineObject>(), std::move(callback), false); }
    /// Dropped once `owner` is destroyed.
    Id Subscribe(Ref<EngineObject> owner, Callback callback) { return Add(owner, std::move(callback), true); }
    void Unsubscribe(Id id) {
        for (Entry& e : entries_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    void Clear() {
        for (Entry& e : entries_) e.removed = true;
        Compact();
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += Live(e) ? 1 : 0;
        return n;
    }

    void Raise(const Args&... args) {
        const std::size_t count = entries_.size();
        ++depth_;
        struct Leave {
            Event* event;
            ~Leave() {
                --event->depth_;
                event->Compact();
            }
        } leave{this};
        for (std::size_t i = 0; i < count; ++i) {
            if (!Live(entries_[i])) continue;
            Entry& entry = entries_[i];  // a deque keeps it in place while others subscribe
            try {
                entry.callback(args...);
            } catch (...) {
                ReportCallbackError(entry.owner.TryGet(), "an event subscriber", std::current_exception());
            }
        }
    }
    void operator()(const Args&... args) { Raise(args...); }

    /// The bindings that content gave this event; kept so that a copy of the object binds alike.
    std::vector<PersistentCall> persistentCalls;

private:
    struct Entry {
        Id id;
        Ref<EngineObject> owner;
        bool owned;
        bool removed;
        Callback callback;
    };

    Id Add(Ref<EngineObject> owner, Callback callback, bool owned) {
        entries_.push_back({++lastId_, owner, owned, false, std::move(callback)});
        return lastId_;
    }
    static bool Live(const Entry& e) { return !e.removed && (!e.owned || e.owner); }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
    }

    std::deque<Entry> entries_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
