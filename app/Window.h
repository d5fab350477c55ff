#pragma once
// The root class of the program's windows, the registry that binds each object to its
// system window, and the dispatcher that turns messages into the numbered operations.

#include "base/Memory.h"
#include "base/String.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Window kinds; the document kinds are 3 to 9 and 14.
constexpr std::uint16_t kKindDirection = 3;
constexpr std::uint16_t kKindCharacter = 4;
constexpr std::uint16_t kKindSculpt = 5;
constexpr std::uint16_t kKindSkeletal = 6;
constexpr std::uint16_t kKindMuscle = 7;
constexpr std::uint16_t kKindSpine = 8;
constexpr std::uint16_t kKindChannel = 9;
constexpr std::uint16_t kKindButtonBar = 10;
constexpr std::uint16_t kKindStatusBar = 11;
constexpr std::uint16_t kKindToolsPanel = 12;
constexpr std::uint16_t kKindInfoPanel = 13;
constexpr std::uint16_t kKindMaterial = 14;
constexpr std::uint16_t kKindConstraintsPanel = 15;
constexpr std::uint16_t kKindAttributesPanel = 16;

// The mouse mode in which clicks and moves only show help.
constexpr std::int16_t kToolModeHelp = 9;
// Mouse modes of the same number in every window that has them.
constexpr std::int16_t kModeRotate = 21;
constexpr std::int16_t kModeScale = 22;
constexpr std::int16_t kModeTurn = 25;
constexpr std::int16_t kModeZoom = 26;

// MouseKeyState bits.
constexpr std::uint16_t kMouseRight = 0x1;
constexpr std::uint16_t kMouseCtrl = 0x2;
constexpr std::uint16_t kMouseShift = 0x4;
constexpr std::uint16_t kMouseDoubleClick = 0x8;
constexpr std::uint16_t kMouseLeft = 0x20;

// Size flags.
constexpr std::uint16_t kSizeMinimized = 0x1;
constexpr std::uint16_t kSizeMaximized = 0x2;

// The current mouse mode, shared by every window.
extern std::int16_t ToolMode;
// The buttons and modifier keys as the windows last saw them.
extern std::uint16_t MouseKeyState;

// A tool's right action: the right mouse button, or Shift.
inline bool RightOrShiftHeld() {
    return (MouseKeyState & (kMouseRight | kMouseShift)) != 0;
}
inline bool CtrlHeld() {
    return (MouseKeyState & kMouseCtrl) != 0;
}
inline bool ShiftHeld() {
    return (MouseKeyState & kMouseShift) != 0;
}

struct WinMessage {
    win::HWND window;
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;

    void Set(win::HWND toWindow, win::UINT number, win::WPARAM w, win::LPARAM l);
    // A WM_COMMAND to the dialog from its control with the id.
    void SetCommand(win::HWND dialog, std::uint16_t id, std::uint16_t code);
    // The WM_COMMAND a scroll message stands for: wParam the scroll bar's id, lParam the
    // position in the low word and the scroll code in the high word.
    static WinMessage FromScroll(const WinMessage& scroll);

    // The notification code of a WM_COMMAND: the high word of wParam.
    std::uint16_t NotifyCode() const;
    win::LPARAM LParam() const { return lParam; }
    bool IsEditCommit() const;
    bool IsEditChange() const;
    bool IsKillFocus() const;
    bool IsSetFocus() const;
    bool IsSelChange() const;
    bool IsClicked() const;
    bool IsDoubleClick() const;
};

// ControlSpec flags.
constexpr std::uint16_t kControlFromRight = 0x1;
constexpr std::uint16_t kControlFromBottom = 0x2;
constexpr std::uint16_t kControlTallComboItems = 0x40;
constexpr std::uint16_t kControlPressed = 0x80;

