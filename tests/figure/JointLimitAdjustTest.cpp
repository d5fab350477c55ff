// The joint-limit drags and typed limits of the Constraints window, without a window.

#include "figure/JointLimitAdjust.h"
#include "geometry/Segment.h"

#include <gtest/gtest.h>

namespace {

struct Limits {
    float latitudeMin, latitudeMax, longitudeMin, longitudeMax;
};

// A segment at latitude 20, longitude 40, roll 5 with the limits.
void Prepare(Segment& s, const Limits& limits) {
    s.latitudeMin = limits.latitudeMin;
    s.latitudeMax = limits.latitudeMax;
    s.longitudeMin = limits.longitudeMin;
    s.longitudeMax = limits.longitudeMax;
    s.rotation = Vector3{20.0f, 40.0f, 5.0f};
}

struct DragCase {
    const char* name;
    Limits start;
    std::int16_t mode;
    int pixels;
    // The dragged limit and the angle the segment is shown at.
    float limit;
    float latitude;
    float longitude;
};

TEST(JointLimitAdjustTest, ADragMovesOneLimitWithinItsRangeAndShowsTheSegmentAtIt) {
    const DragCase cases[] = {
        {"min latitude, full turn of longitude: not below 0",
         {10, 90, 0, 360},
         kModeMinLatitude,
         -100,
         0,
         0,
         40},
        {"min latitude, longitude range 90: down to -180",
         {10, 90, 0, 90},
         kModeMinLatitude,
         -500,
         -180,
         -180,
         40},
        {"min latitude stops at the maximum", {10, 90, 0, 360}, kModeMinLatitude, 400, 90, 90, 40},
        {"max latitude up to 180", {10, 90, 0, 360}, kModeMaxLatitude, 400, 180, 180, 40},
        {"max latitude stops at the minimum", {10, 90, 0, 360}, kModeMaxLatitude, -400, 10, 10, 40},
        {"max latitude never negative", {-90, 30, 0, 90}, kModeMaxLatitude, -100, 0, 0, 40},
        {"min longitude down to -360",
         {0, 180, -300, 300},
         kModeMinLongitude,
         -400,
         -360,
         20,
         -360},
        {"min longitude stops at the maximum",
         {0, 180, 0, 100},
         kModeMinLongitude,
         400,
         100,
         20,
         100},
        {"max longitude up to 360", {0, 180, 0, 300}, kModeMaxLongitude, 400, 360, 20, 360},
        {"max longitude dragged below the minimum stops there",
         {0, 180, 30, 100},
         kModeMaxLongitude,
         -400,
         30,
         20,
         30},
        {"half a degree a pixel", {0, 180, 0, 100}, kModeMaxLongitude, 21, 110.5f, 20, 110.5f},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Segment s;
        Prepare(s, c.start);
        JointLimitDrag drag = BeginJointLimitDrag(s, 100);
        DragJointLimit(drag, s, c.mode, static_cast<std::int16_t>(100 + c.pixels / 2));
        DragJointLimit(drag, s, c.mode, static_cast<std::int16_t>(100 + c.pixels));
        const float limits[] = {s.latitudeMin, s.latitudeMax, s.longitudeMin, s.longitudeMax};
        const float starts[] = {c.start.latitudeMin, c.start.latitudeMax, c.start.longitudeMin,
                                c.start.longitudeMax};
        const int dragged = c.mode - kModeMinLatitude;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(limits[i], i == dragged ? c.limit : starts[i]) << "limit " << i;
        EXPECT_FLOAT_EQ(s.rotation.x, c.latitude);
        EXPECT_FLOAT_EQ(s.rotation.y, c.longitude);
    }
}

TEST(JointLimitAdjustTest, TheReleaseBringsTheStartAnglesIntoTheNewLimits) {
    Segment s;
    Prepare(s, {0, 180, 0, 360});
    JointLimitDrag drag = BeginJointLimitDrag(s, 0);
    DragJointLimit(drag, s, kModeMinLatitude, 60); // minimum latitude 30
    EndJointLimitDrag(drag, s);
    EXPECT_FLOAT_EQ(s.latitudeMin, 30.0f);
    EXPECT_FLOAT_EQ(s.rotation.x, 30.0f) << "20 lay below the new minimum";
    EXPECT_FLOAT_EQ(s.rotation.y, 40.0f);
    EXPECT_FLOAT_EQ(s.rotation.z, 5.0f);

    drag = BeginJointLimitDrag(s, 0);
    DragJointLimit(drag, s, kModeMaxLongitude, -680); // maximum longitude 20
    EndJointLimitDrag(drag, s);
    EXPECT_FLOAT_EQ(s.longitudeMax, 20.0f);
    EXPECT_FLOAT_EQ(s.rotation.y, 20.0f) << "40 lay above the new maximum";
    EXPECT_FLOAT_EQ(s.rotation.x, 30.0f);
}

struct TypedCase {
    const char* name;
    Limits start;
    JointLimitField field;
    float typed;
    float limit;
    bool moved;
    float latitude;
    float longitude;
};

TEST(JointLimitAdjustTest, ATypedLimitIsHeldInItsRangeAndWidensTheAngleOntoIt) {
    const TypedCase cases[] = {
        {"min longitude above the angle moves it",
         {0, 180, 0, 360},
         JointLimitField::kLongitudeMin,
         50,
         50,
         true,
         20,
         50},
        {"min longitude at most -360",
         {0, 180, 0, 360},
         JointLimitField::kLongitudeMin,
         -500,
         -360,
         false,
         20,
         40},
        {"max longitude below the angle moves it",
         {0, 180, 0, 360},
         JointLimitField::kLongitudeMax,
         30,
         30,
         true,
         20,
         30},
        {"max longitude at most 360",
         {0, 180, 0, 90},
         JointLimitField::kLongitudeMax,
         400,
         360,
         false,
         20,
         40},
        {"min latitude above the angle moves it",
         {0, 180, 0, 360},
         JointLimitField::kLatitudeMin,
         25,
         25,
         true,
         25,
         40},
        {"min latitude not below 0 for a range of 180",
         {0, 180, 0, 180},
         JointLimitField::kLatitudeMin,
         -90,
         0,
         false,
         20,
         40},
        {"min latitude down to -180 for a narrower range",
         {0, 180, 0, 179},
         JointLimitField::kLatitudeMin,
         -200,
         -180,
         false,
         20,
         40},
        {"max latitude below the angle moves it",
         {0, 180, 0, 360},
         JointLimitField::kLatitudeMax,
         10,
         10,
         true,
         10,
         40},
        {"max latitude at most 180",
         {0, 90, 0, 360},
         JointLimitField::kLatitudeMax,
         300,
         180,
         false,
         20,
         40},
        {"a minimum above its maximum is taken as typed",
         {0, 30, 0, 360},
         JointLimitField::kLatitudeMin,
         60,
         60,
         true,
         60,
         40},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Segment s;
        Prepare(s, c.start);
        EXPECT_EQ(TypeJointLimit(s, c.field, c.typed), c.moved);
        const float limits[] = {s.latitudeMin, s.latitudeMax, s.longitudeMin, s.longitudeMax};
        EXPECT_FLOAT_EQ(limits[static_cast<int>(c.field)], c.limit);
        EXPECT_FLOAT_EQ(s.rotation.x, c.latitude);
        EXPECT_FLOAT_EQ(s.rotation.y, c.longitude);
    }
}

} // namespace
