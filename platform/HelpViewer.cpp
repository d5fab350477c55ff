#include "platform/HelpViewer.h"

#include "base/HostPath.h"

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace win {

namespace {

constexpr char kContentsPage[] = "contents.html";
constexpr char kHelpOnHelpPage[] = "using.html";

// One viewer for the program, as there is one help file; it outlives no quit command.
QPointer<QTextBrowser> viewer;
std::string shownPage;

bool recording = false;
std::vector<seam::HelpCall> calls;

class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser() {
        setAttribute(Qt::WA_DeleteOnClose);
        setOpenExternalLinks(false);
        resize(520, 420);
        connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
            shownPage = source.fileName().toStdString();
            setWindowTitle(documentTitle());
        });
    }
    ~HelpBrowser() override { shownPage.clear(); }
};

bool IsHelpFile(const std::filesystem::path& directory) {
    std::error_code error;
    return std::filesystem::is_regular_file(directory / kContentsPage, error);
}

void ShowPage(const std::filesystem::path& directory, const std::string& page) {
    std::error_code error;
    std::filesystem::path file = directory / page;
    if (!std::filesystem::is_regular_file(file, error)) {
        file = directory / kContentsPage;
    }
    if (viewer == nullptr) {
        viewer = new HelpBrowser();
    }
    viewer->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

BOOL Run(LPCSTR helpFile, UINT command, UINT_PTR data) {
    if (command == HELP_QUIT) {
        if (viewer != nullptr) {
            viewer->close();
        }
        return TRUE;
    }
    const std::string host = helpFile != nullptr ? HostPath(helpFile) : std::string();
    if (host.empty() || !IsHelpFile(host)) {
        return FALSE;
    }
    switch (command) {
    case HELP_CONTEXT:
        ShowPage(host, std::to_string(data & 0xFFFF) + ".html");
        return TRUE;
    case HELP_CONTENTS:
        ShowPage(host, kContentsPage);
        return TRUE;
    case HELP_HELPONHELP:
        ShowPage(host, kHelpOnHelpPage);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, UINT_PTR data) {
    const BOOL result = Run(helpFile, command, data);
    if (recording) {
        calls.push_back({owner, helpFile != nullptr ? helpFile : "", command, data, result});
    }
    return result;
}

namespace seam {

void RecordHelpCalls(bool on) {
    recording = on;
    calls.clear();
}

std::vector<HelpCall> TakeHelpCalls() {
    return std::exchange(calls, {});
}

std::string ShownHelpPage() {
    return viewer != nullptr && viewer->isVisible() ? shownPage : std::string();
}

std::string ShownHelpText() {
    return viewer != nullptr ? viewer->toPlainText().toStdString() : std::string();
}

} // namespace seam

} // namespace win
