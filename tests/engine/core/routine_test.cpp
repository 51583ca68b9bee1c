#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"

using namespace engine;

namespace {

struct Trace {
    std::vector<std::string> lines;
};

Routine Inner(Trace* t) {
    t->lines.push_back("inner 1");
    co_yield Seconds{2};
    t->lines.push_back("inner 2");
}

Routine Outer(Trace* t) {
    t->lines.push_back("outer 1");
    co_await Inner(t);
    t->lines.push_back("outer 2");
    co_yield NextFrame{};
    t->lines.push_back("outer 3");
}

Routine Throws(Trace* t) {
    t->lines.push_back("before");
    co_yield NextFrame{};
    throw std::runtime_error("boom");
}

Routine Catches(Trace* t) {
    try {
        co_await Throws(t);
    } catch (const std::runtime_error& e) {
        t->lines.push_back(std::string("caught ") + e.what());
    }
}

Routine Deep(int depth, int* reached) {
    *reached = depth;
    if (depth < 20000) co_await Deep(depth + 1, reached);
}

// Waits at the bottom of a chain `depth` deep; each level notes when it unwinds.
Routine DeepAndWaiting(int depth, std::vector<int>* unwound) {
    struct Note {
        int depth;
        std::vector<int>* to;
        ~Note() { to->push_back(depth); }
    } note{depth, unwound};
    if (depth < 20000)
        co_await DeepAndWaiting(depth + 1, unwound);
    else
        co_yield NextFrame{};
}

struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

Routine Guarded(bool* unwound) {
    Guard g{unwound};
    co_yield NextFrame{};
    co_yield NextFrame{};
}

}  // namespace

TEST(Routine, NothingRunsBeforeTheFirstStep) {
    Trace t;
    Routine r = Outer(&t);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_FALSE(r.Done());
}

// Entering and leaving a nested routine costs no step, and the inner wait is what the outer one reports.
TEST(Routine, NestingPassesWaitsUpWithoutCostingASteps) {
    Trace t;
    Routine r = Outer(&t);
    ASSERT_TRUE(r.Step());
    EXPECT_EQ(t.lines, (std::vector<std::string>{"outer 1", "inner 1"}));
    ASSERT_TRUE(std::holds_alternative<Seconds>(r.CurrentWait()));
    EXPECT_EQ(std::get<Seconds>(r.CurrentWait()).value, 2);
    ASSERT_TRUE(r.Step());
    EXPECT_EQ(t.lines.back(), "outer 2");
    EXPECT_TRUE(std::holds_alternative<NextFrame>(r.CurrentWait()));
    EXPECT_FALSE(r.Step());
    EXPECT_EQ(t.lines.back(), "outer 3");
    EXPECT_TRUE(r.Done());
    EXPECT_FALSE(r.Step());  // an ended routine stays ended
}

TEST(Routine, RunToEndIgnoresWaits) {
    Trace t;
    Routine r = Outer(&t);
    r.RunToEnd();
    EXPECT_EQ(t.lines.size(), 5u);
    EXPECT_TRUE(r.Done());
}

TEST(Routine, ExceptionsTravelUpThroughNesting) {
    Trace t;
    Routine caught = Catches(&t);
    caught.RunToEnd();
    EXPECT_EQ(t.lines.back(), "caught boom");

    Routine uncaught = Throws(&t);
    EXPECT_TRUE(uncaught.Step());
    EXPECT_THROW(uncaught.Step(), std::runtime_error);
    EXPECT_TRUE(uncaught.Done());
}

// A driver loop, not recursion: twenty thousand levels do not grow the stack.
TEST(Routine, DeepNestingDoesNotOverflow) {
    int reached = 0;
    Routine r = Deep(0, &reached);
    r.RunToEnd();
    EXPECT_EQ(reached, 20000);
}

TEST(Routine, DestroyingASuspendedRoutineUnwindsItsLocals) {
    bool unwound = false;
    {
        Routine r = Guarded(&unwound);
        r.Step();
        EXPECT_FALSE(unwound);
    }
    EXPECT_TRUE(unwound);
}

// Releasing a deep chain once destroyed each frame from within the one awaiting it, and overflowed the stack.
TEST(Routine, DestroyingADeepSuspendedChainUnwindsInnermostFirst) {
    std::vector<int> unwound;
    {
        Routine r = DeepAndWaiting(0, &unwound);
        EXPECT_TRUE(r.Step());
    }
    ASSERT_EQ(unwound.size(), 20001u);
    EXPECT_EQ(unwound.front(), 20000);
    EXPECT_EQ(unwound.back(), 0);
}
