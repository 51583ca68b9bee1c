/*
 * Hands out slot-and-generation handles for registered objects, retires them on removal, and turns
 * an exception that left a callback into one logged message.
 */
#include "engine/core/object.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "engine/core/log.hpp"

namespace engine {

void ObjectTable::Register(EngineObject& object) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({nullptr, 0});
    }
    Entry& e = entries_[slot];
    // Both Register and Unregister advance the generation: a new slot's first object gets 1, its
    // removal leaves 2, the next object gets 3, so old handles stop matching. Wrapping skips 0,
    // the null handle's generation.
    if (++e.generation == 0) e.generation = 1;
    e.object = &object;
    object.handle_ = {slot, e.generation};
    object.table_ = this;
}

void ObjectTable::Unregister(EngineObject& object) {
    // A repeated call stops here, because the object's handle no longer matches its slot;
    // otherwise the slot would enter free_ twice and two objects could share it.
    if (object.table_ != this || Find(object.handle_) != &object) return;
    Entry& e = entries_[object.handle_.slot];
    e.object = nullptr;
    if (++e.generation == 0) e.generation = 1;
    free_.push_back(object.handle_.slot);
}

void ReportCallbackError(const EngineObject* owner, const char* what, const std::exception_ptr& error) {
    std::string reason = "not a standard exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    const std::string message = owner ? fmt::format("exception in {} of '{}': {}", what, owner->DisplayName(), reason)
                                      : fmt::format("exception in {}: {}", what, reason);
    if (Log* log = owner && owner->Table() ? owner->Table()->GetLog() : nullptr)
        log->Error(message);
    else
        std::fprintf(stderr, "error: %s\n", message.c_str());
}

void ThrowDeadReference() { throw DeadReference("use of a destroyed object"); }

}  // namespace engine
