#pragma once
// Hands out small integer IDs to registrants and finds them again by ID. Freed IDs come back, last freed first,
// before any new one; the slots start at four and double when full.
//
// `P` is a pointer-like type (a raw, shared or unique pointer): an empty slot holds a null `P`.

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace world {

template <class P>
class RegistrationHandler {
public:
    RegistrationHandler() : slots_(4) {
        for (std::int32_t id = 3; id >= 0; --id) free_.push_back(id);
    }

    /// Stores the registrant; returns its ID. Raises std::invalid_argument for a null registrant.
    std::int32_t AddRegistrant(P registrant) {
        if (!registrant)
            throw std::invalid_argument(
                "Could not add registrant because the newRegistrant argument is null. Why would you want to add a "
                "null registrant?");
        ++count_;
        if (free_.empty()) ExpandRegistrationCapacity();
        const std::int32_t id = free_.back();
        free_.pop_back();
        slots_[static_cast<std::size_t>(id)] = std::move(registrant);
        return id;
    }
    /// Frees the ID when its slot is occupied; removing twice does nothing. Out of range outside the slots.
    void RemoveRegistrant(std::int32_t id) {
        P& slot = slots_.at(static_cast<std::size_t>(id));
        if (!slot) return;
        slot = P();
        --count_;
        free_.push_back(id);
    }
    /// The registrant in the slot, null for a free one. Out of range outside the slots.
    const P& operator[](std::int32_t id) const { return slots_.at(static_cast<std::size_t>(id)); }

    std::int32_t RegistrantsRegistered() const { return count_; }
    bool RegistrantsExists() const { return count_ != 0; }
    /// The slot count: 4 × 2^k.
    std::size_t Capacity() const { return slots_.size(); }

    /// Visits the registrants in increasing ID order, reading the slots as they stand at each step: a registrant
    /// added above the current position is visited, one removed above it is not.
    /// `visit(id, registrant)` gets a plain pointer, which stays valid when the visit registers others.
    template <class F>
    void ForEachRegistrant(F&& visit) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (const P& p = slots_[i]) visit(static_cast<std::int32_t>(i), &*p);
    }
    /// Appends every registrant that is a U, in increasing ID order; the list is not cleared first.
    template <class U>
    void GetAllRegistrantsOfType(std::vector<U*>& out) const {
        ForEachRegistrant([&](std::int32_t, auto* p) {
            if (auto* u = dynamic_cast<U*>(p)) out.push_back(u);
        });
    }

    void ExpandRegistrationCapacity() {
        const std::size_t n = slots_.size();
        slots_.resize(2 * n);
        for (std::size_t id = 2 * n; id-- > n;) free_.push_back(static_cast<std::int32_t>(id));
    }

private:
    std::vector<P> slots_;
    std::vector<std::int32_t> free_;  // the top is handed out next
    std::int32_t count_ = 0;
};

}  // namespace world
