// Choose compressor: a dialog of the layer's own over the compressors the movie writer has.

#include "platform/VideoCompression.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "render/avi/AviCompressors.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace win::detail {

namespace {

constexpr int kMostQuality = 100;
constexpr LONG kQualityUnit = 100;
constexpr LONG kKilobyte = 1024;
constexpr LONG kMostFrames = 30000;
constexpr LONG kMostKilobytes = 2000000;

const ResourceControl kControls[] = {
    {"STATIC", 0xFFFF, "&Compressor:", 6, 6, 100, 9, 0},
    {"COMBOBOX", IDC_COMPRESSOR_LIST, "", 6, 16, 160, 80,
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", 0xFFFF, "Compression &Quality:", 6, 34, 100, 9, 0},
    {"STATIC", IDC_COMPRESSOR_QUALITY_TEXT, "", 140, 34, 26, 9, SS_RIGHT},
    {"SCROLLBAR", IDC_COMPRESSOR_QUALITY, "", 6, 44, 160, 10, SBS_HORZ | WS_TABSTOP},
    {"BUTTON", IDC_COMPRESSOR_KEY_CHECK, "&Key Frame Every", 6, 61, 72, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {"EDIT", IDC_COMPRESSOR_KEY, "", 80, 59, 30, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"STATIC", 0xFFFF, "frames", 114, 61, 40, 9, 0},
    {"BUTTON", IDC_COMPRESSOR_RATE_CHECK, "&Data Rate", 6, 77, 72, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {"EDIT", IDC_COMPRESSOR_RATE, "", 80, 75, 30, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"STATIC", 0xFFFF, "KB/sec", 114, 77, 40, 9, 0},
    {"BUTTON", IDOK, "OK", 174, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", IDCANCEL, "Cancel", 174, 23, 50, 14, WS_TABSTOP},
};
const ResourceDialog kTemplate = {"Compression Options",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  20,
                                  40,
                                  230,
                                  94,
                                  kControls,
                                  sizeof kControls / sizeof kControls[0]};

struct Running {
    COMPVARS* options;
    UINT flags;
    LPCSTR title;
};

std::map<HWND, Running>& Dialogs() {
    static std::map<HWND, Running> running;
    return running;
}

DWORD ChosenHandler(HWND dialog) {
    const LRESULT row = SendDlgItemMessage(dialog, IDC_COMPRESSOR_LIST, CB_GETCURSEL, 0, 0);
    if (row == CB_ERR)
        return 0;
    return static_cast<DWORD>(SendDlgItemMessage(dialog, IDC_COMPRESSOR_LIST, CB_GETITEMDATA,
                                                 static_cast<WPARAM>(row), 0));
}

void ShowQuality(HWND dialog, int quality) {
    SetDlgItemInt(dialog, IDC_COMPRESSOR_QUALITY_TEXT, static_cast<UINT>(quality), FALSE);
}

// What the chosen compressor takes: the uncompressed frames take nothing, a compressor
// without a quality of its own neither a quality nor a data rate.
void EnableChoices(HWND dialog) {
    const DWORD handler = ChosenHandler(dialog);
    const AviCompressor* compressor = handler != 0 ? FindAviCompressor(handler) : nullptr;
    const bool compressed = compressor != nullptr;
    const bool tunable = compressed && compressor->quality != AviQualityScale::None;
    EnableWindow(GetDlgItem(dialog, IDC_COMPRESSOR_QUALITY), tunable ? TRUE : FALSE);
    for (int id : {IDC_COMPRESSOR_KEY_CHECK, IDC_COMPRESSOR_KEY})
        EnableWindow(GetDlgItem(dialog, id), compressed ? TRUE : FALSE);
    for (int id : {IDC_COMPRESSOR_RATE_CHECK, IDC_COMPRESSOR_RATE})
        EnableWindow(GetDlgItem(dialog, id), tunable ? TRUE : FALSE);
}

void Fill(HWND dialog, const Running& running) {
    const COMPVARS& options = *running.options;
    const bool valid = (options.dwFlags & ICMF_COMPVARS_VALID) != 0;
    const HWND list = GetDlgItem(dialog, IDC_COMPRESSOR_LIST);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Full Frames (Uncompressed)"));
    SendMessage(list, CB_SETITEMDATA, 0, 0);
    int chosen = 0;
    const AviCompressor* asked =
        valid && options.fccHandler != 0 ? FindAviCompressor(options.fccHandler) : nullptr;
    for (const AviCompressor* compressor : InstalledAviCompressors()) {
        const std::string text =
            std::string(compressor->description) + " (" + FourCcText(compressor->code) + ")";
        const LRESULT row =
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(row), compressor->code);
        if (compressor == asked)
            chosen = static_cast<int>(row);
    }
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);

    const int quality =
        valid ? std::clamp(static_cast<int>(options.lQ / kQualityUnit), 0, kMostQuality) : 75;
    const HWND bar = GetDlgItem(dialog, IDC_COMPRESSOR_QUALITY);
    SetScrollRange(bar, SB_CTL, 0, kMostQuality, FALSE);
    SetScrollPos(bar, SB_CTL, quality, TRUE);
    ShowQuality(dialog, quality);

    const bool key = valid && options.lKey > 0;
    CheckDlgButton(dialog, IDC_COMPRESSOR_KEY_CHECK, key ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_COMPRESSOR_KEY, key ? static_cast<UINT>(options.lKey) : 15, FALSE);
    const bool rate = valid && options.lDataRate > 0;
    CheckDlgButton(dialog, IDC_COMPRESSOR_RATE_CHECK, rate ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_COMPRESSOR_RATE,
                  rate ? static_cast<UINT>(std::max<LONG>(options.lDataRate / kKilobyte, 1)) : 300,
                  FALSE);
    // Only what the caller offers is shown.
    for (int id : {IDC_COMPRESSOR_KEY_CHECK, IDC_COMPRESSOR_KEY})
        ShowWindow(GetDlgItem(dialog, id),
                   (running.flags & ICMF_CHOOSE_KEYFRAME) ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_COMPRESSOR_RATE_CHECK, IDC_COMPRESSOR_RATE})
        ShowWindow(GetDlgItem(dialog, id),
                   (running.flags & ICMF_CHOOSE_DATARATE) ? SW_SHOW : SW_HIDE);
    if (running.title != nullptr)
        SetWindowText(dialog, running.title);
    EnableChoices(dialog);
}

// A whole number of the field from 1 to `most`, when its box is checked; else 0.
bool ReadCount(HWND dialog, int check, int field, LONG most, const char* complaint, LONG* value) {
    *value = 0;
    if (IsDlgButtonChecked(dialog, check) != BST_CHECKED ||
        !IsWindowEnabled(GetDlgItem(dialog, field)))
        return true;
    char text[32] = {};
    GetDlgItemText(dialog, field, text, sizeof text);
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || number < 1 || number > most) {
        MessageBox(dialog, complaint, "Compression Options", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dialog, field));
        return false;
    }
    *value = static_cast<LONG>(number);
    return true;
}

