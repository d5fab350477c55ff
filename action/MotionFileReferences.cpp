/*
 * Keeps a linked list of file names, each under an action name and a segment pointer taken
 * together. Remember replaces the name under a known pair or appends a record, so a pair occurs
 * once at most and Find and Forget can stop at the first match.
 */
#include "action/MotionFileReferences.h"

#include "base/Files.h"

bool MotionFileRegistry::Remember(const String& actionName, const Segment* segment,
                                  const String& fileName) {
    // A refused file leaves whatever was remembered before in place.
    if (fileName.CStr() == nullptr || !FileExists(fileName.CStr()))
        return false;
    // After a search without a match, link is the null link at the end, where the new record is
    // attached without a second walk.
    MotionFileReference** link = &first;
    for (; *link != nullptr; link = &(*link)->next) {
        MotionFileReference* r = *link;
        if (r->segment == segment && r->actionName.Equals(actionName)) {
            r->fileName = fileName;
            return r->fileName.CStr() != nullptr;
        }
    }
    auto* record = new MotionFileReference;
    if (record == nullptr)
        return false;
    record->actionName = actionName;
    record->segment = segment;
    record->fileName = fileName;
    // Checked before linking, so a record with a missing name never enters the list.
    if (record->actionName.CStr() == nullptr || record->fileName.CStr() == nullptr) {
        delete record;
        return false;
    }
    *link = record;
    return true;
}

const String* MotionFileRegistry::Find(const String& actionName, const Segment* segment) const {
    // The result points into the record: it ends when the record is forgotten or cleared, and a
    // later Remember changes its text.
    for (const MotionFileReference* r = first; r != nullptr; r = r->next)
        if (r->segment == segment && r->actionName.Equals(actionName))
            return &r->fileName;
    return nullptr;
}

void MotionFileRegistry::Forget(const String& actionName, const Segment* segment) {
    for (MotionFileReference** link = &first; *link != nullptr; link = &(*link)->next) {
        MotionFileReference* r = *link;
        if (r->segment == segment && r->actionName.Equals(actionName)) {
            *link = r->next;
            delete r;
            return;
        }
    }
}

void MotionFileRegistry::ForgetAction(const String& actionName) {
    for (MotionFileReference** link = &first; *link != nullptr;) {
        MotionFileReference* r = *link;
        if (r->actionName.Equals(actionName)) {
            *link = r->next;
            delete r;
        } else {
            // Moves on only past a record that stays; after a removal, link already leads to the
            // following one.
            link = &r->next;
        }
    }
}

void MotionFileRegistry::Clear() {
    while (first != nullptr) {
        MotionFileReference* r = first;
        first = r->next;
        delete r;
    }
}
