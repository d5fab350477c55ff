#include "app/ProgramUserInteraction.h"

#include "app/BusyCursor.h"
#include "app/DirectorySelection.h"
#include "app/FileDialogs.h"
#include "app/MessageBoxes.h"
#include "app/ModifyDialog.h"
#include "app/StatusBar.h"
#include "app/StringRequest.h"

std::int16_t ProgramUserInteraction::MessageById(std::uint16_t captionId, std::uint16_t textId,
                                                 std::int16_t type) {
    return MessageBoxById(captionId, textId, type);
}

std::int16_t ProgramUserInteraction::MessageText(std::uint16_t captionId, const String& text,
                                                 std::int16_t type) {
    return MessageBoxText(captionId, text, type);
}

bool ProgramUserInteraction::RequestString(const String& prompt, String* text) {
    return RunStringRequest(prompt, text) == 1;
}

bool ProgramUserInteraction::ChooseProjectDirectory(std::uint16_t titleId, String* projectName,
                                                    String* directory) {
    return RunDirectorySelection(titleId, projectName, directory);
}

std::int16_t ProgramUserInteraction::ShowModifyDialog(std::uint16_t titleId, String* name,
                                                      std::int16_t mode) {
    return RunDlgModify(titleId, name, mode);
}

void ProgramUserInteraction::ResetFileNameField() {
    ::ResetFileNameField();
}

void ProgramUserInteraction::SetBusyCursor(bool busy) {
    if (busy)
        SnoozeCursor();
    else
        WakeUpCursor();
}

void ProgramUserInteraction::SetStatusMeter(const String& caption, int value) {
    ::SetStatusMeter(caption, value);
}

void InstallProgramUserInteraction() {
    static ProgramUserInteraction program;
    SetUserInteraction(&program);
}
