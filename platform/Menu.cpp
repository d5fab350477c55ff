/*
 * Keeps menus as plain records in a handle table and mirrors them into Qt widgets for the windows
 * that show them. The records are the source and the Qt objects are disposable copies:
 * RebuildMenuBar copies the top level of a window's menu, while popups are refilled from their
 * record at each opening. A change to a top-level item therefore needs a rebuild, through
 * DrawMenuBar or SetMenu, before it shows. Choices in Qt travel back as posted WM_COMMAND messages
 * and highlights as WM_MENUSELECT. Menu handles, registered templates and the last input device
 * share one static table.
 */
#include "platform/Menu.h"

#include "platform/CompiledResources.h"
#include "platform/HandleTable.h"
#include "platform/HostWidgets.h"
#include "platform/Layer.h"
#include "platform/MenuBar.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/NamedResources.h"
#include "platform/Placement.h"
#include "platform/ProgramText.h"
#include "platform/Resources.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstring>

namespace win::detail {

namespace {

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
// The failure result of the state and id functions. All bits are set, so it differs from any
// masked state, including 0 for a plain enabled item.
constexpr DWORD kNoItem = 0xFFFFFFFF;
// Marks the popups the layer made, which it deletes when it fills their parent anew.
const char* const kMenuProperty = "zentorMenu";

// Flags hold both the kind of item and its state. A popup item has a popup handle and id 0; any
// other item has a null popup. Destroying the menu also destroys the popups its items name.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU popup = nullptr;
    std::string text;
    // Appended by the layer: the MDI children of a window menu.
    bool listed = false;
};

struct MenuRecord {
    bool popup = false;
    std::vector<MenuItem> items;
};

struct MenuTable {
    HandleTable<HMENU, MenuRecord> menus{0x20010};
    NamedResources<const MenuTemplateItem*> resources;
    // Read when an item is highlighted, to tell a mouse selection from a keyboard one.
    bool mouseLast = false;
};

// Built on first use, so a template can be registered even while other static objects are still
// being initialised.
MenuTable& Menus() {
    static MenuTable table;
    return table;
}

MenuRecord* Find(HMENU menu) {
    return Menus().menus.Find(menu);
}

HMENU Make(bool popup) {
    MenuRecord record;
    record.popup = popup;
    return Menus().menus.Add(std::move(record));
}

// The item at a position, or with a command id in the menu or any popup inside it.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    MenuRecord* record = Find(menu);
    if (record == nullptr)
        return nullptr;
    // MF_BYCOMMAND is 0, so a missing MF_BYPOSITION means a search by id. A negative position cast
    // to UINT becomes huge and fails the range check.
    if (flags & MF_BYPOSITION)
        return item < record->items.size() ? &record->items[item] : nullptr;
    // The menu's own commands are tried before any popup, so with a duplicate id the item at this
    // level wins even if a popup stands before it. Separators are skipped because their id would
    // otherwise answer a search for command 0.
    for (MenuItem& each : record->items) {
        if (!(each.flags & MF_POPUP) && !(each.flags & MF_SEPARATOR) && each.id == item)
            return &each;
    }
    for (MenuItem& each : record->items) {
        if (each.flags & MF_POPUP) {
            if (MenuItem* inner = FindItem(each.popup, item, MF_BYCOMMAND))
                return inner;
        }
    }
    return nullptr;
}

// MF_BYPOSITION and MF_END describe the call or the template, not the item, so they are not
// stored. The value is a handle or a command id depending on MF_POPUP. The listed mark is left as
// it was.
void Fill(MenuItem& item, UINT flags, UINT_PTR value, LPCSTR text) {
    item.flags = flags & ~(MF_BYPOSITION | MF_END);
    item.popup = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(value) : nullptr;
    item.id = (flags & MF_POPUP) ? 0 : static_cast<UINT>(value);
    item.text = (flags & MF_SEPARATOR) || text == nullptr ? "" : text;
}

