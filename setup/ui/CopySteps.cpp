// The working steps of the install: the directory tree, the files and archives from the
// distribution with their disk prompts, and the fonts.

#include "setup/ui/Setup.h"
#include "setup/ui/SetupTexts.h"

#include "setup/FileCopy.h"
#include "setup/SetupInf.h"
#include "setup/SetupPaths.h"
#include "setup/ZipArchive.h"

#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <string>

namespace {

// Turns the out-parameter form of the script query into a returned string, so the loops below can
// hand a field straight on. The numeric result is dropped here; steps that need a number call
// QuerySetupInf themselves with a null text.
std::string Query(int code, int index) {
    std::string text;
    QuerySetupInf(code, index, &text);
    return text;
}

// A notice without a retry: MakeDirectoryTree gives up right after it, and RunInstall then adds
// its own message and ends the install.
void TroubleMaking(win::HWND statusDialog, const std::string& directory) {
    win::MessageBox(statusDialog, TextWith(kTextCannotMakeDirectory, directory).c_str(),
                    Text(kCaptionSetupLower).c_str(), win::MB_ICONINFORMATION);
}

// What an extraction means for the copy loop: a missing archive asks for its disk, the
// others are retried or given up by the user.
int CopyStatusOfArchive(int result) {
    // Just kZipDone may become kCopyDone, because that status is what ends the loop in
    // CopyWithPrompts as a success. Results without a case of their own become kCopyUnpackFailed,
    // whose prompt names the file.
    switch (result) {
    case kZipDone:
        return kCopyDone;
    case kZipMissing:
        return kCopySourceMissing;
    case kZipNoMemory:
        return kCopyNoMemory;
    case kZipWriteFailed:
        return kCopyDestinationFailed;
    default:
        return kCopyUnpackFailed;
    }
}

// Just an explicit Yes counts. With any other answer CopyWithPrompts goes on to another attempt.
bool ReallyAbort(win::HWND statusDialog) {
    return win::MessageBox(statusDialog, Text(kTextReallyAbort).c_str(), Text(kCaptionSetupLower).c_str(),
                           win::MB_ICONQUESTION | win::MB_YESNO) == win::IDYES;
}

// Attempts until the copy is done; false when the user aborts. `attempt` is called with the
// source directory of the moment, which the insert-disk dialog may change.
template <class Attempt>
bool CopyWithPrompts(win::HWND statusDialog, const std::string& diskLabel,
                     const std::string& fileName, Attempt attempt) {
    // Held by reference, because InsertDiskDlgProc writes a new source directory into the state
    // while HandleCopyStatus runs, and the next round has to pass that one on.
    SetupState& state = Setup();
    for (;;) {
        // Tested ahead of the first attempt and of each retry. An abort noticed here ends the copy
        // at once, without the question ReallyAbort asks.
        if (PumpAndTestAbort(statusDialog))
            return false;
        const int status = attempt(state.sourceDirectory);
        // A cancelled prompt is not final yet. Say the archive is missing and the user cancels the
        // disk dialog: the answer is IDCANCEL and ReallyAbort asks. Yes returns false; No falls
        // through to the status test, which is not kCopyDone, so the loop tries again with the
        // same source. A finished copy yields 1 here and shows no prompt.
        if (HandleCopyStatus(status, statusDialog, diskLabel, fileName) == win::IDCANCEL &&
            ReallyAbort(statusDialog))
            return false;
        if (status == kCopyDone)
            return true;
    }
}

// A part is left out just when its own check box is off, so entries that belong to neither part
// are copied whatever the user chose. With program off and tutorials on, a kPartProgram entry
// gives false and a kPartTutorials entry gives true.
bool Chosen(std::int32_t part) {
    const SetupState& state = Setup();
    return !(part == kPartProgram && !state.program) && !(part == kPartTutorials && !state.tutorials);
}

} // namespace

