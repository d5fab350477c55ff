#include "app/ProgramUserInteraction.h"

#include "app/CustomCursor.h"
#include "app/MessageBoxes.h"
#include "app/StringRequest.h"

std::int16_t ProgramUserInteraction::MessageById(std::uint16_t captionId, std::uint16_t textId,
                                                 std::int16_t type) {
    return MessageBoxById(captionId, textId, type);
}

bool ProgramUserInteraction::RequestString(const String& prompt, String* text) {
    return RunStringRequest(prompt, text) == 1;
}

void ProgramUserInteraction::SetBusyCursor(bool busy) {
    SetCursorByName(busy ? "Snooze" : "WakeUp");
}

void InstallProgramUserInteraction() {
    static ProgramUserInteraction program;
    SetUserInteraction(&program);
}
