// A frame with MDI children, a menu and accelerators, on the layer alone: for a look at it
// under a real display. Ctrl+N or File > New opens another child; Exit closes it all. Each
// child draws with GDI and drags an XOR rubber band; the Dialogs menu opens the resource
// dialogs, a message box and the common dialogs; the Cursors menu gives the children one of
// the mouse-mode cursors.

#include "platform/Accelerator.h"
#include "platform/CommonDialogs.h"
#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Mdi.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/Resources.h"
#include "platform/Window.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

using namespace win;

constexpr UINT kNew = 1998;
constexpr UINT kExit = 1990;
constexpr UINT kTile = 1901;
constexpr UINT kTileRows = 1902;
constexpr UINT kCascade = 1903;
constexpr UINT kArrangeIcons = 1904;
// The MDI client numbers its children's entries in the Window menu upward from here. The range
// must stay clear of the other commands, whose highest id is 2117, the last cursor.
constexpr UINT kFirstChild = 9990;
constexpr UINT kStringRequest = 2001;
constexpr UINT kAbout = 2002;
constexpr UINT kMessage = 2003;
constexpr UINT kOpen = 2004;
constexpr UINT kFont = 2005;
constexpr UINT kColour = 2006;
// A cursor's command id is this plus its index in kCursorNames, so the 18 names take 2100 to 2117.
// A new command must not fall in that range.
constexpr UINT kFirstCursor = 2100;
const char* const kCursorNames[] = {
    "Zoom", "Move",  "Turn", "Render", "Quick", "Add",    "Bias",  "COG",        "Extrude",
    "Glue", "Group", "Help", "Paste",  "Pivot", "Rotate", "Scale", "ScaleDecal", "Translate"};
constexpr int kCursorCount = sizeof kCursorNames / sizeof kCursorNames[0];

HINSTANCE instance = nullptr;
HWND mdiClient = nullptr;
// Filled by MakeMenu and read in FrameProc's WM_CREATE, so the menu has to exist before the frame
// window does.
HMENU windowMenu = nullptr;
int childrenMade = 0;
char frameClass[64];
char childClass[64];
HWND frameWindow = nullptr;
// Null until a cursor is picked from the menu; until then the children show the cross of their
// window class.
HCURSOR childCursor = nullptr;
// Kept outside RunCommonDialog so that custom colours edited in the colour dialog are still there
// when it opens again.
COLORREF customColours[16];
// The band's corners in client coordinates. One set serves every child, since the mouse capture
// belongs to one window at a time.
POINT dragStart{};
POINT dragEnd{};
bool dragging = false;

