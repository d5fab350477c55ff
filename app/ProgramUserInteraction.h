#pragma once
// What the core asks of the user, answered by the program's message boxes, requests and
// cursor. Installed at start-up; what it does not answer yet keeps the silent default.

#include "base/UserInteraction.h"

class ProgramUserInteraction : public UserInteraction {
public:
    std::int16_t MessageById(std::uint16_t captionId, std::uint16_t textId,
                             std::int16_t type) override;
    bool RequestString(const String& prompt, String* text) override;
    void SetBusyCursor(bool busy) override;
};

// Installs the one program-wide object.
void InstallProgramUserInteraction();