// Makes the destination first and then the script's directories in their listed order, since the
// paths are joined to that root. The first failure or an abort returns 0, and what was made until
// then stays on the disk.
int MakeDirectoryTree(win::HWND statusDialog) {
    const SetupState& state = Setup();
    const int count = QuerySetupInf(kQueryDirectoryCount, 0, nullptr);
    ShowStep(statusDialog, kTextMakingDirectories);
    ShowProgress(statusDialog, 0);
    // One more than the listed directories, as the destination is a step of its own. With three
    // listed the range is 4: the root sets 1 and the loop sets 2, 3 and 4, which fills the bar.
    ShowRange(statusDialog, count + 1);
    ShowItem(statusDialog, state.destination);
    if (!MakeDirectories(state.destination)) {
        TroubleMaking(statusDialog, state.destination);
        return 0;
    }
    ShowProgress(statusDialog, 1);
    for (int i = 0; i < count; ++i) {
        if (PumpAndTestAbort(statusDialog))
            return 0;
        const std::string directory = JoinPath(state.destination, Query(kQueryDirectoryPath, i));
        ShowItem(statusDialog, directory);
        if (!MakeDirectories(directory)) {
            TroubleMaking(statusDialog, directory);
            return 0;
        }
        ShowProgress(statusDialog, i + 2);
    }
    return 1;
}

// Returns 0 just when the user gives up. A failing copy by itself does not end the step, because
// CopyWithPrompts keeps asking until the file is done or the abort is confirmed.
int CopyAllFiles(win::HWND, win::HWND statusDialog) {
    const SetupState& state = Setup();
    const int count = QuerySetupInf(kQueryFileCount, 0, nullptr);
    ShowStep(statusDialog, kTextCopyingFiles);
    ShowProgress(statusDialog, 0);
    // The range counts the entries of parts that are not chosen too. Progress follows the entry's
    // index, so the bar jumps over skipped entries instead of needing a count of the chosen ones
    // beforehand.
    ShowRange(statusDialog, count);
    for (int i = 0; i < count; ++i) {
        if (!Chosen(QuerySetupInf(kQueryFilePart, i, nullptr)))
            continue;
        const std::string name = Query(kQueryFileName, i);
        const std::string directory = Query(kQueryFileDirectory, i);
        const std::string label = Query(kQueryFileDiskLabel, i);
        const bool archive = QuerySetupInf(kQueryFileIsArchive, i, nullptr) == 1;
        ShowItem(statusDialog, Query(kQueryFileStatus, i));
        const std::string into = JoinPath(state.destination, directory);
        // The captures by reference hold because the attempt runs within this pass of the loop.
        // The source comes in as a parameter so that a location typed at the disk prompt takes
        // effect on the retry.
        const auto attempt = [&](const std::string& source) {
            // The distribution has the same subdirectories as the installation: a file is looked
            // for under source, directory and name. A plain file keeps its name in the matching
            // directory of the destination, while an archive is unpacked into that directory.
            const std::string from = JoinPath(JoinPath(source, directory), name);
            if (!archive)
                return CopyPlainFile(from, JoinPath(into, name));
            // The windows stay alive while a long archive comes out.
            return CopyStatusOfArchive(
                ExtractZip(from, into, [statusDialog] { PumpMessages(statusDialog); }));
        };
        if (!CopyWithPrompts(statusDialog, label, name, attempt))
            return 0;
        ShowProgress(statusDialog, i + 1);
    }
    return 1;
}

int InstallFonts(win::HWND, win::HWND statusDialog, const std::string&) {
    char directory[4096];
    const bool haveDirectory = win::GetFontsDirectory(directory, sizeof directory) > 0;
    const int count = QuerySetupInf(kQueryFontCount, 0, nullptr);
    ShowStep(statusDialog, kTextCopyingFonts);
    ShowProgress(statusDialog, 0);
    ShowRange(statusDialog, count);
    bool added = false;
    for (int i = 0; i < count; ++i) {
        const std::string file = Query(kQueryFontFile, i);
        const std::string label = Query(kQueryFontDiskLabel, i);
        ShowItem(statusDialog, Query(kQueryFontName, i));
        // A font of that file name in the user's fonts counts as registered.
        const std::string target = JoinPath(directory, file);
        // A font already there is neither overwritten nor counted as added. When that holds for
        // the whole list, no prompt appears and the font cache is not flushed.
        if (haveDirectory && PathExists(target))
            continue;
        const auto attempt = [&](const std::string& source) {
            if (!haveDirectory || !MakeDirectories(directory))
                return kCopyDestinationFailed;
            // Fonts lie in the source directory itself.
            return CopyPlainFile(JoinPath(source, file), target);
        };
        if (!CopyWithPrompts(statusDialog, label, file, attempt))
            return 0;
        added = true;
        ShowProgress(statusDialog, i + 1);
    }
    // The fonts are in place whether the cache takes them in now or at its next run.
    if (added)
        win::FlushFontCache();
    return 1;
}