// One child control of a window's control table, a list ending with a null next.
struct ControlSpec {
    ControlSpec* next;
    const char* className;
    std::uint16_t id;
    std::uint16_t bitmapOrValue;
    std::uint16_t flags;
    std::int16_t x, y, width, height;
    char text[34];
    std::uint32_t style;
};

// The memory of every window object, from the main pool; null when it has none.
void* AllocWindowObject(std::size_t size);
void FreeWindowObject(void* pointer);

class Window : public PoolRecord {
public:
    static void* operator new(std::size_t size) noexcept { return AllocWindowObject(size); }
    static void operator delete(void* pointer) noexcept { FreeWindowObject(pointer); }

    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The operations in slot order.
    virtual ~Window();
    virtual void OnButtonDown();
    virtual void OnButtonUp();
    virtual void OnMouseMove();
    virtual void OnKeyDown(std::uint16_t virtualKey);
    virtual void OnCommand(WinMessage* message);
    virtual void OnLButtonDblClk(WinMessage* message);
    virtual void OnMButtonDblClk(WinMessage* message);
    virtual void OnRButtonDblClk(WinMessage* message);
    virtual void OnLButtonDown(WinMessage* message);
    virtual void OnMButtonDown(WinMessage* message);
    virtual void OnRButtonDown(WinMessage* message);
    virtual void OnLButtonUp(WinMessage* message);
    virtual void OnMButtonUp(WinMessage* message);
    virtual void OnRButtonUp(WinMessage* message);
    virtual void HandleKeyDown(std::uint16_t virtualKey);
    virtual void HandleKeyUp(std::uint16_t virtualKey);
    virtual void OnPaint();
    virtual void OnSize();
    virtual void OnMove();
    virtual void OnDrawItem(WinMessage* message);
    virtual void ClearDocument();
    virtual void OnGetMinMaxInfo(WinMessage* message);
    virtual bool CanClose();
    virtual void OnFocus(int gained);
    virtual void OnMdiActivate(std::uint16_t activated, Window* activatedObject,
                               Window* deactivatedObject);
    virtual void GetModeHelp(String* help);
    virtual void OnClose();
    virtual void OnDestroy();
    virtual void ShowModeHelp();
    virtual void OnMenuSelect(win::WPARAM wParam);
    virtual void ShowControlHelp(win::HWND parent, std::uint16_t controlId);
    virtual int Draw(int hint);
    virtual void Cleanup();
    virtual bool WantsModeHelp();

    void SendCommand(std::uint16_t commandId);
    // Makes the child controls of the control table, anchored as their flags say.
    void CreateControls();
    // "WakeUp" leaves the window without a cursor of its own until the next WM_SETCURSOR.
    void SetCursorByName(const char* name);
    bool IsOnlyOfKind() const;

    // Drawing on the window's DC, in client coordinates. Colours are 0x00BBGGRR and go to the
    // system palette-relative unless said otherwise; the window's own pen and brush are
    // made and deleted here, around each change.
    void RealizePalette();
    void SelectPenColor(win::COLORREF colour);
    void SelectBrushColor(win::COLORREF colour);
    // Answers the pen colour, which stays remembered for selecting the pen again.
    win::COLORREF SelectNullPen();
    void SelectNullBrush();
    void MoveTo(std::int16_t x, std::int16_t y);
    void LineTo(std::int16_t x, std::int16_t y);
    void Polyline(int count, const win::POINT* points);
    // The outline alone: the window's brush goes first.
    void Rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
    void RoundRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::int16_t cornerWidth, std::int16_t cornerHeight);
    // The pixels from (left, top) to (right - 1, bottom - 1) in the pen colour.
    void FillRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
    // The colour exactly as given, not palette-relative.
    void FillClient(win::COLORREF colour);
    void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius);
    // A disc in the pen colour; the brush is the null brush afterwards.
    void FillCircle(std::int16_t x, std::int16_t y, std::int16_t radius);
    void SetPixel(std::int16_t x, std::int16_t y, win::COLORREF colour);
    int GetRop2();
    void SetRop2(int mode);
    // kText* flags; the text is drawn without filling its cells.
    void DrawText(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                  const char* text, std::uint16_t flags);
    // Null lifts the limit.
    void SetClipRect(const win::RECT* rect);
    void SetTitle(const String& title);

    win::COLORREF penColor = 0;
    win::COLORREF brushColor = 0;
    win::HCURSOR ownCursor = nullptr;
    win::HWND window = nullptr;
    win::HDC dc = nullptr;
    std::int16_t mouseX = 0;
    std::int16_t mouseY = 0;
    std::uint16_t kind = 0;
    ControlSpec* controlTable = nullptr;
    std::uint16_t sizeFlags = 0;
    std::int16_t windowMenuIndex = 0;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    char menuName[256] = {};