// Serves both the string request and the about box. EndDialog passes on the id of the button,
// which would let a caller tell OK from Cancel; FrameProc ignores it.
LONG_PTR StringRequestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dialog, 30000, "New Figure Name:");
        // The space after \x80 matters: a hex escape takes in every hex digit that follows, so
        // "\x801" would be read as one larger number.
        SetDlgItemText(dialog, 4, "Figure \x80 1");
        SendDlgItemMessage(dialog, 4, EM_LIMITTEXT, 255, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The open dialog's preview pane shows a pattern in the frame the program draws.
UINT_PTR OpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        for (const char* project : {"Demo:", "Models:", "Temp:"})
            SendDlgItemMessage(dialog, 206, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(project));
        CheckDlgButton(dialog, 212, BST_CHECKED);
        SetDlgItemText(dialog, IDOK, "&Open");
        EnableWindow(GetDlgItem(dialog, 208), FALSE);
        return TRUE;
    }
    // A new selection in list 1120 makes the pane draw again, which comes back here as
    // WM_DRAWITEM. No erase is asked for, because the drawing fills the inside itself.
    if (message == WM_COMMAND && LOWORD(wParam) == 1120 && HIWORD(wParam) == LBN_SELCHANGE)
        InvalidateRect(GetDlgItem(dialog, 13005), nullptr, FALSE);
    if (message == WM_DRAWITEM && wParam == 13005) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        RECT r = item->rcItem;
        // Grey along the top and left and white along the right and bottom make the pane look
        // sunken. The rectangle's right and bottom lie just outside it, hence the - 1.
        HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ old = SelectObject(item->hDC, grey);
        MoveToEx(item->hDC, r.right - 1, r.top, nullptr);
        LineTo(item->hDC, r.left, r.top);
        LineTo(item->hDC, r.left, r.bottom - 1);
        SelectObject(item->hDC, GetStockObject(WHITE_PEN));
        MoveToEx(item->hDC, r.right - 1, r.top, nullptr);
        LineTo(item->hDC, r.right - 1, r.bottom - 1);
        LineTo(item->hDC, r.left, r.bottom - 1);
        // The first pen goes back before the grey one is deleted, as a pen must not be deleted
        // while a DC holds it.
        SelectObject(item->hDC, old);
        DeleteObject(grey);
        // One pixel less on each side keeps the fill off the edge lines just drawn.
        RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        HBRUSH fill = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(item->hDC, &inside, fill);
        DeleteObject(fill);
        // Starts empty, so that "No Preview" is drawn when the list gives no name.
        char name[256] = "";
        DlgDirSelectEx(dialog, name, sizeof name, 1120);
        SetBkMode(item->hDC, TRANSPARENT);
        DrawText(item->hDC, name[0] != 0 ? name : "No Preview", -1, &inside,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return TRUE;
    }
    return 0;
}

// The size and face last read from the dialog's controls, kept between messages: WM_COMMAND stores
// them and WM_PAINT builds the sample font from them. They also outlast the dialog.
int fontPoints = 12;
char fontFace[LF_FACESIZE] = "DejaVu Sans";

UINT_PTR FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // In client pixels, 350 by 60. The same rectangle is invalidated on a change and drawn into on
    // a paint, so the two cannot drift apart.
    RECT preview{15, 180, 365, 240};
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, 13000, "Zentor");
        return TRUE;
    case WM_COMMAND:
        // The notification code is tested without the control's id, so a change in any combo or
        // edit control reads both the face and the size again.
        if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == EN_CHANGE) {
            GetDlgItemText(dialog, 1136, fontFace, sizeof fontFace);
            fontPoints = static_cast<int>(GetDlgItemInt(dialog, 1138, nullptr, FALSE));
            InvalidateRect(dialog, &preview, TRUE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(dialog, &paint);
        // Points become pixels at 96 to the inch: 12 * 4 / 3 = 16, and 10 gives 13, rounded down.
        // The minus sign asks for that character height rather than the height of the whole cell.
        HFONT font = CreateFont(-(fontPoints * 4 / 3), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 3,
                                0x20, 1, 4, fontFace);
        HGDIOBJ old = SelectObject(dc, font);
        char text[256];
        GetDlgItemText(dialog, 13000, text, sizeof text);
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text, -1, &preview, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(dialog, &paint);
        // TRUE tells the dialog that the message is dealt with, so that its own painting does not
        // follow.
        return TRUE;
    }
    default:
        return 0;
    }
}

