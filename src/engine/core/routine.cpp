/*
 * Steps a nest of routines by resuming the innermost until one waits or the outermost ends.
 */
#include "engine/core/routine.hpp"

namespace engine {

bool Routine::Step() {
    if (Done()) return false;
    promise_type& root = handle_.promise();
    for (;;) {
        Handle h = root.current;
        root.entered = false;
        h.resume();
        if (root.entered) continue;  // an inner routine began: run it in this same step
        if (!h.done()) return true;  // waiting
        if (h == handle_) {
            if (std::exception_ptr e = std::exchange(root.error, nullptr)) std::rethrow_exception(e);
            return false;
        }
        // Moves the failure to the parent, whose await_resume rethrows it on the loop's next pass,
        // where the parent may catch it.
        promise_type& ended = h.promise();
        root.current = ended.parent;
        ended.parent.promise().innerError = std::exchange(ended.error, nullptr);
    }
}

}  // namespace engine
