/*
 * Turns horizontal mouse motion or a typed number into a change of one of a segment's four joint
 * limits, keeping the bone's angles in step. A drag begins by copying the limits and rotation into
 * a JointLimitDrag, each move recomputes one limit from that copy, and the end needs the same
 * record to restore the starting pose within the new limits. Typed limits need no record and act
 * on the segment directly.
 */
#include "figure/JointLimitAdjust.h"

#include "geometry/Segment.h"

#include <algorithm>

namespace {

constexpr float kDegreesPerPixel = 0.5f;
constexpr float kFullTurn = 360.0f;
constexpr float kHalfTurn = 180.0f;

// The lowest minimum latitude the longitude range allows.
float LowestLatitude(float longitudeMin, float longitudeMax) {
    // The comparison is strict: longitudes -90 to 89 span 179 and allow -180, while -90 to 90 span
    // exactly 180 and give 0.
    return longitudeMax - longitudeMin < kHalfTurn ? -kHalfTurn : 0.0f;
}

// Above the maximum becomes the maximum, else below the minimum the minimum.
float IntoLimits(float angle, float min, float max) {
    // The maximum is tested first, so it wins when typed limits have crossed: angle 30 with
    // minimum 50 and maximum 20 gives 20. std::clamp would be undefined for such a pair.
    if (angle > max)
        return max;
    if (angle < min)
        return min;
    return angle;
}

} // namespace

JointLimitDrag BeginJointLimitDrag(const Segment& segment, std::int16_t mouseX) {
    JointLimitDrag drag;
    drag.x0 = mouseX;
    drag.latitudeMin = segment.latitudeMin;
    drag.latitudeMax = segment.latitudeMax;
    drag.longitudeMin = segment.longitudeMin;
    drag.longitudeMax = segment.longitudeMax;
    drag.rotation = segment.rotation;
    drag.shownLatitude = segment.rotation.x;
    drag.shownLongitude = segment.rotation.y;
    return drag;
}

void DragJointLimit(JointLimitDrag& drag, Segment& segment, std::int16_t mode,
                    std::int16_t mouseX) {
    // Measured from the drag's start, not the previous move, so motion beyond a bound does not
    // accumulate: 40 pixels left is always -20 degrees from the starting limit.
    const float d = static_cast<float>(mouseX - drag.x0) * kDegreesPerPixel;
    float& latitude = drag.shownLatitude;
    float& longitude = drag.shownLongitude;
    switch (mode) {
    case kModeMinLatitude:
        latitude =
            std::max(drag.latitudeMin + d, LowestLatitude(drag.longitudeMin, drag.longitudeMax));
        // Applied after the floor, so the maximum has the last word if the two disagree.
        latitude = std::min(latitude, drag.latitudeMax);
        segment.latitudeMin = latitude;
        break;
    case kModeMaxLatitude:
        latitude = std::max(std::min(drag.latitudeMax + d, kHalfTurn), 0.0f);
        latitude = std::max(latitude, drag.latitudeMin);
        segment.latitudeMax = latitude;
        break;
    case kModeMinLongitude:
        longitude = std::min(std::max(drag.longitudeMin + d, -kFullTurn), drag.longitudeMax);
        segment.longitudeMin = longitude;
        break;
    case kModeMaxLongitude:
        longitude = std::max(std::min(drag.longitudeMax + d, kFullTurn), drag.longitudeMin);
        segment.longitudeMax = longitude;
        break;
    default:
        return;
    }
    // Both angles are written, so the one not being dragged keeps its last shown value; the roll
    // is untouched.
    segment.rotation.x = latitude;
    segment.rotation.y = longitude;
}

void EndJointLimitDrag(const JointLimitDrag& drag, Segment& segment) {
    segment.rotation.x = IntoLimits(drag.rotation.x, segment.latitudeMin, segment.latitudeMax);
    segment.rotation.y = IntoLimits(drag.rotation.y, segment.longitudeMin, segment.longitudeMax);
    segment.rotation.z = drag.rotation.z;
}

bool TypeJointLimit(Segment& segment, JointLimitField field, float value) {
    float& latitude = segment.rotation.x;
    float& longitude = segment.rotation.y;
    switch (field) {
    case JointLimitField::kLongitudeMin:
        segment.longitudeMin = std::max(value, -kFullTurn);
        // Only the limit just typed is tested against the angle; an angle already equal to it
        // counts as unchanged.
        if (segment.longitudeMin > longitude) {
            longitude = segment.longitudeMin;
            return true;
        }
        return false;
    case JointLimitField::kLongitudeMax:
        segment.longitudeMax = std::min(value, kFullTurn);
        if (segment.longitudeMax < longitude) {
            longitude = segment.longitudeMax;
            return true;
        }
        return false;
    case JointLimitField::kLatitudeMin:
        segment.latitudeMin =
            std::max(value, LowestLatitude(segment.longitudeMin, segment.longitudeMax));
        if (latitude < segment.latitudeMin) {
            latitude = segment.latitudeMin;
            return true;
        }
        return false;
    case JointLimitField::kLatitudeMax:
        segment.latitudeMax = std::min(value, kHalfTurn);
        if (latitude > segment.latitudeMax) {
            latitude = segment.latitudeMax;
            return true;
        }
        return false;
    }
    return false;
}