void RunCommonDialog(UINT command) {
    if (command == kOpen) {
        // The buffer serves both ways: its text on entry is the name first offered, here none, and
        // on success it holds the chosen path.
        char file[260] = "";
        OPENFILENAME request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = frameWindow;
        request.hInstance = instance;
        // Pairs of a label and a pattern, each ended by a null. The literal's own closing null
        // makes the second one in a row that ends the list.
        request.lpstrFilter = "All Files (*.*)\0*.*\0Segment Files (seg)\0*.seg\0";
        request.nFilterIndex = 1;
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        request.lpstrTitle = "Open Segment";
        request.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        request.lpfnHook = OpenHook;
        request.lpTemplateName = MAKEINTRESOURCE(1536);
        if (GetOpenFileName(&request))
            MessageBox(frameWindow, file, "Chosen", MB_OK | MB_ICONINFORMATION);
    } else if (command == kFont) {
        LOGFONT font{};
        // 16 pixels is 12 points at 96 to the inch, the same size fontPoints starts with.
        font.lfHeight = -16;
        std::strcpy(font.lfFaceName, "DejaVu Sans");
        // An array and not a literal, because the dialog may write the chosen style back into it.
        char style[64] = "Regular";
        CHOOSEFONT request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = frameWindow;
        request.lpLogFont = &font;
        request.Flags = 0x000400DD;
        request.lpfnHook = FontHook;
        request.lpTemplateName = MAKEINTRESOURCE(1543);
        request.hInstance = instance;
        request.lpszStyle = style;
        ChooseFont(&request);
    } else if (command == kColour) {
        CHOOSECOLOR request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = frameWindow;
        request.rgbResult = RGB(200, 40, 40);
        request.lpCustColors = customColours;
        // CC_RGBINIT is what makes the dialog start from rgbResult. The chosen colour is dropped
        // afterwards; customColours keeps its changes.
        request.Flags = CC_RGBINIT | CC_FULLOPEN;
        ChooseColor(&request);
    }
}

// A picture in GDI: the palette greys, lines, circles, text and the default buttons' faces.
void DrawChild(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 20; ++i) {
        // Twenty even steps from black to white: 0 gives 0, 10 gives 134 and 19 gives 255. The
        // cells are 12 wide and touch, running from x = 10 to 250.
        BYTE level = static_cast<BYTE>(i * 255 / 19);
        HBRUSH grey = CreateSolidBrush(PALETTERGB(level, level, level));
        RECT cell{10 + i * 12, 10, 22 + i * 12, 30};
        FillRect(dc, &cell, grey);
        DeleteObject(grey);
    }
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(20, 60, 200));
    HGDIOBJ oldPen = SelectObject(dc, blue);
    HBRUSH yellow = CreateSolidBrush(RGB(250, 220, 80));
    HGDIOBJ oldBrush = SelectObject(dc, yellow);
    Ellipse(dc, 20, 40, 90, 110);
    RoundRect(dc, 100, 40, 180, 100, 16, 16);
    // The hollow brush leaves the rectangle as an outline. It also takes the yellow brush out of
    // the DC; oldBrush still holds the one to put back at the end.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 190, 40, 250, 100);
    // The left ends go down from 120 to 148 while the right ends go up from 150 to 122, so the
    // lines cross in the middle.
    for (int i = 0; i < 8; ++i) {
        MoveToEx(dc, 20, 120 + i * 4, nullptr);
        LineTo(dc, 250, 150 - i * 4);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(yellow);
    DeleteObject(blue);
    SetBkMode(dc, TRANSPARENT);
    RECT line{20, 160, 260, 180};
    DrawText(dc, "Drag with the left button: an XOR band.", -1, &line, DT_LEFT | DT_SINGLELINE);
    HDC faces = CreateCompatibleDC(dc);
    int x = 20;
    // Each face is selected into the memory DC, copied and taken out again before its bitmap is
    // deleted. They stand 30 apart, which leaves 5 pixels between faces 25 wide.
    for (WORD face : {20006, 24006, 28006, 20009, 24009, 28009}) {
        HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(face));
        HGDIOBJ old = SelectObject(faces, bitmap);
        BitBlt(dc, x, 190, 25, 23, faces, 0, 0, SRCCOPY);
        SelectObject(faces, old);
        DeleteObject(bitmap);
        x += 30;
    }
    DeleteDC(faces);
}

// XOR with white inverts the pixels under the outline, so a second call with the same corners
// restores them. Callers rely on this: they call it before changing dragEnd to erase and after to
// draw.
void DrawBand(HWND window) {
    HDC dc = GetDC(window);
    int rop = SetROP2(dc, R2_XORPEN);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, dragStart.x, dragStart.y, dragEnd.x, dragEnd.y);
    // The child class has CS_OWNDC, so its DC keeps its state after ReleaseDC. Left in XOR mode,
    // the next DrawChild would draw its lines and shapes inverted.
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, rop);
    ReleaseDC(window, dc);
}

