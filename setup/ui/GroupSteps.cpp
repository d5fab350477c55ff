// The steps that register the installation: the projects list for the main program and the
// Program Manager's group.

#include "setup/ui/Setup.h"
#include "setup/ui/SetupTexts.h"

#include "setup/ProgramGroup.h"
#include "setup/ProjectsFile.h"
#include "setup/SetupInf.h"

#include "platform/Dde.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kProgmanAttempts = 6;
// In milliseconds, for each transaction. Six attempts that all time out there wait about 6 seconds
// in total, besides the time spent connecting.
constexpr win::DWORD kProgmanTimeout = 1000;

// The projects step as the status dialog and message boxes show it.
class StatusReport : public ProjectsFileReport {
public:
    explicit StatusReport(win::HWND statusDialog) : statusDialog(statusDialog) {}

    void Begin(int count) override {
        ShowStep(statusDialog, kTextUpdatingProjects);
        ShowProgress(statusDialog, 0);
        ShowRange(statusDialog, count);
    }
    void Entry(const std::string& name) override { ShowItem(statusDialog, name); }
    void Progress(int done) override { ShowProgress(statusDialog, done); }
    void AlreadyListed(const std::string& name) override { Tell(kTextProjectExists, name); }
    void TooLong(const std::string& name) override { Tell(kTextProjectTooLong, name); }

private:
    // The box offers no choice and nothing is returned, so a listed or overlong project cannot
    // stop the update from here.
    static void Tell(win::UINT textId, const std::string& name) {
        win::MessageBox(nullptr, TextWith(textId, name).c_str(), Text(kCaptionSetupLower).c_str(),
                        win::MB_ICONINFORMATION);
    }

    win::HWND statusDialog;
};

} // namespace

// The source directory is read at this moment, after the copying, so a location entered at a disk
// prompt is the one used here as well.
int UpdateProjectsStep(win::HWND statusDialog) {
    const SetupState& state = Setup();
    StatusReport report(statusDialog);
    return UpdateProjectsFile(state.sourceDirectory, state.destination, report);
}

// Builds the command text once and sends that same text until an attempt is accepted. Zero means
// that all attempts failed.
int CreateProgramGroup(const std::string& destination, win::HWND statusDialog) {
    ShowStep(statusDialog, kTextCreatingGroup);
    ShowProgress(statusDialog, 0);
    ShowRange(statusDialog, QuerySetupInf(kQueryItemCount, 0, nullptr));
    // The bar moves while the commands are being put together; nothing has been sent to the
    // Program Manager yet.
    const std::string commands =
        BuildProgramGroupCommands(destination, [statusDialog](const std::string& file, int done) {
            ShowItem(statusDialog, file);
            ShowProgress(statusDialog, done);
        });
    for (int attempt = 0; attempt < kProgmanAttempts; ++attempt) {
        if (SendProgmanCommand(Setup().instance, commands))
            return 1;
    }
    return 0;
}

// Each call is a whole DDE session, from initializing to uninitializing, so a retry inherits
// nothing from the attempt before it.
int SendProgmanCommand(win::HINSTANCE, const std::string& commands) {
    // Zero asks DdeInitialize for a new instance; another value would be taken as one that exists
    // already.
    win::DWORD instance = 0;
    if (win::DdeInitialize(&instance, nullptr, win::APPCMD_CLIENTONLY, 0) != win::DMLERR_NO_ERROR)
        return 0;
    const win::HSZ service = win::DdeCreateStringHandle(instance, "PROGMAN", win::CP_WINANSI);
    const win::HSZ topic = win::DdeCreateStringHandle(instance, "PROGMAN", win::CP_WINANSI);
    // Null when no server answers. The result then stays 0, and the handles and the instance are
    // still released below.
    const win::HCONV conversation = win::DdeConnect(instance, service, topic, nullptr);
    int accepted = 0;
    if (conversation != nullptr) {
        accepted = win::DdeClientTransaction(reinterpret_cast<const win::BYTE*>(commands.data()),
                                             static_cast<win::DWORD>(commands.size()), conversation,
                                             nullptr, win::CF_TEXT, win::XTYP_EXECUTE,
                                             kProgmanTimeout, nullptr) != nullptr;
        win::DdeDisconnect(conversation);
    }
    // The string handles belong to the instance and are freed while it still exists.
    win::DdeFreeStringHandle(instance, service);
    win::DdeFreeStringHandle(instance, topic);
    win::DdeUninitialize(instance);
    return accepted;
}
