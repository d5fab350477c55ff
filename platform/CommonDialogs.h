#pragma once
// The common dialogs: open and save, choose colour, choose font.
//
// Open and save are dialogs of the layer's own, from the caller's template when it gives one:
// the file name edit 1152, the file list 1120, the directory list 1121 with the directory
// 1088, the file types 1136 and the drives 1137, and whatever else the template adds. A hook
// sees every message before the dialog does (a nonzero answer keeps it from the dialog); it
// is told WM_INITDIALOG with the OPENFILENAME, and the lists' notifications when the user
// changes their selection. Names are in the stored form ("C:\dir\name.ext").
//
// Choose font is a dialog of the layer's own too: the faces 1136, the styles 1137
// ("Regular", "Italic", "Bold", "Bold Italic") and the point sizes 1138. With CF_TTONLY the
// faces are those fontconfig lists in TrueType format; a font whose face is not listed
// starts on DejaVu Sans (or the first face), and OK gives the face shown. Choose colour is
// Qt's colour dialog, with the program's sixteen custom colours.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

namespace win {

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// `lpstrFilter` holds pairs of a description and its patterns ("*.seg;*.grp"), each ended by
// a zero, and a zero after the last pair. `nFilterIndex` counts from 1.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

// TRUE with the chosen name in lpstrFile; FALSE for Cancel or an error
// (CommDlgExtendedError).
BOOL GetOpenFileName(OPENFILENAME* request);
BOOL GetSaveFileName(OPENFILENAME* request);

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
// The error of the last common dialog; 0 after OK or Cancel.
DWORD CommDlgExtendedError();

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
// On OK the colour and the sixteen custom colours as the user left them.
BOOL ChooseColor(CHOOSECOLOR* request);

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    int iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    int nSizeMin;
    int nSizeMax;
};
// On OK the chosen face, style and size in the LOGFONT, the point size in tenths, the style
// name (CF_USESTYLE) and the font type.
BOOL ChooseFont(CHOOSEFONT* request);

} // namespace win
