#pragma once
// A map keyed by cells that is visited in insertion order, with the comparer of its world's dimensionality.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/cell.hpp"

namespace world {

template <class V>
class CellMap {
public:
    explicit CellMap(CellComparer comparer = {}) : index_(16, comparer, comparer) {}

    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    CellComparer Comparer() const { return index_.key_eq(); }

    V* Find(Cell key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(Cell key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(Cell key) const { return index_.contains(key); }

    /// Adds a new key at the end; an existing key keeps its place and takes the value.
    V& Set(Cell key, V value) {
        if (V* v = Find(key)) return *v = std::move(value);
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    bool Erase(Cell key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    /// Entry i in insertion order; indexes shift down after an erase.
    const std::pair<Cell, V>& At(std::size_t i) const { return entries_[i]; }
    std::pair<Cell, V>& At(std::size_t i) { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<Cell, V>> entries_;
    std::unordered_map<Cell, std::size_t, CellComparer, CellComparer> index_;
};

}  // namespace world
