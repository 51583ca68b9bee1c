#include "engine/core/object.hpp"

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
    if (++e.generation == 0) e.generation = 1;
    e.object = &object;
    object.handle_ = {slot, e.generation};
    object.table_ = this;
}

void ObjectTable::Unregister(EngineObject& object) {
    if (object.table_ != this || Find(object.handle_) != &object) return;
    Entry& e = entries_[object.handle_.slot];
    e.object = nullptr;
    if (++e.generation == 0) e.generation = 1;
    free_.push_back(object.handle_.slot);
}

void ThrowDeadReference() { throw DeadReference("use of a destroyed object"); }

}  // namespace engine
