#include "app/ProgramHandles.h"

#include "platform/Program.h"
#include "platform/SystemInfo.h"

#include <cstdint>
#include <cstdio>

namespace {

win::HINSTANCE appInstance = nullptr;
win::HWND frameWindow = nullptr;
win::HWND mdiClientWindow = nullptr;
win::HFONT programFont = nullptr;
std::int16_t mdiChildCount = 0;

// Variable pitch in the low bits, the Swiss family above them.
constexpr win::DWORD kVariablePitchSwiss = 0x22;

// One buffer per class, filled on first use from the instance in force then.
struct ClassName {
    const char* format;
    char text[64] = {};
    win::HINSTANCE madeFor = nullptr;
};

const char* Format(ClassName* name) {
    const win::HINSTANCE instance = AppInstance();
    if (name->text[0] == '\0' || name->madeFor != instance) {
        std::snprintf(name->text, sizeof name->text, name->format,
                      static_cast<int>(reinterpret_cast<std::uintptr_t>(instance)));
        name->madeFor = instance;
    }
    return name->text;
}

ClassName frameClass{"MdiFrameClass%d"};
ClassName directClass{"MdiDirectClass%d"};
ClassName charactClass{"MdiCharactClass%d"};
ClassName sculptClass{"MdiSculptClass%d"};
ClassName actionClass{"MdiActionClass%d"};
ClassName materialClass{"MdiMaterialClass%d"};
ClassName wndClass{"WndClass%d"};
ClassName renderClass{"RenderClass%d"};
ClassName mdiClientClass{"MdiClientClass%d"};

} // namespace

win::HINSTANCE AppInstance() {
    return appInstance != nullptr ? appInstance : win::ProgramInstance();
}

void SetAppInstance(win::HINSTANCE instance) {
    appInstance = instance;
}

win::HWND FrameWindow() {
    return frameWindow;
}

void SetFrameWindow(win::HWND frame) {
    frameWindow = frame;
}

win::HWND MdiClientWindow() {
    return mdiClientWindow;
}

void SetMdiClientWindow(win::HWND client) {
    mdiClientWindow = client;
}

win::HFONT ProgramFont() {
    return programFont;
}

void CreateProgramFont() {
    if (programFont != nullptr) {
        return;
    }
    programFont =
        win::CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kVariablePitchSwiss, "Modern");
}

void DeleteProgramFont() {
    if (programFont != nullptr) {
        win::DeleteObject(programFont);
        programFont = nullptr;
    }
}

const char* FrameClassName() {
    return Format(&frameClass);
}

const char* DirectClassName() {
    return Format(&directClass);
}

const char* CharactClassName() {
    return Format(&charactClass);
}

const char* SculptClassName() {
    return Format(&sculptClass);
}

const char* ActionClassName() {
    return Format(&actionClass);
}

const char* MaterialClassName() {
    return Format(&materialClass);
}

const char* WndClassName() {
    return Format(&wndClass);
}

const char* RenderClassName() {
    return Format(&renderClass);
}

const char* MdiClientClassName() {
    return Format(&mdiClientClass);
}

std::int16_t GetMdiChildCount() {
    return mdiChildCount;
}

void SetMdiChildCount(std::int16_t count) {
    mdiChildCount = count;
}

String FileBesideProgram(const String& fileName) {
    constexpr int kModuleNameLength = 256;
    char module[kModuleNameLength + 1] = {};
    win::GetModuleFileName(win::ProgramInstance(), module, kModuleNameLength);
    String name = String(module).DirectoryPart();
    name.Append("\\");
    name.Append(fileName);
    return name;
}
