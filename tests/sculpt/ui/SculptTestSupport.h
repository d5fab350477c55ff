#pragma once
// The program running with a scene of one-segment figures whose models are copies of the
// sample models, and Sculpt windows opened on them the way the character window will.

#include "action/Selection.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "render/RenderSettings.h"
#include "sculpt/EditState.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/SplineList.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"
#include "tests/app/DocumentWindowTestSupport.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/base/FileTestSupport.h"

#include "platform/Cursor.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class SculptFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        SculptFlags = 0;
        UndoEnabled = 1;
        savedRenderOptions = RenderOptions;
    }

    void TearDown() override {
        CloseAllDocumentWindows();
        Pump();
        // A new scene frees the figures of the old one: what is left is the scene's.
        FreeSceneFigures(&GetChoreography()->Figures);
        figures.clear();
        SculptFlags = 0;
        UndoEnabled = 1;
        RenderOptions = savedRenderOptions;
        win::seam::TakeUnanswered();
        ProgramFixture::TearDown();
    }

    // A figure of the scene whose one segment shows a copy of the sample model; its model is
    // loaded unless said otherwise.
    Segment* AddSample(const std::string& name, bool load = true) {
        // Each figure in a folder of its own, so that every copy keeps the sample's name.
        const std::string folder = std::to_string(figures.size());
        std::filesystem::create_directories(models.path / folder);
        const std::string copy = folder + "/" + name;
        std::filesystem::copy_file(std::filesystem::path(ZENTOR_SAMPLES) / "models" / name,
                                   models.path / copy);
        copies.push_back(models.path / copy);
        auto* segment = new Segment;
        segment->fileName = models.Stored(copy);
        if (load) {
            EXPECT_TRUE(LoadSegment(segment));
        }
        const std::string base = name.substr(0, name.rfind('.'));
        auto* figure = new Figure(segment, models.Stored(folder + "/" + base + ".fig"));
        SetSegmentOwners(figure);
        AppendFigure(&GetChoreography()->Figures, figure);
        figures.push_back(figure);
        return segment;
    }

    // The model's base name, as the title shows it.
    static std::string BaseName(const Segment* segment) {
        return segment->fileName.BaseName().CStr();
    }

    SculptWindow* Open(Segment* segment) {
        EXPECT_EQ(OpenSculptWindow(segment), 0);
        Pump();
        return dynamic_cast<SculptWindow*>(ActiveWindowObject());
    }

    static std::string Title(const Window* window) { return WindowTitle(window); }

    static win::seam::Picture Surface(const Window* window) { return WindowSurface(window); }

    // The surface as a PNG under sculpt-screenshots/ in the build directory, to look at.
    static void SaveScreenshot(const Window* window, const std::string& name) {
        SaveWindowScreenshot(window, ZENTOR_SCREENSHOTS, name);
    }

    // Every Sculpt window in the registry's order.
    static std::vector<SculptWindow*> SculptWindows() {
        std::vector<SculptWindow*> windows;
        ForEachWindow(kKindSculpt, nullptr, &windows, [](Window* object, void* list) {
            static_cast<std::vector<SculptWindow*>*>(list)->push_back(
                static_cast<SculptWindow*>(object));
            return 1;
        });
        return windows;
    }

    ScratchDirectory models;
    std::vector<Figure*> figures;
    // The model file of each figure's segment.
    std::vector<std::filesystem::path> copies;
    std::uint16_t savedRenderOptions = 0;
};

// The box sample in a Sculpt window with its button bar, Tools panel and Info panel open,
// driven as a user drives them: clicks on the tools, typing into the fields, the menu.
class SculptToolsFixture : public SculptFixture {
public:
    // Public, for the tables of cases whose functions drive the window.
    using ProgramFixture::Pump;
    using SculptFixture::SculptWindows;
    using SculptFixture::Title;

protected:
    void SetUp() override {
        SculptFixture::SetUp();
        SetToolsPanelVisible(true);
        SetInfoPanelVisible(true);
        box = AddSample("box.seg");
        window = Open(box);
        ASSERT_NE(window, nullptr);
        SculptFlags = kAllAxisLimits;
        ASSERT_NE(InfoPanelWindow(), nullptr);
        ASSERT_NE(ToolsPanelWindow(), nullptr);
        ASSERT_NE(ButtonBarWindow(), nullptr);
        win::seam::TakeShownMessageBoxes();
    }

