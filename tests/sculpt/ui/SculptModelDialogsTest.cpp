// The Lathe Settings, Material List and text-font dialogs run from a Sculpt window and
// answered as a user would, and the swatches the Material List draws.

#include "base/Ini.h"
#include "material/MaterialRegistry.h"
#include "sculpt/ColorList.h"
#include "sculpt/Extrude.h"
#include "sculpt/TextFont.h"
#include "sculpt/ui/LatheSettingsDialog.h"
#include "sculpt/ui/MaterialListDialog.h"
#include "sculpt/ui/Swatches.h"
#include "sculpt/ui/TextFontDialog.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/material/MaterialTestSupport.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace test;
using namespace win;
using Step = std::function<void(HWND)>;

// The steps find the Material List's controls by these ids, which have to agree with the dialog's
// own: GetDlgItem returns null for an id that the dialog does not have.
constexpr int kPatchColors = 13260;
constexpr int kAdd = 13262;
constexpr int kRemove = 13263;
// The two radio ids are also the first and last of the range given to CheckRadioButton, which
// clears every button in it except the chosen one. They have to stay next to each other.
constexpr int kMaterialRadio = 13265;
constexpr int kColorRadio = 13266;
constexpr int kMaterialName = 13271;
constexpr int kBrowse = 13273;
constexpr int kColorName = 13276;
constexpr int kSet = 13279;

// Runs each dialog with its answers prepared in advance. A test hands over a list of steps, and
// Run queues them, opens the dialog by key or tool, and returns when the dialog has ended. The
// checks inside the steps see the live dialog; those after the run see what it left in the model
// and the settings.
class SculptModelDialogsTest : public SculptToolsFixture {
protected:
    void SetUp() override {
        SculptToolsFixture::SetUp();
        // This state outlives a dialog, as the reopening test shows, so without the reset a test
        // would begin at the list index the previous one chose.
        MaterialDialog = MaterialListState{};
    }
    void TearDown() override {
        SculptToolsFixture::TearDown();
        // Freed after the fixture has gone down, so that materials loaded by one test are not
        // found by the next.
        FreeAllMaterials();
    }

    // The key or tool that opens the dialog, then the user's steps; the last step ends it.
    void Run(const std::function<void()>& open, std::vector<Step> steps) {
        // The steps must be queued before the dialog opens, since the opening call runs the dialog
        // and does not come back until a step has closed it.
        seam::AnswerDialog(std::vector<seam::DialogStep>(steps.begin(), steps.end()));
        win::SetFocus(window->window);
        Pump();
        open();
        Pump();
    }
    void RunMaterialList(std::vector<Step> steps) {
        // The closing OK is added here, so the steps passed in must leave the dialog open.
        steps.push_back([](HWND dialog) { ClickDialogButton(dialog, IDOK); });
        Run([] { seam::TypeKey('M', seam::kControl); }, std::move(steps));
    }
    void RunLatheSettings(std::vector<Step> steps) {
        // The right button opens the settings, while the tool's command makes a lathe. Nothing is
        // appended here, so the last step must close the dialog itself.
        Run([this] { ClickTool(kLatheTool, Click::kRight); }, std::move(steps));
    }

    // Appends to the end of the box's list, so the order of the calls is the order of the rows in
    // the dialog. The group stays linked in the box; a test that unlinks one has to delete it.
    ColorGroup* AddGroup(const char* name, float r, float g, float b, const char* material = "") {
        auto* group = new ColorGroup;
        group->name = String(name);
        group->color[0] = r;
        group->color[1] = g;
        group->color[2] = b;
        group->materialFile = String(material);
        // Walks the links rather than the groups, so an empty list needs no special case: link
        // then still points at box->colorGroups itself.
        ColorGroup** link = &box->colorGroups;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = group;
        return group;
    }

    // Reads the pixels actually drawn on the control, so a swatch that was set but not repainted
    // fails.
    static seam::Picture Swatch(HWND dialog, int id) {
        return seam::ReadSurface(GetDlgItem(dialog, id));
    }
};

// ---- Lathe Settings -----------------------------------------------------------------

