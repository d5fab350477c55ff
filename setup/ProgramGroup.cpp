/*
 * Builds one string of commands from the setup script's answers: the group first, then its items
 * in script order. It only makes the text and sends nothing; the caller can follow the progress
 * through the callback.
 */
#include "setup/ProgramGroup.h"

#include "setup/SetupInf.h"
#include "setup/SetupPaths.h"

namespace {

std::string Query(int code, int index, std::int32_t* result = nullptr) {
    std::string text;
    const std::int32_t answer = QuerySetupInf(code, index, &text);
    if (result != nullptr)
        *result = answer;
    return text;
}

} // namespace

// The text a"b becomes "a""b", while a field with blanks but none of the listed characters stays
// unquoted.
std::string ProgmanField(std::string_view text) {
    if (text.find_first_of(",()[]\"") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string BuildProgramGroupCommands(std::string_view destination, const ItemMade& itemMade) {
    const std::string groupName = Query(kQueryGroupName, 0);
    const std::string groupFile = Query(kQueryGroupFile, 0);
    std::string commands = "[CreateGroup(" + ProgmanField(groupName);
    if (!groupFile.empty())
        commands += "," + ProgmanField(groupFile);
    commands += ")]";
    // With a count of 0 the text holds the group command alone.
    const int count = QuerySetupInf(kQueryItemCount, 0, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string caption = Query(kQueryItemCaption, i);
        const std::string file = Query(kQueryItemFile, i);
        std::int32_t icon = 0;
        const std::string iconFile = Query(kQueryItemIcon, i, &icon);
        // The high half is all ones for an icon that is no file of the script.
        const int iconIndex = icon < 0 ? 0 : static_cast<int>(static_cast<std::uint32_t>(icon) >> 16);
        commands += "[AddItem(" + ProgmanField(JoinPath(destination, file)) + "," +
                    ProgmanField(caption) + "," + ProgmanField(JoinPath(destination, iconFile)) +
                    "," + std::to_string(iconIndex) + ")]";
        // The callback may be left out, and calling an empty one would throw.
        if (itemMade)
            itemMade(file, i + 1);
    }
    return commands;
}
