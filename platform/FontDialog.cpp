// Choose font: a dialog of the layer's own, from the caller's template when it gives one,
// listing the faces Qt knows, or with CF_TTONLY the TrueType families of the font catalog.

#include "platform/CommonDialogs.h"

#include "base/FontCatalog.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace win::detail {

namespace {

// Fill and Accept reach the controls only through these three ids, so a template supplied by the
// caller has to give its face, style and size controls the same numbers.
constexpr int kFaces = 1136;
constexpr int kStyles = 1137;
constexpr int kSizes = 1138;
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// The order is part of the code: Fill computes a row as 2 for bold plus 1 for italic. Accept then
// looks for the words "Bold" and "Italic" in the chosen text, so the spelling matters too.
const char* const kStyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Face and style are pure drop-down lists, while the size is CBS_DROPDOWN and takes typed text,
// which is why Accept has to check it.
const ResourceControl kDefaultControls[] = {
    {"STATIC", 0xFFFF, "&Font:", 6, 3, 94, 9, 0},
    {"COMBOBOX", kFaces, "", 6, 13, 94, 76, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", 0xFFFF, "Font St&yle:", 108, 3, 60, 9, 0},
    {"COMBOBOX", kStyles, "", 108, 13, 60, 76, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", 0xFFFF, "&Size:", 176, 3, 30, 9, 0},
    {"COMBOBOX", kSizes, "", 176, 13, 32, 76, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {"BUTTON", IDOK, "OK", 218, 6, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", IDCANCEL, "Cancel", 218, 23, 40, 14, WS_TABSTOP},
};
const ResourceDialog kDefaultTemplate = {
    "Font",           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,  13, 54, 264, 48,
    kDefaultControls, sizeof kDefaultControls / sizeof kDefaultControls[0]};

// Finds the request of an open dialog for messages that don't carry it. The pointers are borrowed
// from ChooseFont's caller; an entry is made at WM_INITDIALOG and goes at WM_NCDESTROY or, at the
// latest, when ChooseFont returns.
std::map<HWND, CHOOSEFONT*>& Running() {
    static std::map<HWND, CHOOSEFONT*> running;
    return running;
}

std::string ItemText(HWND dialog, int id) {
    char text[256];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The search covers the whole list (-1) and wants the entire text to match. A text without a row,
// such as size 13, is put into the control as it is.
void Select(HWND dialog, int id, const std::string& text) {
    LRESULT row = SendDlgItemMessage(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
    if (row != CB_ERR)
        SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    else
        SetDlgItemText(dialog, id, text.c_str());
}

// A face the record can hold: at most LF_FACESIZE - 1 bytes, in the program's code page.
bool Holdable(const QString& family, std::string* face) {
    *face = family.toLatin1().toStdString();
    return !face->empty() && face->size() < LF_FACESIZE &&
           QString::fromLatin1(face->c_str()) == family;
}

// The families fontconfig lists in TrueType format: the faces that text can be turned into
// splines with. A family of several faces (condensed, light) is listed once, by its name.
std::vector<std::string> TrueTypeFaces() {
    std::vector<std::string> faces;
    for (const FontFamilyFace& family : ListTrueTypeFamilies())
        faces.push_back(family.family);
    return faces;
}

std::vector<std::string> ListedFaces(const CHOOSEFONT& request) {
    if (request.Flags & CF_TTONLY)
        return TrueTypeFaces();
    std::vector<std::string> faces;
    for (const QString& family : QFontDatabase::families()) {
        std::string face;
        if (Holdable(family, &face))
            faces.push_back(face);
    }
    return faces;
}

// The face the dialog starts on: the font's when it is listed, else DejaVu Sans, else the
// first listed.
std::string StartingFace(const std::vector<std::string>& faces, const LOGFONT* font) {
    const auto listed = [&faces](const std::string& face) {
        return std::find(faces.begin(), faces.end(), face) != faces.end();
    };
    if (font != nullptr && listed(font->lfFaceName))
        return font->lfFaceName;
    // The test for an empty list also protects front() below, which must not be called without an
    // element.
    if (listed("DejaVu Sans") || faces.empty())
        return "DejaVu Sans";
    return faces.front();
}

// The lists are filled before anything is selected, because Select looks for an existing row.
void Fill(HWND dialog, const CHOOSEFONT& request) {
    const std::vector<std::string> faces = ListedFaces(request);
    for (const std::string& face : faces)
        SendDlgItemMessage(dialog, kFaces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    for (const char* style : kStyleNames)
        SendDlgItemMessage(dialog, kStyles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    for (int size : kPointSizes) {
        std::string text = std::to_string(size);
        SendDlgItemMessage(dialog, kSizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The caller's font is read only with CF_INITTOLOGFONTSTRUCT; Accept writes to lpLogFont
    // whenever it is set, with or without that flag.
    const LOGFONT* font = (request.Flags & CF_INITTOLOGFONTSTRUCT) ? request.lpLogFont : nullptr;
    Select(dialog, kFaces, StartingFace(faces, font));
    std::string style =
        (request.Flags & CF_USESTYLE) && request.lpszStyle != nullptr ? request.lpszStyle : "";
    // A style text from the caller wins over the font's own weight and slant. Weight 700 with
    // italic gives row 2 + 1 = 3, "Bold Italic".
    if (style.empty() && font != nullptr)
        style = kStyleNames[(font->lfWeight >= FW_BOLD ? 2 : 0) + (font->lfItalic ? 1 : 0)];
    Select(dialog, kStyles, style.empty() ? "Regular" : style);
    int points = 10;
    // Pixels to points, rounded to the nearest: a height of -13 gives (13 * 72 + 48) / 96 = 10.
    // The sign is dropped, and a height of 0 keeps the default of 10 points.
    if (font != nullptr && font->lfHeight != 0)
        points = (std::abs(static_cast<int>(font->lfHeight)) * kPointsPerInch + kScreenDpi / 2) /
                 kScreenDpi;
    Select(dialog, kSizes, std::to_string(points));
}

// Checks the size before writing anything, so a refused entry leaves the caller's request as it
// was.
bool Accept(HWND dialog, CHOOSEFONT& request) {
    std::string face = ItemText(dialog, kFaces);
    std::string style = ItemText(dialog, kStyles);
    char* end = nullptr;
    std::string sizeText = ItemText(dialog, kSizes);
    long points = std::strtol(sizeText.c_str(), &end, 10);
    // An end pointer that has not moved means no digits were found. Trailing text is ignored, so
    // "12pt" counts as 12, and a number too big for a long is clamped by strtol and then fails the
    // upper limit.
    if (end == sizeText.c_str() || points <= 0 || points > 1638) {
        MessageBox(dialog, "Size must be a number.", "Font", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    bool bold = style.find("Bold") != std::string::npos;
    bool italic = style.find("Italic") != std::string::npos;
    if (request.lpLogFont != nullptr) {
        LOGFONT& font = *request.lpLogFont;
        // Clearing the whole record resets width, angles, underline and strikeout, and leaves the
        // zero that ends lfFaceName after the bounded copy below.
        font = LOGFONT{};
        // Points to pixels, rounded, and negative to mean character height: 10 points give (960 +
        // 36) / 72 = 13, stored as -13, which Fill turns back into 10.
        font.lfHeight =
            -static_cast<LONG>((points * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch);
        font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        font.lfItalic = italic ? 1 : 0;
        font.lfCharSet = ANSI_CHARSET;
        font.lfOutPrecision = 3;
        font.lfClipPrecision = 2;
        font.lfQuality = 1;
        font.lfPitchAndFamily = 0x22;
        std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    }
    // The size is reported in tenths of a point, so 12 points become 120.
    request.iPointSize = static_cast<int>(points * 10);
    // strncpy pads with zeros up to its count, so the caller's style buffer must have room for at
    // least LF_FACESIZE - 1 bytes, however short the style is.
    if ((request.Flags & CF_USESTYLE) && request.lpszStyle != nullptr)
        std::strncpy(request.lpszStyle, style.c_str(), LF_FACESIZE - 1);
    request.nFontType = static_cast<WORD>((bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                          (italic ? ITALIC_FONTTYPE : 0) | SCREEN_FONTTYPE);
    return true;
}

// Zero means that there is no hook or that the hook leaves the message to the dialog.
UINT_PTR CallHook(const CHOOSEFONT& request, HWND dialog, UINT message, WPARAM wParam,
                  LPARAM lParam) {
    if (!(request.Flags & CF_ENABLEHOOK) || request.lpfnHook == nullptr)
        return 0;
    return request.lpfnHook(dialog, message, wParam, lParam);
}

LONG_PTR FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* request = reinterpret_cast<CHOOSEFONT*>(lParam);
        // Recorded before Fill, so that a message arriving while the controls are being filled
        // already finds its request. Messages before this point get FALSE from the lookup below.
        Running()[dialog] = request;
        Fill(dialog, *request);
        // The hook runs after Fill, so it sees the finished controls and may change them; its
        // answer becomes the dialog's answer to WM_INITDIALOG.
        if (request->Flags & CF_ENABLEHOOK)
            return static_cast<LONG_PTR>(CallHook(*request, dialog, message, wParam, lParam));
        return TRUE;
    }
    auto found = Running().find(dialog);
    if (found == Running().end())
        return FALSE;
    CHOOSEFONT& request = *found->second;
    // A nonzero answer ends the handling here, even for WM_NCDESTROY, whose entry is then left for
    // ChooseFont to remove.
    if (CallHook(request, dialog, message, wParam, lParam) != 0)
        return TRUE;
    if (message == WM_NCDESTROY)
        Running().erase(dialog);
    if (message != WM_COMMAND)
        return FALSE;
    // When Accept refuses the size, EndDialog is not called and the dialog stays open for another
    // try.
    if (LOWORD(wParam) == IDOK && Accept(dialog, request))
        EndDialog(dialog, IDOK);
    else if (LOWORD(wParam) == IDCANCEL)
        EndDialog(dialog, IDCANCEL);
    return TRUE;
}

} // namespace

} // namespace win::detail

namespace win {

using namespace detail;

BOOL ChooseFont(CHOOSEFONT* request) {
    // Cleared first, so that a cancelled dialog, which also answers FALSE, leaves no error behind
    // and can be told from a failure.
    SetCommonDialogError(0);
    if (request == nullptr) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    const ResourceDialog* dialogTemplate = &kDefaultTemplate;
    std::string name = "font dialog";
    if (request->Flags & CF_ENABLETEMPLATE) {
        dialogTemplate = FindDialogTemplate(request->lpTemplateName);
        name = DescribeName(request->lpTemplateName);
        if (dialogTemplate == nullptr) {
            SetCommonDialogError(CDERR_FINDRESFAILURE);
            return FALSE;
        }
    }
    LONG_PTR result = RunDialog(request->hInstance, *dialogTemplate, name, request->hwndOwner,
                                FontDialogProc, reinterpret_cast<LPARAM>(request));
    // Removes what the dialog procedure did not. The search goes by request, since the dialog's
    // handle is not known here, and erase supplies the next position because the erased iterator
    // is no longer valid.
    for (auto it = Running().begin(); it != Running().end();) {
        it = it->second == request ? Running().erase(it) : std::next(it);
    }
    if (result == -1)
        SetCommonDialogError(CDERR_DIALOGFAILURE);
    return result == IDOK ? TRUE : FALSE;
}

} // namespace win
