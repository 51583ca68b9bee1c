/*
 * Parses the command line, then runs the program unless parsing already settled the exit status.
 */
#include "app/options.hpp"
#include "app/program.hpp"

int main(int argc, char** argv) {
    app::Options options;
    // Tests for a value, not for non-zero: the 0 returned after --help ends the program here too.
    if (auto status = app::ParseOptions(argc, argv, options)) return *status;
    return app::Run(options);
}