// Replaces just the bits in the mask and returns their old value. With item flags 0x1 (grayed), a
// call with 0x408 (by position, checked) and mask 0x8 returns 0 and leaves 0x9: still grayed, now
// checked.
DWORD ChangeState(HMENU menu, UINT item, UINT flags, UINT mask) {
    MenuItem* found = FindItem(menu, item, flags);
    if (found == nullptr)
        return kNoItem;
    DWORD previous = found->flags & mask;
    found->flags = (found->flags & ~mask) | (flags & mask);
    return previous;
}

// Reads a flat array in which a popup's items follow the popup item directly. The cursor is a
// reference, so a nested call moves it past its own items. For File (popup), Open, Exit (end),
// Help (end), the inner call takes Open and Exit, and the outer one goes on with Help.
HMENU BuildFromTemplate(const MenuTemplateItem*& item, bool popup) {
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    for (;;) {
        const MenuTemplateItem& current = *item++;
        UINT flags = current.flags & ~MF_END;
        if (flags & MF_POPUP)
            AppendMenu(menu, flags, reinterpret_cast<UINT_PTR>(BuildFromTemplate(item, true)),
                       current.text);
        else
            AppendMenu(menu, flags, current.id, current.text);
        // Tests the item read at the top of this pass, not the cursor: a popup that is last at its
        // level has its children read first, then ends this level too.
        if (current.flags & MF_END)
            return menu;
    }
}

// WM_MENUSELECT, sent from the message loop.
void NotifySelect(HWND window, WORD idOrPosition, UINT flags, HMENU menu) {
    NotifyFromLoop([=] {
        SendMessage(window, WM_MENUSELECT, MAKEWPARAM(idOrPosition, static_cast<WORD>(flags)),
                    reinterpret_cast<LPARAM>(menu));
    });
}

UINT HoverFlags(UINT itemFlags) {
    return (itemFlags & (kStateFlags | MF_POPUP)) | MF_HILITE |
           (Menus().mouseLast ? MF_MOUSESELECT : 0);
}

// Nested popups are children of their own popup and go with it, so direct children are enough.
void DeleteOwnPopups(QWidget* parent) {
    for (QMenu* child : parent->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kMenuProperty).isValid())
            delete child;
    }
}

// FillPopup and MakePopup use each other: filling a popup makes its subpopups empty, and each is
// filled when it opens in turn.
QMenu* MakePopup(QWidget* parent, HWND window, HMENU popup, const std::string& title);

// Popups are filled each time they open, so that they always show the menu as it is.
void FillPopup(QMenu* qmenu, HWND window, HMENU menu) {
    qmenu->clear();
    // Clearing removes the actions but not the submenus, which would pile up with each opening.
    DeleteOwnPopups(qmenu);
    // The handle is looked up at each opening, so a popup whose menu has been destroyed opens
    // empty.
    const MenuRecord* record = Find(menu);
    if (record == nullptr)
        return;
    for (std::size_t position = 0; position < record->items.size(); ++position) {
        const MenuItem& item = record->items[position];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QAction* action;
        if (item.flags & MF_POPUP) {
            action = qmenu->addMenu(MakePopup(qmenu, window, item.popup, item.text));
            // WM_MENUSELECT names a popup by its position in the containing menu, but a command by
            // its id.
            QObject::connect(
                action, &QAction::hovered, qmenu, [window, menu, position, flags = item.flags] {
                    NotifySelect(window, static_cast<WORD>(position), HoverFlags(flags), menu);
                });
        } else {
            action = qmenu->addAction(ToQtText(item.text));
            action->setData(item.id);
            if (item.flags & MF_CHECKED) {
                // Qt ignores a check on an action that is not checkable. A click toggles the Qt
                // action alone; the next filling shows the record's state again.
                action->setCheckable(true);
                action->setChecked(true);
            }
            // Copied for the handlers, which can run after the item has moved or gone. The id is
            // cut to 16 bits in the message: 0x12345 would arrive as 0x2345.
            UINT id = item.id;
            UINT flags = item.flags;
            QObject::connect(action, &QAction::triggered, qmenu, [window, id] {
                PostMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
            });
            QObject::connect(action, &QAction::hovered, qmenu, [window, menu, id, flags] {
                NotifySelect(window, static_cast<WORD>(id), HoverFlags(flags), menu);
            });
        }
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
}

QMenu* MakePopup(QWidget* parent, HWND window, HMENU popup, const std::string& title) {
    auto* qmenu = new QMenu(ToQtText(title), parent);
    qmenu->setProperty(kMenuProperty, true);
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu,
                     [qmenu, window, popup] { FillPopup(qmenu, window, popup); });
    return qmenu;
}

} // namespace

