#pragma once
// One action placed in a figure's action script: which action file plays, which part of it,
// how long it takes in the scene, the waits around it, and the frame its segments were last
// posed at.
//
// A script is a list of rows. Each row is a chain of entries linked by next; the first entry
// of a row links the first entry of the next row and keeps the entry of its row that held the
// frame at the last pose. The first row is the figure's main motion, every further row an
// overload played on top of it.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

// ActionEntry::flags.
inline constexpr std::uint16_t kActionOverlap = 0x1;
// Its channels are loaded for posing.
inline constexpr std::uint16_t kActionInUse = 0x2;
inline constexpr std::uint16_t kActionTween = 0x4;
inline constexpr std::uint16_t kActionUseStride = 0x8;
// The action has changes to save: its channels, its stride.
inline constexpr std::uint16_t kActionChanged = 0x10;
inline constexpr std::uint16_t kActionStrideChanged = 0x20;
inline constexpr std::uint16_t kActionEntryChanged = kActionChanged | kActionStrideChanged;
inline constexpr std::uint16_t kActionLoaded = 0x80;

// The file name of a tween.
inline constexpr const char* kTweenName = " -TWEEN-";

struct ActionEntry : PoolRecord {
    // The next entry of the same row.
    ActionEntry* next = nullptr;
    // On the first entry of a row: the first entry of the next row, and the entry of this
    // row that held the frame at the last pose.
    ActionEntry* nextRow = nullptr;
    ActionEntry* current = nullptr;
    // The full path of the action file, or kTweenName.
    String actionFile;
    // Frames to wait on Start before the action begins.
    std::int16_t wait = 0;
    // The first and last action frame played.
    std::int16_t start = 0;
    std::int16_t end = 0;
    // The frames the action takes in the scene, and the frames End is held after it.
    std::int16_t length = 0;
    std::int16_t hold = 0;
    // The frame count of the action file.
    std::int16_t actionFrames = 0;
    // Stored with the stride data of the action file: the frames at which the stride was
    // marked to start and to end.
    std::int16_t strideValues[2] = {};
    std::uint16_t flags = 0;
    // The distance the figure covers in one cycle, at the reference size; 0 for none.
    float strideLength = 0.0f;
    // The time within the entry at the last pose, then the action frame made of it: the frame
    // a segment bound to the entry is evaluated at.
    float localTime = 0.0f;
    // The figure size the action was made for, which scales evaluated translations; 0 for
    // none.
    float referenceSize = 0.0f;
    // The stride's start and end marks, three floats each.
    float strideMarks[6] = {};

    bool IsTween() const { return (flags & kActionTween) != 0; }
    // Wait + Length + Hold.
    int Span() const { return wait + length + hold; }
};