TEST_F(SculptModelDialogsTest, LatheSettingsOkCancelAndMakeDefault) {
    // Set here, so that the 8 expected in the field and after Cancel does not depend on an earlier
    // test.
    LatheCrossSections = 8;
    RunLatheSettings({[](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kLatheCrossSectionsField), "8");
        EXPECT_EQ(ItemText(dialog, kLatheStartAngleField), "0");
        EXPECT_EQ(ItemText(dialog, kLatheSpanField), "360");
        SetDlgItemText(dialog, kLatheCrossSectionsField, "5");
        // Cancel comes after a valid 5 was typed, so the 8 below shows that the typed count was
        // dropped.
        ClickDialogButton(dialog, IDCANCEL);
    }});
    EXPECT_EQ(LatheCrossSections, 8);
    EXPECT_EQ(ToolMode, kModeEdit);
    // Zero, a negative number and text that is no number are all turned down, even though OK is
    // pressed.
    for (const char* typed : {"0", "-3", "none"}) {
        RunLatheSettings({[typed](HWND dialog) {
            SetDlgItemText(dialog, kLatheCrossSectionsField, typed);
            ClickDialogButton(dialog, IDOK);
        }});
        EXPECT_EQ(LatheCrossSections, 8) << typed << " keeps the count there was";
    }
    RunLatheSettings({[](HWND dialog) {
        SetDlgItemText(dialog, kLatheCrossSectionsField, "12");
        // Make Default alone has to set the count and write the setting, since the dialog is then
        // closed with WM_CLOSE and never gets an OK.
        ClickDialogButton(dialog, kLatheMakeDefault);
        SendMessage(dialog, WM_CLOSE, 0, 0);
    }});
    EXPECT_EQ(LatheCrossSections, 12);
    EXPECT_NE(SettingsText().find("LatheCrossSections=12"), std::string::npos);
    // The next lathe makes 12 cross sections: its first new spline is the ring of a profile
    // point, one point a cross section.
    int splines = 0;
    // Counted before the lathe runs. New splines go to the end of the list, so as many steps from
    // the head lead to the first new one: with 4 old splines, 4 steps reach the fifth.
    for (const Spline* s = *box->baseSplines; s != nullptr; s = s->next)
        ++splines;
    MakeCurrent(2);
    window->SendCommand(kLatheTool);
    Pump();
    const Spline* ring = *box->baseSplines;
    // The null test stops the walk if the lathe added nothing, and the assertion after it then
    // reports that.
    for (int i = 0; i < splines && ring != nullptr; ++i)
        ring = ring->next;
    ASSERT_NE(ring, nullptr);
    int points = 0;
    // The ring is closed, so the count ends only because NextInWalk gives null after the last
    // point.
    for (const ControlPoint* p = ring->first; p != nullptr; p = p->NextInWalk())
        ++points;
    EXPECT_EQ(points, 12);
}

// Opening a segment's first window overwrites the count in memory with the stored one. The 6 and
// the 20 differ, so the result shows which of them won.
TEST_F(SculptModelDialogsTest, ASegmentsFirstWindowStartsFromTheStoredCount) {
    WriteIniShort("SCULPTURE", "LatheCrossSections", 6);
    LatheCrossSections = 20;
    Segment* ball = AddSample("ball.seg");
    ASSERT_NE(Open(ball), nullptr);
    EXPECT_EQ(LatheCrossSections, 6);
    // The count in memory is 6 by now, so the 8 below shows that an unusable setting gives the
    // default and does not keep the current value.
    WriteIniShort("SCULPTURE", "LatheCrossSections", 0);
    // A second segment is used because the setting is read for a segment's first window, and the
    // ball already has one.
    Segment* arm = AddSample("arm.seg");
    ASSERT_NE(Open(arm), nullptr);
    EXPECT_EQ(LatheCrossSections, 8) << "a stored count below 1 is none";
}

// ---- Material List ------------------------------------------------------------------