    // The paste buffer outlives windows and scenes: each test starts without one.
    void TearDown() override {
        FreeSplineCopy(&PasteBuffer);
        SculptFixture::TearDown();
    }

public:
    // The open panel that holds the control.
    static win::HWND PanelOf(std::uint16_t id) {
        for (const win::HWND panel : {ToolsPanelWindow(), ButtonBarWindow(), InfoPanelWindow()}) {
            if (panel != nullptr && GetControl(panel, id) != nullptr)
                return panel;
        }
        return nullptr;
    }

    enum class Click { kLeft, kRight, kShift };
    // A click on the tool's button; Shift is held as a key, as the user holds it.
    void ClickTool(std::uint16_t id, Click click = Click::kLeft) {
        const win::HWND panel = PanelOf(id);
        ASSERT_NE(panel, nullptr) << id;
        const win::HWND button = GetControl(panel, id);
        if (click == Click::kShift) {
            win::seam::PressKey(win::VK_SHIFT);
            Pump();
        }
        win::seam::Click(button, 6, 6,
                         click == Click::kRight ? win::seam::Button::Right
                                                : win::seam::Button::Left);
        Pump();
        if (click == Click::kShift) {
            win::seam::ReleaseKey(win::VK_SHIFT);
            Pump();
        }
    }

    static bool Pressed(std::uint16_t id) {
        const win::HWND panel = PanelOf(id);
        return panel != nullptr && GetButtonCheck(panel, id) == 1;
    }

    // Types the text into the Info panel's field and leaves it with Enter.
    void Type(std::uint16_t id, const std::string& text) {
        const win::HWND field = GetControl(InfoPanelWindow(), id);
        ASSERT_NE(field, nullptr);
        win::seam::Click(field, 5, 5);
        Pump();
        win::SendMessage(field, win::EM_SETSEL, 0, -1);
        for (const char c : text) {
            if (c == '-')
                win::seam::TypeKey(win::VK_OEM_MINUS);
            else if (c == '.')
                win::seam::TypeKey(win::VK_OEM_PERIOD);
            else
                win::seam::TypeKey(static_cast<win::UINT>(c));
        }
        win::seam::TypeKey(win::VK_RETURN);
        Pump();
    }

    static std::string FieldText(std::uint16_t id) {
        return win::seam::ShownText(GetControl(InfoPanelWindow(), id));
    }

    static std::vector<std::string> ComboItems(win::HWND panel, std::uint16_t id) {
        std::vector<std::string> items;
        const int count = ComboGetCount(panel, id);
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            win::SendMessage(GetControl(panel, id), win::CB_GETLBTEXT, static_cast<win::WPARAM>(i),
                             reinterpret_cast<win::LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }

    // The texts of the message boxes shown since the last call.
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : win::seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Whether the window shows the cursor of that name; null: none of its own.
    static bool ShowsCursor(const Window* w, const char* name) {
        if (name == nullptr)
            return w->ownCursor == nullptr;
        return w->ownCursor != nullptr &&
               w->ownCursor == win::LoadCursor(win::ProgramInstance(), name);
    }

    // The base and display point of the id, selected.
    void Select(std::int32_t id) {
        ControlPoint* p = FindControlPoint(*box->baseSplines, id);
        ASSERT_NE(p, nullptr) << id;
        ASSERT_TRUE(
            SelectPoint(&box->editState->selection, p, FindControlPoint(box->displaySplines, id)));
    }
    void MakeCurrent(std::int32_t id) {
        box->editState->currentPoint = FindControlPoint(*box->baseSplines, id);
        box->editState->currentDisplayPoint = FindControlPoint(box->displaySplines, id);
    }
    ControlPoint* Point(std::int32_t id) const { return FindControlPoint(*box->baseSplines, id); }

    Segment* box = nullptr;
    SculptWindow* window = nullptr;
};

inline int CountPoints(const Spline* list) {
    int n = 0;
    for (const Spline* s = list; s != nullptr; s = s->next) {
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            ++n;
    }
    return n;
}

inline bool SameMatrix(const Matrix4x3& a, const Matrix4x3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The screen pixel of a model point in the window's view.
inline std::pair<int, int> PixelOf(const ViewState& view, const Vector3& p) {
    Vector3 v = p;
    TransformPoint(view.viewMatrix, v);
    return {view.centreX + static_cast<int>((v.x + view.panX) * view.zoom),
            view.centreY - static_cast<int>((v.y + view.panY) * view.verticalScale * view.zoom)};
}

} // namespace test
