#pragma once
// The muscle and spine files that actions name but that could not be read, remembered per
// action and segment.
//
// Saving the action names such a file again and leaves it alone, so that a save never drops
// data it could not read.

#include "base/Memory.h"
#include "base/String.h"

class Segment;

struct MotionFileReference : PoolRecord {
    MotionFileReference* next = nullptr;
    // The action file's name as the action entry names it; compared without regard to case.
    String actionName;
    // Compared, never followed: the segment may be gone when the registry is cleared.
    const Segment* segment = nullptr;
    // The resolved name of the file.
    String fileName;
};

class MotionFileRegistry {
public:
    MotionFileRegistry() = default;
    MotionFileRegistry(const MotionFileRegistry&) = delete;
    MotionFileRegistry& operator=(const MotionFileRegistry&) = delete;

    // Remembers the existing file for the action and segment, replacing what was remembered;
    // false when there is no such file or out of memory.
    bool Remember(const String& actionName, const Segment* segment, const String& fileName);
    // The remembered file, or null.
    const String* Find(const String& actionName, const Segment* segment) const;
    // Forgets the file of the action and segment, or every file the action's segments named.
    void Forget(const String& actionName, const Segment* segment);
    void ForgetAction(const String& actionName);
    void Clear();

private:
    MotionFileReference* first = nullptr;
};
