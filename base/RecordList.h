#pragma once
// Walks of the program's singly linked record lists, each linked through `next`.

#include <cstdint>

// The record `index` steps after the head; null past the end or for a negative index.
template <class Record> Record* RecordAt(Record* head, int index) {
    if (index < 0)
        return nullptr;
    Record* r = head;
    for (; r != nullptr && index > 0; --index)
        r = r->next;
    return r;
}

// The steps from the head to the record; -1 when it is not in the list.
template <class Record> int RecordIndex(const Record* head, const Record* record) {
    int index = 0;
    for (const Record* r = head; r != nullptr; r = r->next, ++index) {
        if (r == record)
            return index;
    }
    return -1;
}

template <class Record> int RecordCount(const Record* head) {
    int count = 0;
    for (const Record* r = head; r != nullptr; r = r->next)
        ++count;
    return count;
}

// Takes the record out of the list; false, with the list unchanged, when it is not in it.
template <class Record> bool UnlinkRecord(Record** head, const Record* record) {
    for (Record** link = head; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = (*link)->next;
            return true;
        }
    }
    return false;
}
