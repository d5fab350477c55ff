#pragma once
// The muscle and spine files that actions name, remembered per action and segment.
//
// Muscle and spine data are not read yet. Until they are, reading an action remembers the
// file each segment's entry names, and saving the action writes that file back beside the
// segment's model, so that a save never drops a reference.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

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
    // Writes the remembered file as the target, unless it is the target already. False when
    // the copy failed.
    bool WriteBack(const String& actionName, const Segment* segment, const String& target) const;
    // Forgets what the action's segments named.
    void ForgetAction(const String& actionName);
    void Clear();

private:
    MotionFileReference* first = nullptr;
};
