#include <gtest/gtest.h>

#include "engine/core/math.hpp"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// Yaw turns forward to the right and pitch tilts it down: the left-handed, y-up convention.
TEST(Math, AxesAreLeftHanded) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
}

// Z is applied first, then X, then Y: a roll then a yaw differs from a yaw then a roll.
TEST(Math, EulerAppliesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(0, 90, 90);
    // Roll takes right to up; the yaw then leaves up alone.
    ExpectNear(q * Vector3::Right(), Vector3::Up());
}

TEST(Math, EulerRoundTripsIntoZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {-10, 0, 0}, {350, 359.5f, 1}, {0, -90, 0}, {45, 180, 270}, {0, 0, 0}};
    for (Vector3 e : cases) {
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        ExpectNear(Quaternion::Euler(back) * Vector3{0.3f, 0.5f, 0.7f},
                   Quaternion::Euler(e) * Vector3{0.3f, 0.5f, 0.7f});
    }
    // A pitch of -10 reads back as 350, never as -10.
    EXPECT_NEAR(Quaternion::Euler(-10, 0, 0).EulerAngles().x, 350.0f, 1e-3f);
    // Straight down folds the roll into the yaw and still reads back whole.
    ExpectNear(Quaternion::Euler(Quaternion::Euler(90, 30, 40).EulerAngles()) * Vector3::Right(),
               Quaternion::Euler(90, 30, 40) * Vector3::Right());
}

TEST(Math, RoundingTakesHalvesToEven) {
    const struct {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}};
    for (auto c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(Math, InterpolationClampsAndZeroVectorsStayZero) {
    EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Normalize(Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Project(Vector3{1, 2, 3}, Vector3::Zero()), Vector3::Zero());
    // Rotations take the shorter way even when the quaternions point apart.
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 30, 0);
    const Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Lerp(a, flipped, 0.5f).EulerAngles().y, 20.0f, 1e-3f);
}

TEST(Math, VectorSlerpTurnsAlongTheArcAndBlendsTheLength) {
    EXPECT_EQ(Slerp(Vector3::Up(), Vector3{0.6f, 0.8f, 0}, 0), Vector3::Up()) << "no lean gives up exactly";
    ExpectNear(Slerp(Vector3::Up(), Vector3::Right(), 0.5f), {0.70711f, 0.70711f, 0});
    ExpectNear(Slerp(Vector3::Up() * 2, Vector3::Right() * 4, 1.0f / 3), Vector3{0.5f, 0.86603f, 0} * (2 + 2.0f / 3));
    const Vector3 across = Slerp(Vector3::Up(), Vector3::Down(), 0.5f);
    EXPECT_NEAR(across.Length(), 1, 1e-4f);
    EXPECT_NEAR(across.y, 0, 1e-4f) << "half way round a half turn";
    ExpectNear(Slerp(Vector3::Zero(), Vector3::Right(), 0.25f), {0.25f, 0, 0});
}

TEST(Math, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

TEST(Math, DeltaAngleIsShortestSigned) {
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
}
