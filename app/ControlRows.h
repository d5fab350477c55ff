#pragma once
// A panel's controls as a table of rows in the order the panel makes them, and the linked
// ControlSpec list a panel is made from. The list keeps each drawn button's state from one
// making of the panel to the next.

#include "app/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum class ControlKind : std::uint8_t {
    kButton, // a draw button showing the bitmap
    kEdit,
    kDropDown,
    kStatic,
    kFrame, // a group box
    // A system button of the style's kind: push, check box, radio button, owner-drawn.
    kSystemButton,
    kScrollBar,
};

struct ControlRow {
    std::uint16_t id;
    ControlKind kind;
    std::uint16_t bitmap;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    const char* text;
    std::uint32_t style;
};

// The system class of a kind; the draw buttons' carries the program's instance.
const char* ControlClassOf(ControlKind kind);

// The rows as a linked ControlSpec list. The class name of the draw buttons holds the
// instance, so every list is made again each time; only the buttons' state stays.
template <std::size_t N>
ControlSpec* LinkControlRows(const ControlRow (&rows)[N], ControlSpec (&specs)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        const ControlRow& row = rows[i];
        ControlSpec& spec = specs[i];
        const std::uint16_t state = spec.flags;
        spec = ControlSpec{i + 1 < N ? &specs[i + 1] : nullptr,
                           ControlClassOf(row.kind),
                           row.id,
                           row.bitmap,
                           state,
                           row.x,
                           row.y,
                           row.width,
                           row.height,
                           {},
                           row.style};
        std::snprintf(spec.text, sizeof spec.text, "%s", row.text);
    }
    return &specs[0];
}