TEST_F(SculptModelDialogsTest, AddThenRemoveReturnsToTheFirstGroup) {
    ColorGroup* skin = AddGroup("skin", 0.9f, 0.7f, 0.6f);
    RunMaterialList({[](HWND dialog) {
                         // A row is the name, a tab and the kind of group. Each step ends with the
                         // click that changes the list, and the next step checks what came of it.
                         EXPECT_EQ(ListItems(dialog, kPatchColors),
                                   std::vector<std::string>{"skin\tColor"});
                         ClickDialogButton(dialog, kAdd);
                     },
                     [](HWND dialog) {
                         EXPECT_EQ(ListItems(dialog, kPatchColors),
                                   (std::vector<std::string>{"skin\tColor", "Untitled\tColor"}));
                         // The new group is selected at once, so Remove in this same step takes
                         // that one and not "skin".
                         EXPECT_EQ(SendDlgItemMessage(dialog, kPatchColors, LB_GETCURSEL, 0, 0),
                                   1);
                         EXPECT_EQ(ItemText(dialog, kColorName), "Untitled");
                         ClickDialogButton(dialog, kRemove);
                     },
                     [](HWND dialog) {
                         EXPECT_EQ(SendDlgItemMessage(dialog, kPatchColors, LB_GETCURSEL, 0, 0),
                                   0);
                         EXPECT_EQ(ItemText(dialog, kColorName), "skin");
                     }});
    // The pointer is compared as well as the name: the group has to be the same object, not a copy
    // built anew.
    EXPECT_EQ(box->colorGroups, skin);
    EXPECT_EQ(skin->next, nullptr);
    EXPECT_EQ(box->editState->currentColorGroup, skin);
    EXPECT_NE(box->dirty & kDirtyColors, 0u);
    // The list on the button bar has to follow the dialog, without the group that was added and
    // removed.
    EXPECT_EQ(ComboItems(ButtonBarWindow(), kMaterialList), std::vector<std::string>{"skin"});
}

TEST_F(SculptModelDialogsTest, MaterialForAColourGroupWithoutAFileIsTheDefaultMaterial) {
    ColorGroup* group = AddGroup("paint", 0.1f, 0.2f, 0.3f);
    RunMaterialList({[](HWND dialog) {
                         EXPECT_TRUE(IsDlgButtonChecked(dialog, kColorRadio));
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kMaterialName)));
                         // CheckRadioButton only moves the mark and sends the dialog no
                         // notification, so the click must follow. Together they do what a user's
                         // click does.
                         CheckRadioButton(dialog, kMaterialRadio, kColorRadio, kMaterialRadio);
                         ClickDialogButton(dialog, kMaterialRadio);
                     },
                     [](HWND dialog) {
                         EXPECT_EQ(ListItems(dialog, kPatchColors),
                                   std::vector<std::string>{"default.mat\tMATERIAL"});
                         EXPECT_EQ(ItemText(dialog, kMaterialName), "default.mat");
                         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kMaterialName)));
                         // Name and Set belong to colour groups, so they are disabled exactly
                         // while the material's name field is enabled.
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kColorName)));
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSet)));
                         // Back to a colour: the colour a new group has.
                         CheckRadioButton(dialog, kMaterialRadio, kColorRadio, kColorRadio);
                         ClickDialogButton(dialog, kColorRadio);
                     }});
    EXPECT_FALSE(group->IsMaterialGroup());
    // The group started at 0.1, 0.2, 0.3. That colour does not survive the change to a material
    // and back, but the group's name does.
    EXPECT_EQ(group->color[0], kNewGroupColour[0]);
    EXPECT_EQ(group->color[2], kNewGroupColour[2]);
    EXPECT_STREQ(group->name.CStr(), "paint");
}

TEST_F(SculptModelDialogsTest, SetCancelledKeepsTheColourButMarksThePatchesStale) {
    ColorGroup* group = AddGroup("paint", 0.5f, 0.25f, 1.0f);
    // Both bits are cleared first, so that finding them set afterwards shows the dialog did it.
    box->dirty &= ~(kDirtyColors | kDirtyPatches);
    // An empty answer stands for Cancel in the colour dialog; the colour given further down stands
    // for OK.
    seam::AnswerColorDialog(std::nullopt);
    RunMaterialList({[](HWND dialog) { ClickDialogButton(dialog, kSet); }});
    EXPECT_EQ(group->color[0], 0.5f);
    EXPECT_NE(box->dirty & kDirtyPatches, 0u);
    EXPECT_NE(box->dirty & kDirtyColors, 0u);
    seam::AnswerColorDialog(RGB(255, 0, 51));
    RunMaterialList({[](HWND dialog) {
        ClickDialogButton(dialog, kSet);
        // Read in the same step as the click, so the swatch has to be up to date as soon as Set
        // returns.
        const auto swatch = Swatch(dialog, kGroupColorSwatch);
        EXPECT_EQ(swatch.At(swatch.width / 2, swatch.height / 2), RGB(255, 0, 51));
    }});
    EXPECT_FLOAT_EQ(group->color[0], 1.0f);
    // Colours are stored from 0 to 1, so the blue byte 51 becomes 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(group->color[2], 51.0f / 255.0f);
}

