// Choreography files (.cho): read with the window section, whose blocks a stand-in window
// kind reads past, written again, and the scene cleared.

#include "base/Projects.h"
#include "base/TextFile.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowBlocks.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A direction window's block is read as its lines; no window is made.
class LineWindows final : public ChoreographyWindows {
public:
    bool HasWindowKind(std::int16_t kind) override { return kind == 3; }
    bool RestoreWindow(std::int16_t, std::FILE* file) override {
        char line[kTextLineSize];
        for (int i = 0; i < kWindowBlockLines; ++i)
            if (ReadTextLine(line, kTextLineSize, file) == nullptr)
                return false;
        return true;
    }
    void EndRestore() override {}
    void ShowActivePanels() override {}
    int OpenWindowCount() override { return 0; }
    void WriteOpenWindows(std::FILE*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "scene.cho");
    ChoreographyRecord* scene = GetChoreography();
    TemplateSettings rotoscopes[kRotoscopeRecords];
    std::uint32_t flags = 0;
    LineWindows windows;
    if (LoadChoreographyFile(fuzz::Stored("scene.cho"), *scene, rotoscopes, &rotoscopes[6],
                             &windows, &flags, kReadSettings | kReadScene)) {
        char* text = nullptr;
        std::size_t length = 0;
        if (std::FILE* out = open_memstream(&text, &length)) {
            ChoreographySettings settings;
            settings.rotoscopes = rotoscopes;
            settings.displayFlags = flags;
            WriteChoreography(out, *scene, settings);
            std::fclose(out);
        }
        std::free(text);
    }
    ClearSceneRecord();
    ConstructChoreographyGlobals();
    SetBaseDirectory(String());
    return 0;
}
