#pragma once
// Figures for the tests of the figure code: trees built in code or read from files, freed
// afterwards, and the shape of a tree as text.

#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureWindows.h"
#include "figure/SegmentEdit.h"
#include "figure/SegmentTree.h"
#include "geometry/Segment.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace test {

// The stored name of a fixture of tests/fixtures/figures.
inline String FigureFixture(const char* name) {
    return StoredNameFromHostPath(
        (std::filesystem::path(ZENTOR_TEST_FIXTURES) / "figures" / name).string());
}

// A figure of its own that frees itself, its tree and its sub-figures.
class OwnedFigure {
public:
    explicit OwnedFigure(const String& fileName = String("C:\\figs\\man.fig"))
        : figure(new Figure(nullptr, fileName)) {
        figure->topFigure = figure;
    }
    ~OwnedFigure() {
        ClearSegmentPasteBuffer();
        FreeSceneFigures(&figure);
        SetBaseDirectory(String());
    }
    OwnedFigure(const OwnedFigure&) = delete;
    OwnedFigure& operator=(const OwnedFigure&) = delete;

    Figure* operator->() const { return figure; }
    Figure* get() const { return figure; }

    // A new segment of the model under the parent (the root when there is none).
    Segment* Add(const char* model, Segment* parent = nullptr) {
        auto* s = new Segment;
        s->fileName = String(model);
        s->figure = figure;
        s->displayMode = kDisplayBound;
        s->scale = Vector3{1.0f, 1.0f, 1.0f};
        if (parent == nullptr && figure->root == nullptr) {
            figure->root = s;
        } else {
            AppendChild(parent != nullptr ? parent : figure->root, s);
        }
        return s;
    }
    void Select(Segment* s) const { figure->editState->selected = s; }
    Segment* Selected() const { return figure->editState->selected; }

private:
    Figure* figure;
};

// Windows that only note what they were asked, in order, installed for their lifetime.
class WindowLog : public FigureWindows {
public:
    WindowLog() { SetFigureWindows(this); }
    ~WindowLog() override { SetFigureWindows(nullptr); }
    WindowLog(const WindowLog&) = delete;
    WindowLog& operator=(const WindowLog&) = delete;

    void Redraw(Figure*) override { calls.push_back("redraw"); }
    void BroadcastUpdate(Figure*, std::int16_t hint, std::int16_t mode, Segment* s) override {
        calls.push_back("update " + std::to_string(hint) + " " + std::to_string(mode) + " " +
                        Name(s));
    }
    void RefillSegmentList(Figure*) override { calls.push_back("list"); }
    void SelectionChanged(Figure*) override { calls.push_back("selection"); }
    void CloseWindowsOfSegment(Segment* s) override { calls.push_back("close " + Name(s)); }

    std::vector<std::string> calls;

private:
    static std::string Name(const Segment* s) {
        const String name = s->fileName.FileNamePart();
        return name.CStr() != nullptr ? name.CStr() : "";
    }
};

// The tree in pre-order, one segment a line: a blank per level, the model's file name and,
// for a mode other than Bound, its display mode after a '/'.
inline std::string Shape(const Segment* first, int depth = 0) {
    std::string text;
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        text += std::string(static_cast<std::size_t>(depth), ' ');
        const String name = s->fileName.FileNamePart();
        text += name.CStr() != nullptr ? name.CStr() : "<null>";
        if (s->displayMode != kDisplayBound)
            text += "/" + std::to_string(s->displayMode);
        text += "\n";
        text += Shape(s->firstChild, depth + 1);
    }
    return text;
}

} // namespace test