// Asks the user about a failed attempt but retries nothing itself: IDCANCEL means give up, another
// value lets CopyWithPrompts go round again.
int HandleCopyStatus(int status, win::HWND statusDialog, const std::string& diskLabel,
                     const std::string& fileName) {
    SetupState& state = Setup();
    win::LONG_PTR answer = 1;
    switch (status) {
    case kCopyDone:
        return 1;
    case kCopyNoMemory:
        answer = win::MessageBox(statusDialog, Text(kTextLowMemory).c_str(),
                                 Text(kCaptionSetupLower).c_str(),
                                 win::MB_ICONINFORMATION | win::MB_RETRYCANCEL);
        break;
    case kCopySourceMissing:
        // The dialog is modal, so the label's pointer stays valid for as long as InsertDiskDlgProc
        // can use it. By the time 1 comes back, the new source directory is already in the state.
        answer = win::DialogBoxParam(state.instance, "DLGINSERTDISK", statusDialog,
                                     InsertDiskDlgProc,
                                     reinterpret_cast<win::LPARAM>(diskLabel.c_str()));
        break;
    case kCopyDestinationFailed:
        answer = win::MessageBox(statusDialog, Text(kTextCannotOpenDestination).c_str(),
                                 Text(kCaptionError).c_str(),
                                 win::MB_ICONINFORMATION | win::MB_RETRYCANCEL);
        break;
    default:
        answer = win::MessageBox(statusDialog, TextWith(kTextCannotUnpack, fileName).c_str(),
                                 Text(kCaptionSetupLower).c_str(),
                                 win::MB_ICONINFORMATION | win::MB_RETRYCANCEL);
        break;
    }
    // A prompt that could not be shown cannot be answered with a retry.
    return answer == win::IDCANCEL || answer <= 0 ? win::IDCANCEL : static_cast<int>(answer);
}

// The label arrives as the parameter of WM_INITDIALOG. OK stores the typed path in the state
// before ending with 1; Cancel ends with IDCANCEL and leaves the state as it was.
win::LONG_PTR InsertDiskDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam) {
    SetupState& state = Setup();
    switch (message) {
    case win::WM_INITDIALOG: {
        TitleAndPlaceHigh(dialog);
        win::SetDlgItemText(dialog, kDiskLabel, reinterpret_cast<const char*>(lParam));
        win::SetDlgItemText(dialog, kDiskPath, state.sourceDirectory.c_str());
        win::MessageBeep(0);
        return win::TRUE;
    }
    case win::WM_COMMAND:
        switch (win::LOWORD(wParam)) {
        case kDiskPath:
            // OK follows the field: it is enabled while at least one character stands there and
            // disabled when the last one is deleted.
            if (win::HIWORD(wParam) == win::EN_CHANGE) {
                win::EnableWindow(win::GetDlgItem(dialog, win::IDOK),
                                  win::GetWindowTextLength(win::GetDlgItem(dialog, kDiskPath)) > 0);
            }
            return win::TRUE;
        case win::IDOK: {
            const win::HWND edit = win::GetDlgItem(dialog, kDiskPath);
            // One character more than the text, for the closing null. A path of 9 characters gets
            // a buffer of 10; the call returns 9 and the resize cuts the null off again.
            std::string typed(static_cast<std::size_t>(win::GetWindowTextLength(edit)) + 1, '\0');
            typed.resize(static_cast<std::size_t>(
                win::GetWindowText(edit, typed.data(), static_cast<int>(typed.size()))));
            // Every later file is taken from there.
            state.sourceDirectory = StoredLocation(typed);
            win::EndDialog(dialog, 1);
            return win::TRUE;
        }
        case win::IDCANCEL:
            win::EndDialog(dialog, win::IDCANCEL);
            return win::TRUE;
        default:
            return win::FALSE;
        }
    default:
        return win::FALSE;
    }
}
