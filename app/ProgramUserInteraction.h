#pragma once
// What the core asks of the user, answered by the program's message boxes, requests,
// dialogs and cursor. Installed at start-up; what it does not answer yet keeps the silent
// default.

#include "base/UserInteraction.h"

class ProgramUserInteraction : public UserInteraction {
public:
    std::int16_t MessageById(std::uint16_t captionId, std::uint16_t textId,
                             std::int16_t type) override;
    std::int16_t MessageText(std::uint16_t captionId, const String& text,
                             std::int16_t type) override;
    bool RequestString(const String& prompt, String* text) override;
    bool ChooseProjectDirectory(std::uint16_t titleId, String* projectName,
                                String* directory) override;
    std::int16_t ShowModifyDialog(std::uint16_t titleId, String* name, std::int16_t mode) override;
    void ResetFileNameField() override;
    void SetBusyCursor(bool busy) override;
    void SetStatusMeter(const String& caption, int value) override;
};

// Installs the one program-wide object.
void InstallProgramUserInteraction();