TEST_F(SculptModelDialogsTest, TheNameTypedNamesTheGroup) {
    ColorGroup* group = AddGroup("paint", 0.5f, 0.5f, 0.5f);
    box->dirty &= ~kDirtyColors;
    // The step only types; the OK that RunMaterialList adds follows, and no separate command is
    // needed to take the name.
    RunMaterialList({[](HWND dialog) { SetDlgItemText(dialog, kColorName, "lips"); }});
    EXPECT_STREQ(group->name.CStr(), "lips");
    EXPECT_NE(box->dirty & kDirtyColors, 0u);
}

TEST_F(SculptModelDialogsTest, BrowseMakesTheGroupAMaterialGroupOfTheFile) {
    ColorGroup* group = AddGroup("paint", 0.5f, 0.5f, 0.5f);
    WriteWholeFile(models.path / "wood.mat", MaterialHeader() + CheckerText());
    const std::string path = models.Stored("wood.mat").CStr();
    RunMaterialList({[path](HWND dialog) {
        // The file dialog opens from inside the Browse click, so its answer has to be queued
        // within this step, before the click.
        seam::AnswerDialog({[path](HWND files) {
            SetDlgItemText(files, 1152, path.c_str());
            seam::Click(GetDlgItem(files, IDOK), 4, 4);
        }});
        ClickDialogButton(dialog, kBrowse);
        // The file dialog has already ended when the click returns, so the new row can be checked
        // at once. The row shows only the file name, while the group keeps the whole path.
        EXPECT_EQ(ListItems(dialog, kPatchColors), std::vector<std::string>{"wood.mat\tMATERIAL"});
        // A modal file dialog disables its owner, so the list must have been enabled again.
        EXPECT_TRUE(IsWindowEnabled(dialog));
    }});
    EXPECT_TRUE(group->IsMaterialGroup());
    EXPECT_TRUE(group->materialFile.Equals(String(path.c_str())));
}

