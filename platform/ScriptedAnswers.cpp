/*
 * Keeps one process-wide record of prepared answers and of what happened while they were in use.
 * Answers are queued by the Add functions and handed out oldest first, each once; the Note
 * functions append to lists that the matching Take functions return whole and leave empty. The
 * on/off switch is only stored here: turning it off neither clears nor blocks the queues.
 */
#include "platform/ScriptedAnswers.h"

#include <utility>

namespace win::detail {

namespace {

struct Answers {
    bool scripted = false;
    std::deque<DialogScript> dialogs;
    std::deque<int> messageBoxes;
    std::deque<std::optional<COLORREF>> colours;
    std::vector<ShownMessageBox> shown;
    std::vector<std::string> unanswered;
    std::vector<std::vector<std::string>> started;
};

Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

// An empty queue gives nullopt, which leaves the fallback to the caller.
template <typename T> std::optional<T> TakeFront(std::deque<T>& queue) {
    if (queue.empty())
        return std::nullopt;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

} // namespace

bool AnswersScripted() {
    return TheAnswers().scripted;
}

void SetAnswersScripted(bool scripted) {
    TheAnswers().scripted = scripted;
}

void AddDialogScript(DialogScript script) {
    TheAnswers().dialogs.push_back(std::move(script));
}

std::optional<DialogScript> TakeDialogScript() {
    return TakeFront(TheAnswers().dialogs);
}

void AddMessageBoxAnswer(int answer) {
    TheAnswers().messageBoxes.push_back(answer);
}

std::optional<int> TakeMessageBoxAnswer() {
    return TakeFront(TheAnswers().messageBoxes);
}

void AddColourAnswer(std::optional<COLORREF> answer) {
    TheAnswers().colours.push_back(answer);
}

// The outer optional is empty when no answer was queued; a queued Cancel is a filled outer
// optional around an empty inner one.
std::optional<std::optional<COLORREF>> TakeColourAnswer() {
    return TakeFront(TheAnswers().colours);
}

void NoteMessageBox(ShownMessageBox shown) {
    TheAnswers().shown.push_back(std::move(shown));
}

std::vector<ShownMessageBox> TakeShownMessageBoxes() {
    return std::exchange(TheAnswers().shown, {});
}

void NoteUnanswered(std::string what) {
    TheAnswers().unanswered.push_back(std::move(what));
}

std::vector<std::string> TakeUnanswered() {
    return std::exchange(TheAnswers().unanswered, {});
}

void NoteStartedProgram(std::vector<std::string> arguments) {
    TheAnswers().started.push_back(std::move(arguments));
}

std::vector<std::vector<std::string>> TakeStartedPrograms() {
    return std::exchange(TheAnswers().started, {});
}

// Clears the queues and the lists but carries the switch over, so a reset between tests does not
// turn scripting off.
void ForgetScriptedAnswers() {
    bool scripted = TheAnswers().scripted;
    TheAnswers() = Answers{};
    TheAnswers().scripted = scripted;
}

} // namespace win::detail
