// The Segment Attributes dialog of a character window on the sample figure: the surface
// values, the projection maps with their limits and techniques, the render options, and
// copying a surface from one segment to another.

#include "app/DialogLibrary.h"
#include "app/Notifications.h"
#include "figure/SurfaceAttributes.h"
#include "figure/SurfacePasteBuffer.h"
#include "material/ImageCache.h"
#include "material/MaterialLayer.h"
#include "render/ProjectionMaps.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace test;
namespace seam = win::seam;

// Drives the Segment Attributes dialog from inside its own modal run: WithDialog registers a step,
// F3 opens the dialog, the step works the controls by id and IDOK closes it. Values read from
// controls are copied to locals in the step, because the controls are gone afterwards, while the
// segment's surface, maps and options are checked once the dialog has closed. Edits act on the
// segment chosen in the combo box, which starts at the window's selection. Copied surfaces sit in
// a global paste buffer that outlives the dialog, so TearDown empties it.
constexpr std::uint16_t kSegmentCombo = 13525;
constexpr std::uint16_t kMapList = 13526;
constexpr std::uint16_t kAddMap = 13527;
constexpr std::uint16_t kRemoveMap = 13528;
constexpr std::uint16_t kMapType = 13530;
constexpr std::uint16_t kTechnique = 13531;
constexpr std::uint16_t kMapValue = 13532;
constexpr std::uint16_t kEnvironment = 13533;
constexpr std::uint16_t kRepeatX = 13534;
constexpr std::uint16_t kPlayRepeat = 13538;
constexpr std::uint16_t kWait = 13541;
constexpr std::uint16_t kAmbianceEdit = 13561;
constexpr std::uint16_t kAmbianceScroll = 13562;
constexpr std::uint16_t kTransparencyEdit = 13564;
constexpr std::uint16_t kRoughnessEdit = 13567;
constexpr std::uint16_t kRefractionEdit = 13576;
constexpr std::uint16_t kRefractionScroll = 13577;
constexpr std::uint16_t kAdditive = 13578;
constexpr std::uint16_t kTextureScale = 13579;
constexpr std::uint16_t kCastShadow = 13581;
constexpr std::uint16_t kBoolean = 13583;
constexpr std::uint16_t kPreviewCombo = 13585;
constexpr std::uint16_t kCopy = 13590;
constexpr std::uint16_t kPaste = 13591;
constexpr std::uint16_t kDiffuseSwatch = 13556;
constexpr int kFileNameField = 1152;

class SegmentAttributesDialogTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        window = OpenWalker(&walker, "head", false);
        ASSERT_NE(window, nullptr);
        head = Part(walker, "head");
    }

    void TearDown() override {
        // A surface left in the buffer would enable Paste in the next test, and the surface table
        // expects it disabled.
        ClearSurfacePasteBuffer();
        CharacterFixture::TearDown();
    }

    // F3, with the dialog driven by the step and closed afterwards.
    void WithDialog(std::function<void(win::HWND)> step) {
        // The answer is registered before the key press, since OnKeyDown returns only after the
        // dialog has closed.
        seam::AnswerDialog({[step](win::HWND dialog) {
            step(dialog);
            win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
        }});
        window->OnKeyDown(win::VK_F1 + 2);
        Pump();
    }

    // The value is taken when the field loses the focus, so setting the text is followed by that
    // notification.
    static void Type(win::HWND dialog, std::uint16_t id, const char* text) {
        win::SetDlgItemText(dialog, id, text);
        win::SendMessage(dialog, win::WM_COMMAND, win::MAKEWPARAM(id, KillFocusCode), 0);
    }

    static void Click(win::HWND dialog, std::uint16_t id) {
        win::SendMessage(dialog, win::WM_COMMAND, win::MAKEWPARAM(id, ClickedCode), 0);
    }

    // Selecting an entry from code sends no notification by itself, so the one a user's choice
    // would cause is sent by hand.
    static void Choose(win::HWND dialog, std::uint16_t id, int entry) {
        ComboSetSelection(dialog, id, entry);
        win::SendMessage(dialog, win::WM_COMMAND, win::MAKEWPARAM(id, SelChangeCode), 0);
    }

    static std::string Text(win::HWND dialog, std::uint16_t id) {
        char text[128] = {};
        win::GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }

    static std::vector<std::string> Lines(win::HWND dialog, std::uint16_t id) {
        std::vector<std::string> lines;
        const auto count = win::SendDlgItemMessage(dialog, id, win::LB_GETCOUNT, 0, 0);
        for (win::LRESULT i = 0; i < count; ++i) {
            char line[128] = {};
            win::SendDlgItemMessage(dialog, id, win::LB_GETTEXT, static_cast<win::WPARAM>(i),
                                    reinterpret_cast<win::LPARAM>(line));
            lines.push_back(line);
        }
        return lines;
    }

    // Add map, the image map dialog answered with the file.
    void AddMap(win::HWND dialog, const char* name) {
        const String file = scratch.Stored(std::string("walker/") + name);
        // Registered while the attributes dialog is still open: the click on Add map opens the
        // file dialog inside it, and that one takes this answer. The file name is captured by
        // value so that it stays valid in the callback.
        seam::AnswerDialog({[file](win::HWND files) {
            win::SetDlgItemText(files, kFileNameField, file.CStr());
            PostOk(files);
        }});
        Click(dialog, kAddMap);
    }

    // Gives a reference into the segment's first layer, so the segment must have one; writing
    // through it changes the segment directly.
    SurfaceValues& Surface(Segment* s) { return *FirstLayerSurface(*s); }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
    Segment* head = nullptr;
};

TEST_F(SegmentAttributesDialogTest, F3NeedsASelection) {
    window->editState->selected = nullptr;
    window->OnKeyDown(win::VK_F1 + 2);
    Pump();
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Segment Selected");
}

TEST_F(SegmentAttributesDialogTest, TheSurfaceTable) {
    Surface(head).ambiance[0] = 0.25f;
    std::string segment;
    std::string ambiance;
    // These start as true so that the checks for false fail if the step never runs.
    bool previewEnabled = true;
    bool pasteEnabled = true;
    bool refractionEnabled = true;
    WithDialog([&](win::HWND dialog) {
        String line;
        ComboGetSelectedText(dialog, kSegmentCombo, &line);
        segment = line.CStr();
        // Read before any control is touched, so it shows the 0.25 set above as a percentage,
        // 25.00.
        ambiance = Text(dialog, kAmbianceEdit);
        previewEnabled = win::IsWindowEnabled(win::GetDlgItem(dialog, kPreviewCombo)) != 0;
        pasteEnabled = win::IsWindowEnabled(win::GetDlgItem(dialog, kPaste)) != 0;
        // Dragging the thumb to 40 and then paging right by 10 gives 50, stored as 0.5. The scroll
        // bar's handle goes in the last parameter, which is how the dialog tells its bars apart.
        win::SendMessage(dialog, win::WM_HSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, 40),
                         reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, kAmbianceScroll)));
        win::SendMessage(dialog, win::WM_HSCROLL, win::MAKEWPARAM(win::SB_PAGERIGHT, 0),
                         reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, kAmbianceScroll)));
        // Roughness does not share the percentage scale of the ambiance: 50 is stored as 0.1.
        Type(dialog, kRoughnessEdit, "50");
        Type(dialog, kRefractionEdit, "1.33");
        // The bar counts hundredths above 1, so an index of 1.33 stands at 33.
        EXPECT_EQ(GetScrollBarPos(dialog, kRefractionScroll), 33);
        Type(dialog, kTransparencyEdit, "30");
        Click(dialog, kAdditive);
        // Back at zero transparency there is nothing to refract through, and the refraction field
        // must be greyed again.
        Type(dialog, kTransparencyEdit, "0");
        refractionEnabled = win::IsWindowEnabled(win::GetDlgItem(dialog, kRefractionEdit)) != 0;
        Type(dialog, kTextureScale, "200");
    });
    EXPECT_EQ(segment, "  head");
    EXPECT_EQ(ambiance, "25.00");
    EXPECT_FALSE(previewEnabled);
    EXPECT_FALSE(pasteEnabled) << "nothing copied yet";
    // The test set channel 0 and reads channel 2, so the one scroll bar must write beyond the
    // channel it was shown from.
    EXPECT_FLOAT_EQ(Surface(head).ambiance[2], 0.5f) << "40, then a page of 10";
    EXPECT_FLOAT_EQ(Surface(head).roughness, 0.1f);
    EXPECT_NEAR(Surface(head).refraction, 1.33f, 1e-6);
    EXPECT_FALSE(refractionEnabled);
    EXPECT_FLOAT_EQ(head->layers->scale, 2.0f);
    EXPECT_NE(walker->changeBits & kFigureAttributesChanged, 0);
}

