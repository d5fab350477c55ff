#pragma once
// The resources of the window layer that the resource compiler makes from the resource
// script: menus, accelerators, dialog templates, and cursors, icons and bitmaps as the PNG
// files they were drawn in. Texts are Windows-1252.

#include <cstddef>
#include <cstdint>

// One item of a menu: a popup's items follow it; the last item of a menu or popup has the
// end flag (0x80).
struct ResourceMenuItem {
    std::uint16_t flags;
    std::uint16_t id;
    const char* text;
};

struct ResourceAccelerator {
    std::uint8_t flags;
    std::uint16_t key;
    std::uint16_t command;
};

// Placement in dialog units, from the top-left corner of the dialog's client area.
struct ResourceControl {
    const char* className;
    std::uint16_t id;
    const char* text;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    std::uint32_t style;
};

struct ResourceDialog {
    const char* caption;
    std::uint32_t style;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    const ResourceControl* controls;
    std::size_t controlCount;
};

// The hot spot is for cursors.
struct ResourceImage {
    const unsigned char* png;
    std::size_t size;
    std::int16_t hotX;
    std::int16_t hotY;
};

enum class ResourceKind : std::uint8_t { Menu, Accelerators, Dialog, Cursor, Icon, Bitmap };

// A resource is named by text, or by number when `name` is null.
struct ResourceEntry {
    ResourceKind kind;
    const char* name;
    std::uint16_t id;
    const void* data;
    std::size_t count;
};

extern const ResourceEntry kPlatformResources[];
extern const std::size_t kPlatformResourceCount;
