#include "base/UserInteraction.h"

namespace {

UserInteraction* installed = nullptr;

UserInteraction& Silent() {
    static UserInteraction silent;
    return silent;
}

} // namespace

std::int16_t UserInteraction::MessageById(std::uint16_t, std::uint16_t, std::int16_t) {
    return 0;
}

std::int16_t UserInteraction::MessageText(std::uint16_t, const String&, std::int16_t) {
    return 0;
}

bool UserInteraction::RequestString(const String&, String*) {
    return false;
}

bool UserInteraction::ChooseProjectDirectory(std::uint16_t, String*, String*) {
    return false;
}

std::int16_t UserInteraction::ShowModifyDialog(std::uint16_t, String*, std::int16_t) {
    return kModifyCancelButton;
}

void UserInteraction::ResetFileNameField() {}

void UserInteraction::SetStatusText(const String&) {}

void UserInteraction::SetStatusMeter(const String&, int) {}

void UserInteraction::SetBusyCursor(bool) {}

void SetUserInteraction(UserInteraction* interaction) {
    installed = interaction;
}

UserInteraction& GetUserInteraction() {
    return installed != nullptr ? *installed : Silent();
}
