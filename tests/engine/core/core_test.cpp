#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/core/event.hpp"
#include "engine/core/random.hpp"

using namespace engine;

TEST(Random, SameSeedSameDrawsAndRangesHoldTheirEnds) {
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextBits(), b.NextBits());
    Random r(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(2, 5);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 5);  // the upper end is excluded
        seen.insert(v);
        const float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(r.Range(4, 4), 4);
}

// An exception once left the raise at the subscriber that threw it, and those after it were never called.
TEST(Event, ASubscriberThatThrowsEndsOnlyItsOwnCall) {
    Event<int> e;
    std::vector<int> heard;
    e.Subscribe([](int) { throw std::runtime_error("broken"); });
    e.Subscribe([&](int v) { heard.push_back(v); });
    EXPECT_NO_THROW(e.Raise(1));
    EXPECT_NO_THROW(e.Raise(2));
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

// Subscribers added during a raise wait for the next one; removed ones are not called; nothing is skipped.
TEST(Event, RaisesOverTheSubscribersPresentAtTheStart) {
    Event<int> e;
    std::vector<std::string> calls;
    Event<int>::Id second = 0;
    e.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Subscribe([&](int) { calls.push_back("late"); });
        e.Unsubscribe(second);
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    e.Subscribe([&](int) { calls.push_back("third"); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));
    calls.clear();
    e.Raise(2);
    EXPECT_EQ(calls.front(), "first 2");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "late"), calls.end());
}