TEST_F(SculptModelDialogsTest, TheSwatchesShowTheColourAndTheMaterialPixelByPixel) {
    // A checker of one-unit columns, red and black.
    WriteWholeFile(models.path / "check.mat",
                   MaterialHeader() + NodeText(84, ChannelSetText("CHECKER", 7, 11, 3, 1.0f),
                                               AttributeText(0, 255.0f), AttributeText()));
    AddGroup("paint", 0.0f, 0.5f, 1.0f);
    // The two material groups carry -1 as their red beside a file. They are rows 1 and 2, which
    // the steps below choose by index.
    AddGroup("", -1.0f, 0.0f, 0.0f, models.Stored("check.mat").CStr());
    AddGroup("", -1.0f, 0.0f, 0.0f, models.Stored("missing.mat").CStr());
    RunMaterialList({[](HWND dialog) {
                         // The colour group: its colour, the material swatch grey.
                         const auto colour = Swatch(dialog, kGroupColorSwatch);
                         ASSERT_GT(colour.width, 4);
                         // Column 0 and row 0 form a grey edge at the left and the top. The colour
                         // starts at (1, 1) and reaches the last column and row, with no edge
                         // there.
                         EXPECT_EQ(colour.At(0, colour.height / 2), kSwatchGrey);
                         EXPECT_EQ(colour.At(colour.width / 2, 0), kSwatchGrey);
                         // 0.5 * 255 is 127.5 and is cut off to 127, not rounded to 128.
                         EXPECT_EQ(colour.At(1, 1), RGB(0, 127, 255));
                         EXPECT_EQ(colour.At(colour.width - 1, colour.height - 1),
                                   RGB(0, 127, 255));
                         const auto none = Swatch(dialog, kMaterialSwatch);
                         EXPECT_EQ(none.At(none.width / 2, none.height / 2), kSwatchGrey);
                         // Choosing the next row ends the step, so the following step sees the
                         // swatches drawn for that row.
                         seam::ChooseListItem(GetDlgItem(dialog, kPatchColors), 1);
                     },
                     [](HWND dialog) {
                         const auto material = Swatch(dialog, kMaterialSwatch);
                         ASSERT_GT(material.width, 6);
                         // The pixel just before the middle: a swatch 40 wide gives 19. The pixels
                         // around it are compared one by one, so an image shifted by a single
                         // pixel fails.
                         const int cx = material.width / 2 - 1;
                         const int cy = material.height / 2 - 1;
                         EXPECT_EQ(material.At(cx, 0), kSwatchGrey);
                         EXPECT_EQ(material.At(0, cy), kSwatchGrey);
                         // The centre lies in an even column: black; the next one is red.
                         EXPECT_EQ(material.At(cx, cy), RGB(0, 0, 0));
                         EXPECT_EQ(material.At(cx + 1, cy), RGB(255, 0, 0));
                         // The row below has the same colours in the same columns. On a chessboard
                         // they would be swapped, so this tells columns from squares.
                         EXPECT_EQ(material.At(cx - 1, cy + 1), RGB(255, 0, 0));
                         EXPECT_EQ(material.At(cx, cy + 1), RGB(0, 0, 0));
                         const auto colour = Swatch(dialog, kGroupColorSwatch);
                         EXPECT_EQ(colour.At(colour.width / 2, colour.height / 2), kSwatchGrey)
                             << "a material group has no colour";
                         seam::ChooseListItem(GetDlgItem(dialog, kPatchColors), 2);
                     },
                     [](HWND dialog) {
                         // A file that cannot be loaded leaves the swatch grey like a group
                         // without a material, and the dialog goes on working.
                         const auto missing = Swatch(dialog, kMaterialSwatch);
                         EXPECT_EQ(missing.At(missing.width / 2, missing.height / 2),
                                   kSwatchGrey)
                             << "a material that cannot be loaded";
                         // Makes the folder if it is not there yet and does nothing if it is, so
                         // the picture can be written on a first run.
                         std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
                         seam::SavePicture(seam::ShownPicture(dialog),
                                           std::string(ZENTOR_SCREENSHOTS) + "/material-list.png");
                     }});
}

