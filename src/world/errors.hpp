#pragma once
// The streamed world's exceptions. Each carries a message only.

#include <stdexcept>
#include <string>

namespace world {

/// Misuse of an operation: the message names the operation, the component and its ID.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
class NotImplementedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
class RequiredComponentNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class WorldGridNotSetException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class UnboundCellObjectNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class InvalidSaveDataException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The text of every "not initialized" refusal on a world; `operation` is the name of the operation called.
std::string WorldNotInitializedMessage(std::string_view operation, int worldID);

}  // namespace world
