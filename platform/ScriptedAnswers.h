#pragma once
// Answers given ahead for message boxes and modal dialogs, so that a test never waits for
// a user. While they are on, a message box takes the next answer (or its default button),
// and a modal dialog runs the next script's steps, one each time its queue runs dry, and
// ends with -1 when they are used up.
// Private to the layer; tests reach it through the test seam.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win::detail {

using DialogStep = std::function<void(HWND dialog)>;
using DialogScript = std::deque<DialogStep>;

struct ShownMessageBox {
    std::string caption;
    std::string text;
    UINT type = 0;
    int answer = 0;
    // The window the box was kept above: its owner, or the modal dialog running over it.
    HWND transientFor = nullptr;
};

bool AnswersScripted();
void SetAnswersScripted(bool scripted);

void AddDialogScript(DialogScript script);
std::optional<DialogScript> TakeDialogScript();
void AddMessageBoxAnswer(int answer);
std::optional<int> TakeMessageBoxAnswer();
// A colour, or nothing for Cancel.
void AddColourAnswer(std::optional<COLORREF> answer);
std::optional<std::optional<COLORREF>> TakeColourAnswer();

void NoteMessageBox(ShownMessageBox shown);
std::vector<ShownMessageBox> TakeShownMessageBoxes();
// What had to end without a scripted answer: "dialog <name>", "message box <text>".
void NoteUnanswered(std::string what);
std::vector<std::string> TakeUnanswered();
// The programs that would have been started, each by its argument vector (the program
// first), while answers are scripted.
void NoteStartedProgram(std::vector<std::string> arguments);
std::vector<std::vector<std::string>> TakeStartedPrograms();
void ForgetScriptedAnswers();

} // namespace win::detail
