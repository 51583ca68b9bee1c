#pragma once
// The stores of the streaming package: a bounded last-in, first-out pool, one such pool per world-grid cell, and
// the unbounded first-in, first-out pool the cell controller recycles its records through.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "world/cell.hpp"

namespace world {

template <class T>
class FixedSizePool {
public:
    explicit FixedSizePool(std::int32_t fixedSize = 1)
        : pool_(static_cast<std::size_t>(fixedSize < 0 ? 0 : fixedSize)) {}

    bool TryAddObjectToPool(T object) {
        if (count_ == pool_.size()) return false;
        pool_[count_++] = std::move(object);
        return true;
    }
    /// The last one stored comes out first.
    std::optional<T> TryGetObjectFromPool() {
        if (count_ == 0) return std::nullopt;
        T object = std::move(pool_[--count_]);
        pool_[count_] = T();
        return object;
    }
    std::size_t Count() const { return count_; }
    std::size_t Capacity() const { return pool_.size(); }

private:
    std::vector<T> pool_;
    std::size_t count_ = 0;
};

/// One fixed-size pool per world-grid cell, indexed by the one-based world-grid cell; the layer counts only on
/// three-dimensional grids. Made as a GridPool2D or a GridPool3D.
template <class T>
class GridPool {
public:
    GridPool(std::int32_t layers, std::int32_t rows, std::int32_t columns, std::int32_t poolSize, bool threeDimensional)
        : rows_(rows),
          columns_(columns),
          threeDimensional_(threeDimensional),
          pools_(static_cast<std::size_t>((threeDimensional ? layers : 1) * rows * columns),
                 FixedSizePool<T>(poolSize)) {}

    FixedSizePool<T>& operator[](Cell c) { return pools_.at(Index(c)); }
    std::size_t Index(Cell c) const {
        const std::int64_t layer = threeDimensional_ ? c.layer - 1 : 0;
        return static_cast<std::size_t>((layer * rows_ + (c.row - 1)) * columns_ + (c.column - 1));
    }
    std::size_t PoolCount() const { return pools_.size(); }

private:
    std::int64_t rows_, columns_;
    bool threeDimensional_;
    std::vector<FixedSizePool<T>> pools_;
};

/// rows x columns pools; the layer of a cell is ignored.
template <class T>
class GridPool2D final : public GridPool<T> {
public:
    GridPool2D(std::int32_t rows, std::int32_t columns, std::int32_t poolSize)
        : GridPool<T>(1, rows, columns, poolSize, false) {}
};

/// layers x rows x columns pools.
template <class T>
class GridPool3D final : public GridPool<T> {
public:
    GridPool3D(std::int32_t layers, std::int32_t rows, std::int32_t columns, std::int32_t poolSize)
        : GridPool<T>(layers, rows, columns, poolSize, true) {}
};

template <class T>
class Pool {
public:
    bool PoolIsEmpty() const { return pool_.empty(); }
    /// The object stored longest ago; the pool must not be empty.
    T GetObject() {
        T object = std::move(pool_.front());
        pool_.pop_front();
        return object;
    }
    void AddObject(T object) { pool_.push_back(std::move(object)); }
    std::size_t Count() const { return pool_.size(); }

private:
    std::deque<T> pool_;
};

}  // namespace world
