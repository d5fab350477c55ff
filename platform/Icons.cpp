// Icons and the program's bitmap and string resources.

#include "platform/Icons.h"
#include "platform/CompiledResources.h"
#include "platform/Controls.h"
#include "platform/GdiObjects.h"
#include "platform/HandleTable.h"
#include "platform/NamedResources.h"
#include "platform/Resources.h"

#include "base/StringTable.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <map>

namespace win::detail {

namespace {

struct IconTable {
    HandleTable<HICON, QImage> icons{0x70010};
    // One handle per resource, as the system shares icons.
    std::map<std::string, HICON> loaded;
};

IconTable& Icons() {
    static IconTable table;
    return table;
}

std::optional<QStyle::StandardPixmap> SystemIcon(std::uintptr_t id) {
    switch (id) {
    case 32512:
        return QStyle::SP_TitleBarMenuButton;
    case 32513:
        return QStyle::SP_MessageBoxCritical;
    case 32514:
        return QStyle::SP_MessageBoxQuestion;
    case 32515:
        return QStyle::SP_MessageBoxWarning;
    case 32516:
        return QStyle::SP_MessageBoxInformation;
    default:
        return std::nullopt;
    }
}

} // namespace

QImage IconImage(HICON icon) {
    const QImage* image = Icons().icons.Find(icon);
    return image != nullptr ? *image : QImage();
}

void ForgetAllIcons() {
    Icons().icons.Clear();
    Icons().loaded.clear();
}

} // namespace win::detail

namespace win {

using namespace detail;

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::string key = (instance == nullptr ? "system " : "") + NamedResources<int>::Key(name);
    IconTable& table = Icons();
    if (auto found = table.loaded.find(key); found != table.loaded.end())
        return found->second;
    QImage image;
    if (instance == nullptr) {
        std::optional<QStyle::StandardPixmap> standard =
            IS_INTRESOURCE(name) ? SystemIcon(reinterpret_cast<std::uintptr_t>(name))
                                 : std::nullopt;
        if (!standard)
            return nullptr;
        image = QApplication::style()->standardIcon(*standard).pixmap(32, 32).toImage();
    } else if (const ResourceEntry* entry = FindCompiledResource(ResourceKind::Icon, name)) {
        image = CompiledImage(*entry);
    }
    if (image.isNull())
        return nullptr;
    HICON icon = table.icons.Add(image.convertToFormat(QImage::Format_ARGB32));
    table.loaded.emplace(key, icon);
    return icon;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    DcData* data = FindDc(dc);
    QImage image = IconImage(icon);
    if (data == nullptr || image.isNull())
        return FALSE;
    DrawTarget target = TargetOf(*data);
    if (!target)
        return TRUE;
    QRegion clip;
    for (const QRect& r : target.clip)
        clip += r;
    QPainter painter(target.image);
    painter.setClipRegion(clip);
    painter.drawImage(x, y, image);
    painter.end();
    ShowDrawn(target, QRect(QPoint(x, y), image.size()));
    return TRUE;
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
    const ResourceEntry* entry = FindCompiledResource(ResourceKind::Bitmap, name);
    if (entry == nullptr)
        return nullptr;
    // A face is opaque; anything see-through in its picture shows the button colour.
    QImage picture = CompiledImage(*entry);
    QImage face(picture.size(), QImage::Format_RGB32);
    face.fill(QColor(192, 192, 192));
    QPainter painter(&face);
    painter.drawImage(0, 0, picture);
    painter.end();
    return AddBitmap(face, false);
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    buffer[0] = 0;
    const char* text = id <= 0xFFFF ? FindResString(static_cast<std::uint16_t>(id)) : nullptr;
    if (text == nullptr)
        return 0;
    std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

} // namespace win
