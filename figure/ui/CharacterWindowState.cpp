// What a character window keeps of itself in a choreography file's window block and in a
// snapshot, and the window rebuilt from either.
//
// The figure is named by its depth-first index in the scene's figure tree, which counts the
// sub-figures, so that a window on a sub-figure comes back on the same figure.

#include "app/DocumentWindowState.h"
#include "app/MessageBoxes.h"
#include "base/CLocale.h"
#include "base/TextFile.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "figure/ui/CharacterWindow.h"

#include "platform/Window.h"

namespace {

constexpr std::uint16_t kLowMemory = 3;
constexpr int kPlacementValues = 10;

// The figure of a restored window and what it takes of the stored view.
struct RestoredWindow {
    Figure* figure = nullptr;
    WindowPlacementValues placement;
    Vector3 cameraPosition;
};

// The window made at the stored placement.
bool FinishRestore(CharacterWindow& window, const RestoredWindow& restored) {
    const WindowPlacementValues& p = restored.placement;
    if (!InitCharacterWindow(&window, restored.figure, CurrentFrame, p.normalLeft, p.normalTop,
                             PlacementExtent(p.normalLeft, p.normalRight),
                             PlacementExtent(p.normalTop, p.normalBottom),
                             static_cast<int>(p.showCommand)))
        return false;
    ApplyWindowPlacement(window.window, p);
    CameraPosition = restored.cameraPosition;
    return true;
}

bool ReadBlock(std::FILE* file, CharacterWindow& window, RestoredWindow& restored) {
    char line[kTextLineSize];
    std::int16_t figureIndex = 0;
    WindowPlacementValues& p = restored.placement;
    std::int32_t flags = 0;
    std::int32_t showCommand = 0;
    if (ReadTextLine(line, kTextLineSize, file) == nullptr ||
        CLocaleScan(line, "%hd %d %d %d %d %d %d %d %d %d %d", &figureIndex, &flags,
                    &showCommand, &p.minimizedX, &p.minimizedY, &p.maximizedX, &p.maximizedY,
                    &p.normalLeft, &p.normalTop, &p.normalRight,
                    &p.normalBottom) != 1 + kPlacementValues)
        return false;
    p.flags = static_cast<std::uint32_t>(flags);
    p.showCommand = static_cast<std::uint32_t>(showCommand);
    restored.figure = FigureAtIndex(GetChoreography()->Figures, figureIndex);
    if (restored.figure == nullptr || !PrepareRestoredFigure(window, restored.figure))
        return false;
    std::int16_t view = 0;
    return ReadViewLines(file, window, &view, &restored.cameraPosition) &&
           TakeRestoredView(window, view);
}

} // namespace

// The figure ready to be shown: its load finished and its sub-figures loaded. A figure that
// cannot be finished says so.
bool PrepareRestoredFigure(CharacterWindow& window, Figure* figure) {
    window.figure = figure;
    window.editFigure = figure;
    figure->topFigure = figure;
    if (!FinishFigureLoad(figure)) {
        MessageBoxById(kProductCaption, kLowMemory, kBoxExclamation);
        return false;
    }
    Figure** tail = &figure->firstSubFigure;
    while (*tail != nullptr)
        tail = &(*tail)->nextFigure;
    LoadSubFigures(figure, tail, figure->root);
    figure->changeBits |= kFigureRepose;
    return true;
}

void CharacterWindow::WriteState(std::FILE* file) {
    const WindowPlacementValues p = WindowPlacementOf(window);
    CLocalePrint(file, "%d", kKindCharacter);
    WriteNewline(file);
    CLocalePrint(file, "%d %u %u %d %d %d %d %d %d %d %d",
                 FigureIndexOf(GetChoreography()->Figures, figure), p.flags, p.showCommand,
                 p.minimizedX, p.minimizedY, p.maximizedX, p.maximizedY, p.normalLeft, p.normalTop,
                 p.normalRight, p.normalBottom);
    WriteNewline(file);
    WriteViewLines(file, *this);
}

void CharacterWindow::CaptureState(WindowStateRecord* record) {
    CaptureViewValues(*record, window, *this);
    record->kind = static_cast<std::int16_t>(kKindCharacter);
    record->figureIndex =
        static_cast<std::int16_t>(FigureIndexOf(GetChoreography()->Figures, figure));
    record->figureFile = figure->fileName.FileNamePart();
}

CharacterWindow* RestoreCharacterWindow(std::FILE* file) {
    CharacterWindow* window = RegisterCharacterWindow();
    if (window == nullptr)
        return nullptr;
    RestoredWindow restored;
    if (!ReadBlock(file, *window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    // What the file held is what the scene saved.
    restored.figure->changeBits &= static_cast<std::uint8_t>(~kFigureFileChanged);
    if (!FinishRestore(*window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}

CharacterWindow* RestoreCharacterWindowFromRecord(const WindowStateRecord* record) {
    Figure* figure = FigureAtIndex(GetChoreography()->Figures, record->figureIndex);
    if (figure == nullptr || !figure->fileName.FileNamePart().Equals(record->figureFile))
        return nullptr;
    CharacterWindow* window = RegisterCharacterWindow();
    if (window == nullptr)
        return nullptr;
    RestoredWindow restored;
    restored.figure = figure;
    restored.placement = record->placement;
    bool ready = PrepareRestoredFigure(*window, figure);
    if (ready) {
        TakeViewValues(*record, *window, &restored.cameraPosition);
        ready = TakeRestoredView(*window, record->viewNumber) && FinishRestore(*window, restored);
    }
    if (!ready) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}