TEST_F(SegmentAttributesDialogTest, MapsKeepTheValueLimitsOfTheirTypeAndTheirTechnique) {
    std::vector<std::string> lines;
    std::string bump;
    std::string diffuse;
    bool removeEnabled = true;
    bool typeEnabled = true;
    WithDialog([&](win::HWND dialog) {
        AddMap(dialog, "sky.tga");
        // Entry 2 of the type list is Bump and entry 4 is Diffuse, as the list lines below
        // confirm. The type is chosen before the value, because it sets the limit the value is
        // held to.
        Choose(dialog, kMapType, 2);
        Type(dialog, kMapValue, "500");
        bump = Text(dialog, kMapValue);
        // A newly added map becomes the current one, so the type and value that follow go to
        // wood.tga and leave sky.tga a bump map.
        AddMap(dialog, "wood.tga");
        Choose(dialog, kMapType, 4);
        Type(dialog, kMapValue, "150");
        diffuse = Text(dialog, kMapValue);
        lines = Lines(dialog, kMapList);
        // Remove both: the list empties and the map controls go grey.
        Click(dialog, kRemoveMap);
        Click(dialog, kRemoveMap);
        removeEnabled = win::IsWindowEnabled(win::GetDlgItem(dialog, kRemoveMap)) != 0;
        typeEnabled = win::IsWindowEnabled(win::GetDlgItem(dialog, kMapType)) != 0;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"Bump\tsky.tga", "Diffuse\twood.tga"}));
    EXPECT_EQ(bump, "500") << "bump maps reach 32000";
    // A diffuse map stops at 100, so the typed 150 is cut back.
    EXPECT_EQ(diffuse, "100");
    EXPECT_EQ(head->projectionMaps, nullptr);
    EXPECT_FALSE(removeEnabled);
    EXPECT_FALSE(typeEnabled);
}

TEST_F(SegmentAttributesDialogTest, AMapsFieldsReachTheMap) {
    WithDialog([&](win::HWND dialog) {
        AddMap(dialog, "sky.tga");
        std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
        // Taken before the edits, so the picture shows the map as it was added.
        seam::SavePicture(seam::ShownPicture(dialog),
                          std::string(ZENTOR_SCREENSHOTS) + "/segment-attributes.png");
        Choose(dialog, kMapType, 2);
        Type(dialog, kMapValue, "500");
        Choose(dialog, kTechnique, 2);
        Click(dialog, kEnvironment);
        Type(dialog, kRepeatX, "3");
        Type(dialog, kWait, "7");
        Click(dialog, kPlayRepeat);
    });
    const ProjectionMap* map = head->projectionMaps;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapType, kMapBump);
    // The field is in hundredths: 500 is stored as 5.0.
    EXPECT_FLOAT_EQ(map->value, 5.0f);
    // The technique and the environment check box share one word, so the box must add its bit
    // without clearing the spherical one.
    EXPECT_EQ(map->projection, kProjectSpherical | kProjectEnvironment);
    EXPECT_EQ(map->repeatX, 3);
    EXPECT_EQ(map->sequence.wait, 7);
    EXPECT_EQ(map->sequence.playMode, 2);
    ASSERT_NE(map->image, nullptr);
    EXPECT_STREQ(map->image->fileName.FileNamePart().CStr(), "sky.tga");
}

