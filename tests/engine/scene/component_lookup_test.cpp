#include <gtest/gtest.h>

#include "engine/scene/engine.hpp"

using namespace engine;

namespace {

// Classes whose second base does not start where the component does: a look-up must still hand out the part asked
// for, the first time a pair of classes is seen and every time after.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 0;
};
class Plain : public Component {};
class Shape : public Component {
public:
    int corners = 0;
};
class Square final : public Shape, public Tagged {
public:
    Square() {
        corners = 4;
        tag = 40;
    }
};
class Triangle final : public Shape, public Tagged {
public:
    Triangle() {
        corners = 3;
        tag = 30;
    }
};

TEST(ComponentLookup, BasesAndSecondBasesAreFoundAtTheirOwnAddressEveryTime) {
    Engine engine;
    SceneObject& a = engine.CreateObject("A");
    a.AddComponent<Plain>();
    Square& square = a.AddComponent<Square>();
    SceneObject& b = engine.CreateObject("B");
    Triangle& triangle = b.AddComponent<Triangle>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a.GetComponent<Shape>(), static_cast<Shape*>(&square)) << round;
        EXPECT_EQ(a.GetComponent<Tagged>(), static_cast<Tagged*>(&square)) << round;
        EXPECT_EQ(a.GetComponent<Tagged>()->tag, 40) << round;
        EXPECT_EQ(b.GetComponent<Tagged>()->tag, 30) << round;
        EXPECT_EQ(b.GetComponent<Shape>()->corners, 3) << round;
        EXPECT_EQ(b.GetComponent<Square>(), nullptr) << round;
        EXPECT_EQ(a.GetComponents<Component>().size(), 2u) << round;
    }
    EXPECT_EQ(engine.FindObjectOfType<Triangle>(), &triangle);
    EXPECT_EQ(engine.FindObjectsOfType<Tagged>().size(), 2u);
    // A class seen after its look-ups were worked out for others is worked out for itself.
    SceneObject& c = engine.CreateObject("C");
    c.AddComponent<Plain>();
    EXPECT_EQ(c.GetComponent<Tagged>(), nullptr);
    EXPECT_NE(c.GetComponent<Component>(), nullptr);
}

}  // namespace