TEST_F(SculptModelDialogsTest, ReopenedOnAShorterListTheLastGroupIsShown) {
    AddGroup("one", 1, 0, 0);
    AddGroup("two", 0, 1, 0);
    ColorGroup* three = AddGroup("three", 0, 0, 1);
    RunMaterialList({[](HWND dialog) { seam::ChooseListItem(GetDlgItem(dialog, kPatchColors), 2); }});
    // The index outlives the dialog, which is what makes the next opening start beyond the end of
    // the list.
    EXPECT_EQ(MaterialDialog.index, 2);
    // The group is unlinked before it is deleted, and currentColorGroup is cleared because it may
    // still point at it; the next opening would otherwise follow a pointer to freed memory.
    box->colorGroups->next->next = nullptr;
    delete three;
    box->editState->currentColorGroup = nullptr;
    RunMaterialList({[](HWND dialog) {
        // The kept index 2 does not exist in a list of two, so it is brought down to the last row,
        // index 1.
        EXPECT_EQ(SendDlgItemMessage(dialog, kPatchColors, LB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(ItemText(dialog, kColorName), "two");
    }});
    EXPECT_EQ(box->editState->currentColorGroup, box->colorGroups->next);
}

// ---- the text-font dialog -----------------------------------------------------------

TEST(TextStyle, TheStyleNameGivesThePreviewsWeightAndSlant) {
    // Only "Regular" and "Italic" give 400, and only "Regular" and "Bold" stand upright. The other
    // names here, "Oblique" and the lower-case "regular" among them, come out as bold italic, so
    // the comparison is exact and minds the case.
    const struct {
        const char* style;
        std::int32_t weight;
        bool italic;
    } cases[] = {
        {"Regular", 400, false}, {"Italic", 400, true},       {"Bold", 700, false},
        {"Bold Italic", 700, true}, {"Oblique", 700, true}, {"regular", 700, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextStyleWeight(c.style), c.weight) << c.style;
        EXPECT_EQ(TextStyleItalic(c.style), c.italic) << c.style;
    }
}

TEST_F(SculptModelDialogsTest, TheTextFontDialogKeepsTheTextAndPreviewsIt) {
    // These functions hand out the storage that the dialog itself reads and writes, so filling it
    // here sets what the dialog starts with, and reading it later shows what OK kept.
    std::strcpy(GetTextFont()->faceName, "DejaVu Sans");
    GetTextFont()->height = -20;
    GetTextFontStyle()[0] = '\0';
    std::strcpy(TextToImport(), "Ab");
    bool previewed = false;
    seam::AnswerDialog({
        [](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, kTextToImportField), "Ab");
            EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, 1137)), "Regular")
                << "no saved style is Regular";
            // The dialog is modal to the frame, which must be disabled now and enabled again once
            // ChooseTextFont has returned.
            EXPECT_FALSE(IsWindowEnabled(FrameWindow()));
            SetDlgItemText(dialog, kTextToImportField, "Hello");
            // Item 3 is the style that is "Bold Italic" when OK is pressed. The step ends here, so
            // the preview is redrawn before the next step reads it.
            seam::ChooseComboItem(GetDlgItem(dialog, 1137), 3);
        },
        [&](HWND dialog) {
            const auto picture = seam::ReadSurface(dialog);
            // The size is asserted first, so that the loops below do not read outside the picture.
            ASSERT_GE(picture.width, kTextPreviewRect.right);
            ASSERT_GE(picture.height, kTextPreviewRect.bottom);
            // The corner pixel of the preview serves as the background, which holds as long as the
            // text does not reach that corner.
            const COLORREF background = picture.At(kTextPreviewRect.left, kTextPreviewRect.top);
            int drawn = 0;
            for (int y = kTextPreviewRect.top; y < kTextPreviewRect.bottom; ++y)
                for (int x = kTextPreviewRect.left; x < kTextPreviewRect.right; ++x)
                    drawn += picture.At(x, y) != background ? 1 : 0;
            // More than 50 differing pixels are asked for, so a few stray ones do not pass for
            // text.
            previewed = drawn > 50;
            std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
            seam::SavePicture(seam::ShownPicture(dialog),
                              std::string(ZENTOR_SCREENSHOTS) + "/text-font.png");
            seam::Click(GetDlgItem(dialog, IDOK), 4, 4);
        },
    });
    // Returns only after the dialog has ended, so the steps can write to the local variable
    // previewed by reference.
    ASSERT_TRUE(ChooseTextFont());
    EXPECT_TRUE(previewed) << "the text shows in the preview";
    EXPECT_STREQ(TextToImport(), "Hello");
    EXPECT_STREQ(GetTextFontStyle(), "Bold Italic");
    EXPECT_STREQ(GetTextFont()->faceName, "DejaVu Sans");
    // The weight follows from the style chosen, 700 for "Bold Italic", although no step sets it
    // directly.
    EXPECT_EQ(GetTextFont()->weight, FW_BOLD);
    EXPECT_TRUE(IsWindowEnabled(FrameWindow()));

    // The text is kept for the next use; Cancel changes nothing.
    seam::AnswerDialog({[](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kTextToImportField), "Hello");
        EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, 1137)), "Bold Italic");
        // Typed and then cancelled, so "Hello" below shows that the shared text is written on OK
        // and not while typing.
        SetDlgItemText(dialog, kTextToImportField, "Gone");
        seam::Click(GetDlgItem(dialog, IDCANCEL), 4, 4);
    }});
    EXPECT_FALSE(ChooseTextFont());
    EXPECT_STREQ(TextToImport(), "Hello");
    EXPECT_STREQ(GetTextFontStyle(), "Bold Italic");
}

} // namespace
