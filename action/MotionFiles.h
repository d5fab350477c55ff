#pragma once
// What the muscle and spine data share: their files' header lines and point ids, the lists of
// their registries, and asking a figure to bind its action channels again when data it was
// bound to goes away.
//
// Both begin with the tagged header, "0", the action's frame count and the reference length:
// the diagonal of the model's bounds, at least 1, written "%f". The reference length is read
// and dropped: the action entry's own, the figure's size, is what scales the motion.

#include "base/String.h"
#include "base/Vector3.h"
#include "geometry/Segment.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class DocumentReader;

// The header lines up to the reference length; false when one does not read.
bool ReadMotionFileHeader(DocumentReader& lines, const char* tag);
bool WriteMotionFileHeader(std::FILE* file, const char* tag, std::int16_t version,
                           std::int16_t frames, const Vector3& boundsMin, const Vector3& boundsMax);
// A line of one float.
bool ReadFloatLine(DocumentReader& lines, float* value);
// A line of one point id, which must fit 32 bits.
bool ReadIdLine(DocumentReader& lines, std::int32_t* id);

// The figure of the segment, and its top figure, load their action channels again the next
// time they are shown.
void RequestRebind(Segment* segment);

// ---- the registries' lists ----------------------------------------------------------

// Takes the node out of the list linked through `link`; a node not in it is left alone.
template <class Node> void UnlinkNode(Node** head, Node* node, Node* Node::*link = &Node::next) {
    for (Node** at = head; *at != nullptr; at = &((*at)->*link)) {
        if (*at == node) {
            *at = node->*link;
            return;
        }
    }
}

// A new entry at the end of the list; null when memory runs out.
template <class Entry> Entry* AppendNewEntry(Entry** head) {
    auto* entry = new Entry;
    if (entry == nullptr)
        return nullptr;
    while (*head != nullptr)
        head = &(*head)->next;
    *head = entry;
    return entry;
}

// The entry of the action file, letter case aside; null when none.
template <class Entry> Entry* FindActionEntry(Entry* head, const String& actionFile) {
    for (Entry* entry = head; entry != nullptr; entry = entry->next)
        if (entry->actionFile.Equals(actionFile))
            return entry;
    return nullptr;
}

// The first record of the entry whose model has the segment's model's file name, letter case
// aside; null when none. Never a name that only contains it: arm.seg is not forearm.seg.
template <class Entry> auto FindModelRecord(Entry* entry, const Segment* segment) {
    decltype(entry->segments) found = nullptr;
    if (entry == nullptr)
        return found;
    for (auto* r = entry->segments; r != nullptr; r = r->next)
        if (SameFileName(r->segmentName.FindFileName(), segment->fileName.FindFileName()))
            return r;
    return found;
}

// A new record named after the segment's model; null when memory runs out.
template <class Record> Record* NewModelRecord(const Segment* segment) {
    auto* record = new Record;
    if (record == nullptr)
        return nullptr;
    record->segmentName = segment->fileName;
    if (segment->fileName.CStr() != nullptr && record->segmentName.CStr() == nullptr) {
        delete record;
        return nullptr;
    }
    return record;
}

// Counts how often each model name came before, letter case aside, so that the n-th record
// naming a model pairs with the n-th segment of that model.
class ModelOccurrences {
public:
    int Next(const char* fileName) {
        std::string key = fileName != nullptr ? fileName : "";
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& [name, count] : seen)
            if (name == key)
                return count++;
        seen.emplace_back(std::move(key), 1);
        return 0;
    }

private:
    std::vector<std::pair<std::string, int>> seen;
};