TEST_F(SegmentAttributesDialogTest, CopyAndPasteCarryTheSurfaceToAnotherSegment) {
    Segment* chest = Part(walker, "chest");
    Surface(head).color[2] = 0.75f;
    bool pasteAfterCopy = false;
    WithDialog([&](win::HWND dialog) {
        AddMap(dialog, "sky.tga");
        // The box is worded the other way round from the option: clicking it off sets
        // kCastsNoShadow.
        Click(dialog, kCastShadow);
        Type(dialog, kTextureScale, "300");
        Click(dialog, kCopy);
        pasteAfterCopy = win::IsWindowEnabled(win::GetDlgItem(dialog, kPaste)) != 0;
        // Moves the dialog to the chest without closing it, so the paste and the click on Boolean
        // both go there.
        Choose(dialog, kSegmentCombo, SegmentIndexInFigure(walker, chest));
        Click(dialog, kPaste);
        // Clicked after the paste, so the option must appear on the chest alone; the head would
        // show it too if the two shared their options.
        Click(dialog, kBoolean);
        const seam::Picture swatch = seam::ReadSurface(win::GetDlgItem(dialog, kDiffuseSwatch));
        // The 0.75 put into color[2] becomes 0.75 * 255 = 191.25, cut to 191, and red is the low
        // byte of the pixel.
        EXPECT_EQ(swatch.At(5, 5) & 0xFF, 191u) << "the swatch shows the pasted red";
    });
    EXPECT_TRUE(pasteAfterCopy);
    EXPECT_TRUE(HasRenderOption(*head, RenderOption::kCastsNoShadow));
    EXPECT_TRUE(HasRenderOption(*chest, RenderOption::kCastsNoShadow));
    EXPECT_TRUE(HasRenderOption(*chest, RenderOption::kBoolean));
    EXPECT_FALSE(HasRenderOption(*head, RenderOption::kBoolean));
    EXPECT_FLOAT_EQ(Surface(chest).color[2], 0.75f);
    EXPECT_NE(FirstLayerSurface(*chest), FirstLayerSurface(*head)) << "a default layer of its own";
    EXPECT_FLOAT_EQ(chest->layers->scale, 3.0f);
    ASSERT_NE(chest->projectionMaps, nullptr);
    // The paste makes new map records, so editing the chest's map leaves the head's alone, but
    // both point to the same loaded image.
    EXPECT_NE(chest->projectionMaps, head->projectionMaps);
    EXPECT_EQ(chest->projectionMaps->image, head->projectionMaps->image);
}

TEST_F(SegmentAttributesDialogTest, WithoutASegmentNothingChanges) {
    const float ambiance = Surface(head).ambiance[0];
    WithDialog([&](win::HWND dialog) {
        // An index of -1 clears the combo box, leaving the dialog without a segment while its
        // controls still receive messages.
        Choose(dialog, kSegmentCombo, -1);
        Type(dialog, kAmbianceEdit, "80");
        win::SendMessage(dialog, win::WM_HSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, 60),
                         reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, kAmbianceScroll)));
        Click(dialog, kCastShadow);
        Click(dialog, kCopy);
        // The copy before it had no segment to take from, so the buffer is still empty and there
        // is nothing to paste.
        Click(dialog, kPaste);
        Click(dialog, kRemoveMap);
    });
    // The ambiance is compared with the value noted before the dialog, as both the typed 80 and
    // the scroll to 60 must have been ignored.
    EXPECT_FLOAT_EQ(Surface(head).ambiance[0], ambiance);
    EXPECT_FALSE(HasRenderOption(*head, RenderOption::kCastsNoShadow));
    EXPECT_FALSE(IsSurfacePasteBufferFull());
}

} // namespace
