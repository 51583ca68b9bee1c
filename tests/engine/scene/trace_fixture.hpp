#pragma once
// What the lifecycle tests share: a fresh engine per test and the trace its test components write their calls into.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/engine.hpp"
#include "support/temp_content.hpp"

namespace testing_support {

/// The running test's trace, set for the test's whole length; components write "object.callback" lines into it.
inline std::vector<std::string>* trace = nullptr;

inline void Note(const engine::Component& c, const std::string& what) {
    trace->push_back(c.Object().name + "." + what);
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace = &lines;
        test.Make();
    }
    void TearDown() override {
        test.engine.reset();
        trace = nullptr;
    }
    engine::Engine& E() { return *test.engine; }
    bool Saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
    TestEngine test;
};

}  // namespace testing_support
