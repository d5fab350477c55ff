#pragma once
// Control tables written as rows: the document windows' panels list their controls this way
// and turn them into the ControlSpec chain from which a window makes its controls.

#include "app/DrawButton.h"
#include "app/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One control; a null class is a draw button.
struct ControlRow {
    const char* className;
    std::uint16_t id;
    std::uint16_t bitmap;
    std::int16_t x, y, width, height;
    const char* text;
    std::uint32_t style;
};

template <std::size_t N>
ControlSpec* BuildControlTable(const ControlRow (&rows)[N], ControlSpec (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        const ControlRow& r = rows[i];
        ControlSpec& c = table[i];
        c = ControlSpec{};
        c.next = i + 1 < N ? &table[i + 1] : nullptr;
        c.className = r.className != nullptr ? r.className : DrawButtonClassName();
        c.id = r.id;
        c.bitmapOrValue = r.bitmap;
        c.x = r.x;
        c.y = r.y;
        c.width = r.width;
        c.height = r.height;
        std::strncpy(c.text, r.text, sizeof c.text - 1);
        c.style = r.style;
    }
    return &table[0];
}

// The tables live as long as the program: every window of the kind shares them, and the
// drawn buttons keep their state in them.
template <std::size_t N>
ControlSpec* SharedControlTable(const ControlRow (&rows)[N], ControlSpec (&table)[N], bool& built) {
    if (!built) {
        BuildControlTable(rows, table);
        built = true;
    }
    // The class name carries the instance, which a new start of the program may change.
    DrawButtonClassName();
    return &table[0];
}