void RebuildMenuBar(HWND window) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr || record->IsChild())
        return;
    auto* main = qobject_cast<QMainWindow*>(record->host.data());
    if (main == nullptr)
        return;
    // Must come before the test below, which relies on whether a bar is present. Asking for
    // menuBar() without that test would create one.
    ApplyMenuBarVisibility(*record);
    if (main->menuWidget() == nullptr)
        return;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    DeleteOwnPopups(bar);
    const MenuRecord* menu = Find(record->menu);
    if (menu == nullptr)
        return;
    for (const MenuItem& item : menu->items) {
        // Qt's bar gets no separators, so its action indexes can differ from menu positions.
        if (item.flags & MF_SEPARATOR)
            continue;
        QAction* action;
        if (item.flags & MF_POPUP) {
            QMenu* popup = MakePopup(bar, window, item.popup, item.text);
            // Flags 0xFFFF with a null menu tell the window that the menu has closed. Popups
            // nested deeper do not send this when they hide.
            QObject::connect(popup, &QMenu::aboutToHide, popup,
                             [window] { NotifySelect(window, 0, 0xFFFF, nullptr); });
            action = bar->addMenu(popup);
        } else {
            action = bar->addAction(ToQtText(item.text));
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [window, id] {
                PostMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
            });
        }
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
}

// An unknown command counts as enabled, and a disabled popup around an item does not disable the
// item here.
bool IsCommandDisabled(HMENU menu, UINT command) {
    const MenuItem* item = FindItem(menu, command, MF_BYCOMMAND);
    return item != nullptr && (item->flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Replaces the entries of the previous call, found by their listed mark, and puts the new ones at
// the end. An empty list removes the separator as well.
void SetWindowList(HMENU menu, const std::vector<ListedItem>& items) {
    MenuRecord* record = Find(menu);
    if (record == nullptr)
        return;
    auto& list = record->items;
    list.erase(std::remove_if(list.begin(), list.end(), [](const MenuItem& i) { return i.listed; }),
               list.end());
    if (items.empty())
        return;
    MenuItem separator;
    separator.flags = MF_SEPARATOR;
    separator.listed = true;
    list.push_back(separator);
    for (const ListedItem& listed : items) {
        MenuItem item;
        item.flags = MF_STRING | (listed.checked ? MF_CHECKED : 0);
        item.id = listed.id;
        item.text = listed.text;
        item.listed = true;
        list.push_back(item);
    }
}

void NoteInputDevice(bool mouse) {
    Menus().mouseLast = mouse;
}

// Registered templates stay, so LoadMenu can build from them again.
void ForgetAllMenus() {
    Menus().menus.Clear();
}

} // namespace win::detail

namespace win {

using namespace detail;

HMENU CreateMenu() {
    return Make(false);
}

HMENU CreatePopupMenu() {
    return Make(true);
}

// A popup must exist before it is appended. Adding can move the stored items, so a pointer from
// FindItem must not be kept across this call.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text) {
    MenuRecord* record = Find(menu);
    if (record == nullptr || ((flags & MF_POPUP) && Find(reinterpret_cast<HMENU>(item)) == nullptr))
        return FALSE;
    MenuItem added;
    Fill(added, flags, item, text);
    record->items.push_back(added);
    return TRUE;
}

// Replaces the whole item: a check or gray state is lost unless the new flags carry it. Passing
// the same popup handle again keeps that popup.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    MenuItem* found = FindItem(menu, position, flags);
    if (found == nullptr)
        return FALSE;
    // Read before Fill overwrites it.
    HMENU oldPopup = found->popup;
    Fill(*found, flags, item, text);
    // A popup that is replaced goes with its item.
    if (oldPopup != nullptr && oldPopup != found->popup)
        DestroyMenu(oldPopup);
    return TRUE;
}

