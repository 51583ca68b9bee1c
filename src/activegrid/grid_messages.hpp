#pragma once
// The active grid's exceptions, and the one place its refusals' texts are made.

#include <fmt/format.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "world/errors.hpp"

namespace activegrid {

class InvalidPersistenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArgumentNullException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ArgumentOutOfRangeException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// "OPERATION call on Active Grid with ID N failed." followed by the reason, which brings its own spacing.
inline std::string Refusal(std::string_view operation, std::int32_t id, std::string_view reason) {
    return fmt::format("{} call on Active Grid with ID {} failed.{}", operation, id, reason);
}

/// The notice of a sync asked for onto the world the grid is already on.
inline std::string SameWorldNotice(std::string_view operation) {
    return fmt::format(
        "The new world passed into the {} method is the same as the current world. No action will be taken", operation);
}

inline constexpr std::string_view kNotInitialized =
    " The Active Grid was has not been initialized. If the Active Grid was added in the inspector or re created by "
    "the Component Manager, make sure the Component Manager is initialized (which will in turn initialize this Active "
    "Grid) before calling this method.";
inline constexpr std::string_view kBusy =
    " Active Grid was busy executing a multi frame action. If a method of the Active Grid begins with 'Try', then you "
    "must check to make sure the grid is not busy (via the IsBusy property) before calling the method.";
inline constexpr std::string_view kNotSynced = " The Active Grid is not currently synced to a World.";

}  // namespace activegrid
