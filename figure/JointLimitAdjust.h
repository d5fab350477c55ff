#pragma once
// Adjusting a segment's joint limits by hand: the four drags of the Constraints window's mode
// buttons, each moving one limit by half a degree a pixel of horizontal motion while the
// segment is shown turned to it, and the limits typed into its fields.
//
// The drags keep every limit within its range and each minimum at most its maximum; typed
// limits are not checked against each other, only against the range, and move the angle
// onto the limit when it lies outside it.

#include "base/Vector3.h"

#include <cstdint>

class Segment;

// The mouse modes of the four drags.
inline constexpr std::int16_t kModeMinLatitude = 27;
inline constexpr std::int16_t kModeMaxLatitude = 28;
inline constexpr std::int16_t kModeMinLongitude = 29;
inline constexpr std::int16_t kModeMaxLongitude = 30;

inline bool IsJointLimitMode(std::int16_t mode) {
    return mode >= kModeMinLatitude && mode <= kModeMaxLongitude;
}

// What a drag started from.
struct JointLimitDrag {
    std::int16_t x0 = 0;
    float latitudeMin = 0.0f;
    float latitudeMax = 0.0f;
    float longitudeMin = 0.0f;
    float longitudeMax = 0.0f;
    // The bone angles as the segment keeps them: latitude, longitude, roll.
    Vector3 rotation;
    // The angles the segment is shown at while the drag lasts.
    float shownLatitude = 0.0f;
    float shownLongitude = 0.0f;
};

JointLimitDrag BeginJointLimitDrag(const Segment& segment, std::int16_t mouseX);
// Moves the mode's limit for the mouse and turns the segment to it. The minimum latitude
// reaches down to -180 while the longitude range is below 180 and to 0 otherwise (a bone
// that may turn all round needs no negative latitude); the maximum latitude stays in 0 to
// 180, the longitudes in -360 to 360; no limit passes the other one of its pair.
void DragJointLimit(JointLimitDrag& drag, Segment& segment, std::int16_t mode, std::int16_t mouseX);
// The angles the drag started from, brought into the new limits; the roll as it was.
void EndJointLimitDrag(const JointLimitDrag& drag, Segment& segment);

// The limit fields of the Constraints window.
enum class JointLimitField { kLatitudeMin, kLatitudeMax, kLongitudeMin, kLongitudeMax };
// The typed limit, held in its range (the minimum latitude as a drag holds it); true when
// the angle lay outside it and became the limit.
bool TypeJointLimit(Segment& segment, JointLimitField field, float value);