bool Accept(HWND dialog, COMPVARS& options) {
    LONG key = 0;
    LONG kilobytes = 0;
    if (!ReadCount(dialog, IDC_COMPRESSOR_KEY_CHECK, IDC_COMPRESSOR_KEY, kMostFrames,
                   "Key frames come every 1 to 30000 frames.", &key) ||
        !ReadCount(dialog, IDC_COMPRESSOR_RATE_CHECK, IDC_COMPRESSOR_RATE, kMostKilobytes,
                   "The data rate is a number of KB/sec from 1 up.", &kilobytes))
        return false;
    options.fccType = ICTYPE_VIDEO;
    options.fccHandler = ChosenHandler(dialog);
    options.lQ = GetScrollPos(GetDlgItem(dialog, IDC_COMPRESSOR_QUALITY), SB_CTL) * kQualityUnit;
    options.lKey = key;
    options.lDataRate = kilobytes * kKilobyte;
    options.dwFlags |= ICMF_COMPVARS_VALID;
    return true;
}

// The bar moves where the user asks it to.
void Scroll(HWND dialog, WPARAM request) {
    const HWND bar = GetDlgItem(dialog, IDC_COMPRESSOR_QUALITY);
    int position = GetScrollPos(bar, SB_CTL);
    switch (LOWORD(request)) {
    case SB_LINELEFT:
        --position;
        break;
    case SB_LINERIGHT:
        ++position;
        break;
    case SB_PAGELEFT:
        position -= 10;
        break;
    case SB_PAGERIGHT:
        position += 10;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = HIWORD(request);
        break;
    case SB_LEFT:
        position = 0;
        break;
    case SB_RIGHT:
        position = kMostQuality;
        break;
    default:
        return;
    }
    position = std::clamp(position, 0, kMostQuality);
    SetScrollPos(bar, SB_CTL, position, TRUE);
    ShowQuality(dialog, position);
}

LONG_PTR CompressorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* running = reinterpret_cast<const Running*>(lParam);
        Dialogs()[dialog] = *running;
        Fill(dialog, *running);
        return TRUE;
    }
    auto found = Dialogs().find(dialog);
    if (found == Dialogs().end())
        return FALSE;
    switch (message) {
    case WM_NCDESTROY:
        Dialogs().erase(found);
        return FALSE;
    case WM_HSCROLL:
        Scroll(dialog, wParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_COMPRESSOR_LIST && HIWORD(wParam) == CBN_SELCHANGE)
            EnableChoices(dialog);
        else if (LOWORD(wParam) == IDOK && Accept(dialog, *found->second.options))
            EndDialog(dialog, IDOK);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

} // namespace win::detail

namespace win {

using namespace detail;

BOOL ICCompressorChoose(HWND owner, UINT flags, LPVOID, LPVOID, COMPVARS* options, LPCSTR title) {
    if (options == nullptr)
        return FALSE;
    // The dialog works on a copy, so that Cancel leaves the record as it was.
    COMPVARS working = *options;
    const Running running{&working, flags, title};
    const LONG_PTR result = RunDialog(nullptr, kTemplate, "compressor dialog", owner,
                                      CompressorDialogProc, reinterpret_cast<LPARAM>(&running));
    if (result != IDOK)
        return FALSE;
    *options = working;
    return TRUE;
}

} // namespace win