// The number in the title goes up with each call and is not reused after a child closes.
void NewChild() {
    char title[32];
    std::snprintf(title, sizeof title, "Document %d", ++childrenMade);
    MDICREATESTRUCT create{
        childClass,    title, instance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, 0,     0};
    // SendMessage returns after the child is made, so the title and the structure can live on the
    // stack.
    SendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT create{windowMenu, kFirstChild};
        // The size of zero does not last: DefFrameProc fits the client to the frame when WM_SIZE
        // arrives. This runs inside CreateWindow, so mdiClient is set before DemoMain makes the
        // first children.
        mdiClient =
            CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0,
                         window, reinterpret_cast<HMENU>(std::uintptr_t{1}), instance, &create);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kNew:
            NewChild();
            return 0;
        case kTile:
            SendMessage(mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
            return 0;
        case kTileRows:
            SendMessage(mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
            return 0;
        case kCascade:
            SendMessage(mdiClient, WM_MDICASCADE, 0, 0);
            return 0;
        case kArrangeIcons:
            SendMessage(mdiClient, WM_MDIICONARRANGE, 0, 0);
            return 0;
        case kExit:
            // Goes the same way as the close box: the default handling destroys the window, and
            // WM_DESTROY then ends the message loop.
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case kStringRequest:
            DialogBox(instance, "DlgStringRequest", window, StringRequestProc);
            return 0;
        case kAbout:
            DialogBox(instance, "DlgAbout", window, StringRequestProc);
            return 0;
        case kMessage:
            MessageBox(window,
                       "Choreography: [demo.cho] Has Changed.\n\nDo You Want To Save Changes?",
                       "Zentor", MB_YESNOCANCEL | MB_ICONQUESTION);
            return 0;
        case kOpen:
        case kFont:
        case kColour:
            RunCommonDialog(LOWORD(wParam));
            return 0;
        default:
            // Id 2108, for example, gives index 8, "Extrude". The children take the new cursor at
            // their next WM_SETCURSOR.
            if (LOWORD(wParam) >= kFirstCursor && LOWORD(wParam) < kFirstCursor + kCursorCount) {
                childCursor = LoadCursor(instance, kCursorNames[LOWORD(wParam) - kFirstCursor]);
                return 0;
            }
            break;
        }
        // Ids not handled above go on to DefFrameProc, which brings a child to the front when its
        // entry in the Window menu is picked.
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefFrameProc(window, mdiClient, message, wParam, lParam);
}

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        DrawChild(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        // Outside the client area the default handling must choose, or the borders would lose
        // their sizing arrows. TRUE stops it from setting the class cursor over this one.
        if (childCursor != nullptr && LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) {
            SetCursor(childCursor);
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        // With the capture, moves and the button's release reach this window even outside it.
        // Coordinates can then be negative, which is why they are read with the signed
        // GET_X_LPARAM and GET_Y_LPARAM.
        SetCapture(window);
        dragging = true;
        dragStart = dragEnd = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        DrawBand(window);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging) {
            // Erase with the old corner, move the corner, draw again: in another order the old
            // band would stay on the screen.
            DrawBand(window);
            dragEnd = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            DrawBand(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging) {
            DrawBand(window);
            dragging = false;
            ReleaseCapture();
        }
        return 0;
    default:
        break;
    }
    return DefMDIChildProc(window, message, wParam, lParam);
}

