#pragma once
// Help by context number, in a viewer window of the layer's own. A help file is a directory
// of HTML pages made at build time: "contents.html", "index.html", "using.html" (how to use
// the viewer) and "<context>.html" for each context number.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace win {

constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_QUIT = 2;
constexpr UINT HELP_INDEX = 3;
constexpr UINT HELP_CONTENTS = 3;
constexpr UINT HELP_HELPONHELP = 4;

// The help file is a stored name. The context command shows the page of the 16-bit context
// in `data`, or the contents when the file has no such page; the quit command closes the
// viewer. FALSE when the file is not there (nothing is shown then) or the command is unknown.
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, UINT_PTR data);

namespace seam {

struct HelpCall {
    HWND owner = nullptr;
    std::string helpFile;
    UINT command = 0;
    UINT_PTR data = 0;
    BOOL result = FALSE;
};

// While on, every WinHelp call is noted; off forgets them.
void RecordHelpCalls(bool on);
std::vector<HelpCall> TakeHelpCalls();
// The page's file name ("12007.html"), empty while the viewer is closed.
std::string ShownHelpPage();
// The text of the page the viewer shows.
std::string ShownHelpText();

} // namespace seam

} // namespace win
