/*
 * Builds the text for cells and for calls made on a world that is not yet initialized.
 */
#include "world/cell.hpp"

#include <fmt/format.h>

#include "world/errors.hpp"

namespace world {

// Row comes first, as in the constructor, although the layer is the first member.
std::string Cell::ToString() const { return fmt::format("Row = {}, Column = {}, Layer = {}", row, column, layer); }

// Only returns the text; reporting it is left to the caller.
std::string WorldNotInitializedMessage(std::string_view operation, int worldID) {
    return fmt::format(
        "{} call on the World with ID {} failed. The World was has not been initialized. If the World was added in "
        "the inspector or re created by the Component Manager, make sure the Component Manager is initialized (which "
        "will in turn initialize this World) before calling this method.",
        operation, worldID);
}

}  // namespace world