// Returns the old gray and disabled bits. MF_ENABLED is 0, so passing it clears both.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    return ChangeState(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    return ChangeState(menu, item, flags, MF_CHECKED);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const MenuItem* found = FindItem(menu, item, flags);
    return found == nullptr ? kNoItem : (found->flags & (kStateFlags | MF_POPUP | MF_SEPARATOR));
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags) {
    const MenuItem* found = FindItem(menu, item, flags);
    if (found == nullptr)
        return 0;
    // Without a buffer the result is the full length, not counting the terminator.
    if (buffer == nullptr || bufferSize <= 0)
        return static_cast<int>(found->text.size());
    // Leaves room for the terminator: "Open" with a buffer of 3 gives "Op" and returns 2. A size
    // of 1 gives an empty string.
    std::size_t count = std::min(found->text.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, found->text.data(), count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

// An unknown menu gives -1, an empty one 0.
int GetMenuItemCount(HMENU menu) {
    const MenuRecord* record = Find(menu);
    return record == nullptr ? -1 : static_cast<int>(record->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    const MenuItem* found = FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return found == nullptr || (found->flags & MF_POPUP) ? kNoItem : found->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    const MenuItem* found = FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return found == nullptr ? nullptr : found->popup;
}

BOOL DestroyMenu(HMENU menu) {
    MenuRecord* record = Find(menu);
    if (record == nullptr)
        return FALSE;
    // Collected first, because the record is gone once the menu is removed. A popup reached a
    // second time is no longer found, and that call just returns FALSE.
    std::vector<HMENU> popups;
    for (const MenuItem& item : record->items) {
        if (item.popup != nullptr)
            popups.push_back(item.popup);
    }
    Menus().menus.Remove(menu);
    for (HMENU popup : popups)
        DestroyMenu(popup);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Find(menu) != nullptr ? TRUE : FALSE;
}

HMENU GetMenu(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record == nullptr || record->IsChild() ? nullptr : record->menu;
}

// A null menu takes the menu away. The previous menu is not destroyed and remains the caller's to
// destroy or reuse.
BOOL SetMenu(HWND window, HMENU menu) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr || record->IsChild() || (menu != nullptr && !IsMenu(menu)))
        return FALSE;
    record->menu = menu;
    RebuildMenuBar(window);
    // The menu bar takes its height from the client area.
    if (WindowRecord* placed = Lookup(window))
        PlaceWindow(window, placed->rect, placed->state);
    return TRUE;
}

BOOL DrawMenuBar(HWND window) {
    if (!IsWindow(window))
        return FALSE;
    RebuildMenuBar(window);
    return TRUE;
}

// A registered template wins over a compiled resource of the same name. Each call builds a new set
// of menus with its own handles.
HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    if (const MenuTemplateItem* const* found = Menus().resources.Find(name)) {
        // A copy, since building advances the cursor and the registered pointer must stay at the
        // first item.
        const MenuTemplateItem* item = *found;
        return BuildFromTemplate(item, false);
    }
    const ResourceEntry* entry = FindCompiledResource(ResourceKind::Menu, name);
    if (entry == nullptr)
        return nullptr;
    const auto* compiled = static_cast<const ResourceMenuItem*>(entry->data);
    // Converted to the template form so that one builder serves both sources. The array is needed
    // just during the build, as the items keep their own text.
    std::vector<MenuTemplateItem> items;
    for (std::size_t i = 0; i < entry->count; ++i)
        items.push_back({compiled[i].flags, compiled[i].id, compiled[i].text});
    const MenuTemplateItem* item = items.data();
    return BuildFromTemplate(item, false);
}

// Just the pointer is stored, so the array must outlive later LoadMenu calls, and the last item of
// each level must carry MF_END to stop the builder.
void AddMenuResource(LPCSTR name, const MenuTemplateItem* items) {
    if (items != nullptr)
        Menus().resources.Add(name, items);
}

} // namespace win
