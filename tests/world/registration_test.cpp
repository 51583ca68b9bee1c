/*
 * Checks the id table that hands out places to registrants. Ids count up from 0, freed ones are
 * reused before new ones are made, and the storage grows as needed while ids stay the same.
 */
#include <gtest/gtest.h>

#include <memory>

#include "world/registration_handler.hpp"

namespace world {
namespace {

struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

TEST(RegistrationHandler, HandsOutDenseIdsAndReusesTheLastFreedFirst) {
    Base a, b, c, d, e;
    RegistrationHandler<Base*> h;
    EXPECT_EQ(h.AddRegistrant(&a), 0);
    EXPECT_EQ(h.AddRegistrant(&b), 1);
    EXPECT_EQ(h.AddRegistrant(&c), 2);
    h.RemoveRegistrant(0);
    h.RemoveRegistrant(2);
    // Removing an id twice must not free it twice. Ids 0 and 2 are free at this point, and 2,
    // freed last, is given out first.
    h.RemoveRegistrant(2);
    EXPECT_EQ(h.RegistrantsRegistered(), 1);
    EXPECT_EQ(h.AddRegistrant(&c), 2);
    EXPECT_EQ(h.AddRegistrant(&a), 0);
    EXPECT_EQ(h.AddRegistrant(&d), 3);
    EXPECT_EQ(h.AddRegistrant(&e), 4);
    EXPECT_EQ(h.Capacity(), 8u);
    // Id 5 lies within the capacity of 8 but is vacant, so it reads as null; id 8 lies outside and
    // throws.
    EXPECT_EQ(h[5], nullptr);
    EXPECT_THROW((void)h[8], std::out_of_range);
    EXPECT_THROW(h.AddRegistrant(nullptr), std::invalid_argument);
}

TEST(RegistrationHandler, VisitsInIdOrderAndCollectsByType) {
    Base a, c;
    Derived b, d;
    RegistrationHandler<Base*> h;
    h.AddRegistrant(&a);
    h.AddRegistrant(&b);
    h.AddRegistrant(&c);
    std::vector<Base*> seen;
    h.ForEachRegistrant([&](int, Base* p) {
        seen.push_back(p);
        if (p == &a) h.RemoveRegistrant(2);  // removed above the current position: not visited
        if (p == &b) h.AddRegistrant(&d);    // added above it: visited
    });
    EXPECT_EQ(seen, (std::vector<Base*>{&a, &b, &d}));
    // The leading null shows that results are appended, not written over what the vector holds.
    std::vector<Derived*> derived{nullptr};
    h.GetAllRegistrantsOfType(derived);
    EXPECT_EQ(derived, (std::vector<Derived*>{nullptr, &b, &d}));
}

TEST(RegistrationHandler, OwnsUniqueRecords) {
    RegistrationHandler<std::unique_ptr<int>> h;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h.AddRegistrant(std::make_unique<int>(i)), i);
    EXPECT_EQ(*h[8], 8);
    EXPECT_EQ(h.Capacity(), 16u);
}

}  // namespace
}  // namespace world
