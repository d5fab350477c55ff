#pragma once
// Finding a segment's skin: the end points of its model that touch end points of its
// parent's model, paired so that the skin can join them.

class Segment;
struct SkinPair;

// Points closer than this are taken to touch.
inline constexpr float kSkinReach = 3.0f;

// For every point of the parent's model the nearest point of the segment's within the reach
// (a later one at the same distance winning), unless both points have a point after them or
// both have one before: only the open ends of splines pair. The display copies must hold
// the posed points. A new list in the parent's point order; null when nothing pairs or
// memory runs out.
SkinPair* FindSkinPairs(Segment* parent, Segment* segment);
