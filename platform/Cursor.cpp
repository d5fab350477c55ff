/*
 * Turns cursor names into shared handles on Qt cursors and puts the current one on the widget
 * under the mouse. LoadCursor goes to either the system or the program lookup, and both remember
 * the handle they made, so a name gives the same handle until ForgetAllCursors. Pixels have to be
 * registered with AddCursorResource before their name is first loaded, since a remembered handle
 * is answered without looking at the images again. SetCursor records the handle and shows it, and
 * everything shares the one table behind Cursors().
 */
#include "platform/Cursor.h"

#include "platform/CompiledResources.h"
#include "platform/HandleTable.h"
#include "platform/Layer.h"
#include "platform/MessageQueue.h"
#include "platform/NamedResources.h"
#include "platform/Resources.h"
#include "platform/Window.h"
#include "platform/WindowRecord.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <optional>
#include <unordered_map>
#include <vector>

namespace win::detail {

namespace {

struct CursorImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int hotX = 0;
    int hotY = 0;
};

// `system` and `loaded` hold handles into `cursors`, so the three have to be emptied together.
// `images` holds only registered pixels and does not depend on them.
struct CursorTable {
    HandleTable<HCURSOR, QCursor> cursors{0x40010};
    std::unordered_map<WORD, HCURSOR> system;
    NamedResources<CursorImage> images;
    NamedResources<HCURSOR> loaded;
    HCURSOR current = nullptr;
};

CursorTable& Cursors() {
    static CursorTable table;
    return table;
}

HCURSOR Add(const QCursor& cursor) {
    return Cursors().cursors.Add(cursor);
}

// Leaves *shape unwritten when it answers false.
bool ShapeOfSystemCursor(WORD id, Qt::CursorShape* shape) {
    switch (id) {
    case 32512:
        *shape = Qt::ArrowCursor;
        return true;
    case 32513:
        *shape = Qt::IBeamCursor;
        return true;
    case 32514:
        *shape = Qt::WaitCursor;
        return true;
    case 32515:
        *shape = Qt::CrossCursor;
        return true;
    case 32646:
        *shape = Qt::SizeAllCursor;
        return true;
    default:
        return false;
    }
}

// A cursor of the resources, drawn in the program's style.
std::optional<QCursor> CompiledCursor(LPCSTR name) {
    const ResourceEntry* entry = FindCompiledResource(ResourceKind::Cursor, name);
    if (entry == nullptr)
        return std::nullopt;
    const auto* image = static_cast<const ResourceImage*>(entry->data);
    return QCursor(QPixmap::fromImage(CompiledImage(*entry)), image->hotX, image->hotY);
}

// The resources may draw a system cursor too, such as the busy cursor; the rest are Qt's.
HCURSOR LoadSystemCursor(WORD id) {
    CursorTable& table = Cursors();
    if (auto found = table.system.find(id); found != table.system.end())
        return found->second;
    std::optional<QCursor> cursor = CompiledCursor(MAKEINTRESOURCE(id));
    Qt::CursorShape shape;
    // The order of the tests matters: `shape` has no value until ShapeOfSystemCursor has answered
    // true.
    if (!cursor && ShapeOfSystemCursor(id, &shape))
        cursor = QCursor(shape);
    if (!cursor)
        return nullptr;
    HCURSOR handle = Add(*cursor);
    table.system.emplace(id, handle);
    return handle;
}

HCURSOR LoadProgramCursor(LPCSTR name) {
    CursorTable& table = Cursors();
    if (const HCURSOR* loaded = table.loaded.Find(name))
        return *loaded;
    std::optional<QCursor> cursor;
    if (const CursorImage* image = table.images.Find(name)) {
        // The QImage only wraps the vector's pixels, with rows of width * 4 bytes (128 for a
        // cursor 32 wide). copy() gives the picture its own, so it does not lean on the table's
        // entry.
        QImage picture(reinterpret_cast<const uchar*>(image->pixels.data()), image->width,
                       image->height, image->width * 4, QImage::Format_ARGB32);
        cursor = QCursor(QPixmap::fromImage(picture.copy()), image->hotX, image->hotY);
    } else {
        cursor = CompiledCursor(name);
    }
    if (!cursor)
        return nullptr;
    HCURSOR handle = Add(*cursor);
    table.loaded.Add(name, handle);
    return handle;
}

// The shape shows over the window under the mouse, or the one that has captured it.
void Show(HCURSOR cursor) {
    // A window that has captured the mouse wins even when the mouse is over another one.
    HWND window = GetCapture() != nullptr ? GetCapture() : WindowUnderMouse();
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || record->client == nullptr)
        return;
    // A null or unknown handle finds nothing and becomes the blank cursor, which is how
    // SetCursor(0) hides the pointer.
    const QCursor* found = Cursors().cursors.Find(cursor);
    QCursor shape = found != nullptr ? *found : QCursor(Qt::BlankCursor);
    record->client->setCursor(shape);
    if (record->content != nullptr)
        record->content->setCursor(shape);
}

} // namespace

// The registered images stay, so program cursors can be loaded again afterwards under new handles.
void ForgetAllCursors() {
    CursorTable& table = Cursors();
    table.cursors.Clear();
    table.system.clear();
    table.loaded = {};
    table.current = nullptr;
}

} // namespace win::detail

namespace win {

using namespace detail;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    if (instance == nullptr) {
        // A real string pointer cut down to a WORD would be a meaningless number, so only integer
        // names go on.
        if (!IS_INTRESOURCE(name))
            return nullptr;
        return LoadSystemCursor(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)));
    }
    return LoadProgramCursor(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorTable& table = Cursors();
    HCURSOR previous = table.current;
    table.current = cursor;
    Show(cursor);
    return previous;
}

HCURSOR GetCursor() {
    return Cursors().current;
}

// Destroys nothing, because later loads of the same name answer the same handle; the result only
// says whether the handle is known.
BOOL DestroyCursor(HCURSOR cursor) {
    return Cursors().cursors.Find(cursor) != nullptr ? TRUE : FALSE;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr)
        return FALSE;
    *point = MousePosition();
    return TRUE;
}

void AddCursorResource(LPCSTR name, int width, int height, const std::uint32_t* pixels, int hotX,
                       int hotY) {
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return;
    CursorImage image;
    image.width = width;
    image.height = height;
    // Copies width * height pixels, so the caller's array may go afterwards. The cast comes first
    // so that the product is not computed in int.
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    image.hotX = hotX;
    image.hotY = hotY;
    Cursors().images.Add(name, std::move(image));
}

} // namespace win
