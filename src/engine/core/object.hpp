#pragma once
// Engine-owned objects and the handles that outlive calls.
//
// Every scene object and component is an `EngineObject` registered in its engine's `ObjectTable`. Code that keeps one
// past a call holds a `Ref<T>`: a slot and a generation. A Ref is false once its target is destroyed, and using a
// dead one throws `DeadReference` without touching freed memory.

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Log;
class ObjectTable;

struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  ///< 0 is never issued: a default handle is null
    constexpr bool operator==(const Handle&) const = default;
};

class EngineObject {
public:
    EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject() = default;

    Handle GetHandle() const { return handle_; }
    ObjectTable* Table() const { return table_; }
    /// For messages: the scene object's name, or the owning object's name for a component.
    virtual std::string DisplayName() const = 0;

private:
    friend class ObjectTable;
    Handle handle_;
    ObjectTable* table_ = nullptr;
};

class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    void Register(EngineObject& object);
    /// Invalidates every Ref to the object; the caller frees it.
    void Unregister(EngineObject& object);
    /// Where exceptions that leave a callback of these objects are logged; the engine's own log.
    void SetLog(Log* log) { log_ = log; }
    Log* GetLog() const { return log_; }
    EngineObject* Find(Handle h) const {
        if (h.slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[h.slot];
        return e.generation == h.generation ? e.object : nullptr;
    }

private:
    struct Entry {
        EngineObject* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    Log* log_ = nullptr;
};

/// Logs `error`, which left a callback of `owner`, with the owner's name in its engine's log; with no owner (or none
/// that knows its engine), on standard error.
void ReportCallbackError(const EngineObject* owner, const char* what, const std::exception_ptr& error);

class DeadReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void ThrowDeadReference();

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target && target->Table()) {
            table_ = target->Table();
            handle_ = target->GetHandle();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.TryGet()) {}

    /// The target, or null once it is destroyed.
    T* TryGet() const { return table_ ? static_cast<T*>(table_->Find(handle_)) : nullptr; }
    T* Get() const {
        T* t = TryGet();
        if (!t) ThrowDeadReference();
        return t;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return TryGet() != nullptr; }
    /// Same target, dead or alive.
    bool operator==(const Ref& o) const { return table_ == o.table_ && handle_ == o.handle_; }
    bool operator==(std::nullptr_t) const { return !TryGet(); }
    bool IsNull() const { return table_ == nullptr; }
    void Reset() { *this = Ref(); }

    /// The target as a U, or a null Ref when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(TryGet()));
    }

private:
    ObjectTable* table_ = nullptr;
    Handle handle_;
};

}  // namespace engine
