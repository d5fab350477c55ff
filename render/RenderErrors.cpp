/*
 * Turns a render result code into a message box and an error log line. One table pairs each known
 * code with its message id and its log text, and the reporter scans it from the top. The table and
 * the constants have to agree, since a code without a row is reported merely as a number.
 */
#include "render/RenderErrors.h"

#include "base/CLocale.h"
#include "base/ErrorLog.h"
#include "base/String.h"
#include "base/UserInteraction.h"
#include "render/RenderTree.h"

namespace {

constexpr std::uint16_t kProductCaption = 301;

struct RenderError {
    std::int16_t code;
    std::uint16_t textId; // 0: the text below is the box's too
    const char* logText;
};

// Each code has one row, and the scan returns at the first match. Three memory codes share message
// 3, so only the log line tells them apart.
constexpr RenderError kRenderErrors[] = {
    {kRenderOutOfMemory, 231, "Increase Memory=# in VORN.INI"},
    {kRenderCannotSave, 234, "Can Not Save File!"},
    {kRenderCannotLoad, 0, "Can Not Load File!"},
    {kRenderCannotOpen, 230, "Can Not Open File!"},
    {kRenderInvalidImage, 236, "Invalid IFF!"},
    {kNothingToRender, 233, "No Objects To Render!"},
    {kObjectMemory, 3, "Object Memory!"},
    {kAnimMemory, 3, "Anim Memory!"},
    {kLineBufferMemory, 3, "Buffer Line Memory!"},
    {kNoBinNodeMemory, 3, "Binnode Memory!"},
};

} // namespace

void ReportRenderError(std::int16_t code) {
    if (code == kRenderDone || code == kRenderCancelled)
        return;
    UserInteraction& user = GetUserInteraction();
    for (const RenderError& error : kRenderErrors) {
        if (error.code != code)
            continue;
        const String log(error.logText);
        if (error.textId != 0)
            user.MessageById(kProductCaption, error.textId, kBoxInformation);
        else
            user.MessageText(kProductCaption, log, kBoxInformation);
        LogError(log);
        return;
    }
    const String text = CLocaleString("%d\n", code);
    user.MessageText(kProductCaption, text, kBoxInformation);
    LogError(text);
}