private:
    // Whether the DC holds a pen or brush of the window's own: a black one has colour 0.
    bool ownPenSelected = false;
    bool ownBrushSelected = false;

    // Rebuilds MouseKeyState and the mouse position from a button message.
    void TakeButtonState(const WinMessage* message, std::uint16_t state, std::uint16_t otherButton);
    void HandlePress();
};

// Window::DrawText flags.
constexpr std::uint16_t kTextLeft = 0x4;
constexpr std::uint16_t kTextRight = 0x8;
constexpr std::uint16_t kTextBottom = 0x10;
constexpr std::uint16_t kTextTop = 0x20;
constexpr std::uint16_t kTextSingleLine = 0x200;
constexpr std::uint16_t kTextNoClip = 0x400;
// The system's horizontal placement for the flags: left, right, else centred.
win::UINT HorizontalTextFormat(std::uint16_t flags);

// The palette every window realizes before it draws; 0 until start-up makes it.
extern win::HPALETTE ProgramPalette;

// ---- the window registry ------------------------------------------------------------

// The registry owns the objects of its nodes.
struct WindowNode : PoolRecord {
    Window* object = nullptr;
    WindowNode* next = nullptr;
    // Tells a node apart from a later one at the same address.
    std::uint64_t serial = 0;
};

// Appends an empty node at the tail; null when the pool has no memory.
WindowNode* RegisterWindow();
WindowNode* WindowListHead();
// Unlinks and frees the node, leaving its object alone.
void RemoveWindowNode(WindowNode* node);
bool IsWindowNodeRegistered(const WindowNode* node);
// A new object of the kind in a new node at the tail, its window still to be made; null when
// the pool or the object's allocation has no memory (nothing is left registered then).
template <class T>
T* RegisterWindowObject() {
    WindowNode* node = RegisterWindow();
    if (node == nullptr)
        return nullptr;
    auto* object = new T;
    if (object == nullptr) {
        RemoveWindowNode(node);
        return nullptr;
    }
    node->object = object;
    return object;
}
// Unlink the node of the object (or of the handle) and delete the object with it.
void UnregisterWindow(Window* object);
void UnregisterWindowByHandle(win::HWND window);
// The registered object bound to the window; null for a 0 handle or when none is.
Window* FindWindowObject(win::HWND window);
// The object whose window is being created: the one registered last, while it has no window
// yet; null otherwise. Objects are registered one at a time just before their windows.
Window* FindUnboundWindowObject();
// Binds the object being created to the window whose first message finds no object, and
// answers it; null when no object waits.
Window* BindWindowBeingCreated(win::HWND window);
// Calls function(object, argument) for every registered object of the kind (0: any) but
// the excluded one, in list order, until a call answers 0. A function may close windows,
// its own and others.
using WindowVisitor = int (*)(Window* object, void* argument);
void ForEachWindow(std::uint16_t kind, const Window* excluded, void* argument,
                   WindowVisitor function);

// ---- message dispatch ---------------------------------------------------------------

// 1 when the system's default procedure must run as well.
win::LRESULT DispatchWindowMessage(Window* object, WinMessage* message);
win::LRESULT PanelWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
win::LRESULT ChildWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