// Builds the bar and, as a side effect, sets windowMenu, which WM_CREATE passes to the MDI client.
// The bar takes over the popups, so they are not destroyed separately.
HMENU MakeMenu() {
    HMENU file = CreatePopupMenu();
    // The text after the tab is a label. Ctrl+N itself works through the accelerator table in
    // DemoMain.
    AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit\tAlt+F4");
    windowMenu = CreatePopupMenu();
    AppendMenu(windowMenu, MF_STRING, kTile, "&Tile");
    AppendMenu(windowMenu, MF_STRING, kTileRows, "Tile &Horizontally");
    AppendMenu(windowMenu, MF_STRING, kCascade, "&Cascade");
    AppendMenu(windowMenu, MF_STRING, kArrangeIcons, "Arrange &Icons");
    HMENU dialogs = CreatePopupMenu();
    AppendMenu(dialogs, MF_STRING, kStringRequest, "&String Request...");
    AppendMenu(dialogs, MF_STRING, kAbout, "&About...");
    AppendMenu(dialogs, MF_STRING, kMessage, "&Message Box...");
    AppendMenu(dialogs, MF_SEPARATOR, 0, nullptr);
    AppendMenu(dialogs, MF_STRING, kOpen, "&Open...");
    AppendMenu(dialogs, MF_STRING, kFont, "&Font...");
    AppendMenu(dialogs, MF_STRING, kColour, "&Colour...");
    HMENU cursors = CreatePopupMenu();
    for (int i = 0; i < kCursorCount; ++i)
        AppendMenu(cursors, MF_STRING, kFirstCursor + i, kCursorNames[i]);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dialogs), "&Dialogs");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(cursors), "&Cursors");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "&Window");
    return bar;
}

int DemoMain(HINSTANCE programInstance, HINSTANCE, LPSTR, int) {
    instance = programInstance;
    // The instance handle goes into both class names, so that programs with different handles
    // register different classes.
    int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(instance));
    std::snprintf(frameClass, sizeof frameClass, "DemoFrameClass%d", id);
    std::snprintf(childClass, sizeof childClass, "DemoChildClass%d", id);
    WNDCLASS frame{CS_HREDRAW | CS_VREDRAW,
                   FrameProc,
                   0,
                   0,
                   instance,
                   LoadIcon(instance, "Zentor"),
                   LoadCursor(nullptr, IDC_ARROW),
                   reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_APPWORKSPACE + 1}),
                   nullptr,
                   frameClass};
    WNDCLASS child{CS_HREDRAW | CS_VREDRAW | CS_OWNDC,
                   ChildProc,
                   0,
                   0,
                   instance,
                   nullptr,
                   LoadCursor(nullptr, IDC_CROSS),
                   reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_WINDOW + 1}),
                   nullptr,
                   childClass};
    if (!RegisterClass(&frame) || !RegisterClass(&child))
        return 0;
    // Flags of 0 mean that a character is matched, not a key: 14 is the code Ctrl+N types, N being
    // the 14th letter. TranslateMessage makes that character from the key press, so it matches on
    // a later pass of the loop.
    const ACCEL keys[] = {{0, 14, kNew}};
    HACCEL accelerators = CreateAcceleratorTable(keys, 1);
    // WM_CREATE arrives during this call. MakeMenu, being an argument, has run by then and
    // windowMenu is set.
    HWND window = CreateWindow(frameClass, "Platform demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, 0, 800, 600, nullptr, MakeMenu(), instance, nullptr);
    if (window == nullptr)
        return 0;
    frameWindow = window;
    for (int i = 0; i < 16; ++i)
        customColours[i] =
            RGB(static_cast<BYTE>(i * 16), static_cast<BYTE>(i * 16), static_cast<BYTE>(i * 16));
    ShowWindow(window, SW_SHOW);
    NewChild();
    NewChild();
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) {
        // The MDI keys, such as Ctrl+F4, are tried before the program's own. A message that either
        // one translates has become a command and must not be dispatched as well.
        if (TranslateMDISysAccel(mdiClient, &message) ||
            TranslateAccelerator(window, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int main(int argc, char** argv) {
    return win::RunProgram(argc, argv, DemoMain);
}
