// The Decal List dialog run from a Sculpt window with Ctrl+D and answered as a user would:
// adding and removing decals, each decal's type and value, its picture's depth and
// transparent colour, and the preview setting.

#include "base/Ini.h"
#include "base/RecordList.h"
#include "material/ImageCache.h"
#include "render/TgaFile.h"
#include "sculpt/Decal.h"
#include "sculpt/ui/DecalListDialog.h"
#include "sculpt/ui/Swatches.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/render/TgaTestSupport.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace test;
using namespace win;

// Drives the dialog through its controls, then checks what reached the segment's decal list, the
// edit state, the image records and the settings. Each test hands Run one or more steps. Run
// queues them with a closing click and only then types Ctrl+D, so the answers are waiting when the
// dialog opens. Checks inside a step see the live controls, and checks after Run see what remains
// once the dialog has closed. DecalDialog is shared state that outlives a single dialog, so SetUp
// resets it, while one test depends on it carrying over between two runs.
constexpr int kList = 13050;
constexpr int kRemove = 13051;
constexpr int kAdd = 13052;
constexpr int kType = 13053;
constexpr int kValue = 13054;
constexpr int kFileName = 13055;
constexpr int kSeeThrough = 13070;
constexpr int kCacheDecal = 13071;
constexpr int kShowPreview = 13072;
constexpr int kImageSize = 13073;
constexpr int kSetColour = 13075;
constexpr int kFileDialogName = 1152;

class SculptDecalListTest : public SculptToolsFixture {
protected:
    void SetUp() override {
        SculptToolsFixture::SetUp();
        InstallTgaReader();
        // The dialog remembers its line and decal here after closing. Without the reset a test
        // would start from what the previous one left.
        DecalDialog = DecalListState{};
        // The key colour is green and the fill red, so a swatch showing the key cannot be mistaken
        // for one showing the picture.
        const std::uint8_t key[3] = {0, 255, 0};
        for (const char* name : {"a.tga", "b.tga", "c.tga"})
            WriteWholeFile(models.path / name, TgaFilledBytes(8, 6, {200, 0, 0, 0}, 24, key));
        // Four channels and no key colour. The size also differs from the 8x6 pictures, so the
        // size text tells which picture is shown.
        WriteWholeFile(models.path / "alpha.tga", TgaFilledBytes(5, 4, {200, 0, 0, 255}, 32));
    }
    void TearDown() override {
        SculptToolsFixture::TearDown();
        // Freed last, because decals point at image records and must not outlive them while the
        // base fixture is still taking things down.
        FreeImageCache();
    }

    // Ctrl+D, the user acting on the dialog in steps (the dialog's loop runs what each step
    // queued before the next), then Close.
    void Run(std::vector<std::function<void(HWND)>> user) {
        std::vector<seam::DialogStep> steps(user.begin(), user.end());
        // Closing is a step of its own, so whatever the last user step queued is handled before
        // the dialog goes away.
        steps.push_back([](HWND dialog) { ClickDialogButton(dialog, IDOK); });
        seam::AnswerDialog(std::move(steps));
        // An earlier run may have left the focus elsewhere, and the key has to reach the Sculpt
        // window.
        win::SetFocus(window->window);
        Pump();
        seam::TypeKey('D', seam::kControl);
        Pump();
    }
    void Run(std::function<void(HWND)> user) { Run(std::vector<std::function<void(HWND)>>{user}); }

    // The file dialog that Add or Browse opens, answered with the picture.
    void AnswerFile(const std::string& name) {
        // Held as a string of its own and captured by value, since the step runs after this
        // function has returned.
        const std::string path = models.Stored(name).CStr();
        seam::AnswerDialog({[path](HWND dialog) {
            SetDlgItemText(dialog, kFileDialogName, path.c_str());
            seam::Click(GetDlgItem(dialog, IDOK), 4, 4);
        }});
    }
    void Add(HWND dialog, const std::string& name) {
        // Queued before the click, so the answer is there when the button opens the file dialog.
        AnswerFile(name);
        ClickDialogButton(dialog, kAdd);
    }

    // What the user types into the value field, then leaving it.
    static void TypeValue(HWND dialog, const char* text) {
        SetDlgItemText(dialog, kValue, text);
        // Setting the text from code does not move the focus, so the notification that the field
        // was left has to be sent by hand.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kValue, EN_KILLFOCUS),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, kValue)));
    }
    // The entry is the position in the combo box, not the decal's type number: entries 2, 3 and 4
    // end as types 2, 9 and 10 in the limits test.
    static void ChooseType(HWND dialog, int entry) {
        seam::ChooseComboItem(GetDlgItem(dialog, kType), entry);
    }

    // Reads the segment's own list in link order, so it can be compared with the lines the dialog
    // shows.
    std::vector<std::string> DecalNames() const {
        std::vector<std::string> names;
        for (const Decal* d = box->decals; d != nullptr; d = d->next)
            names.emplace_back(d->image->fileName.FileNamePart().CStr());
        return names;
    }
};

TEST_F(SculptDecalListTest, AddingPutsTheNewDecalAfterTheOneShown) {
    Run({[&](HWND dialog) {
             EXPECT_TRUE(ListItems(dialog, kList).empty());
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kRemove))) << "no decal to remove";
             Add(dialog, "a.tga");
             Add(dialog, "b.tga");
             // With a.tga chosen again, the next decal must land between the two. The step ends
             // here so that the choice is handled before c.tga is added.
             seam::ChooseListItem(GetDlgItem(dialog, kList), 0);
         },
         [&](HWND dialog) {
        Add(dialog, "c.tga");
        EXPECT_EQ(ListItems(dialog, kList),
                  (std::vector<std::string>{"a.tga\tNormal", "c.tga\tNormal", "b.tga\tNormal"}));
        EXPECT_EQ(SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0), 1) << "the new one";
        EXPECT_EQ(ItemText(dialog, kImageSize), "8x6 24-Bit");
        EXPECT_EQ(ItemText(dialog, kValue), "100");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kRemove)));
    }});
    EXPECT_EQ(DecalNames(), (std::vector<std::string>{"a.tga", "c.tga", "b.tga"}));
    EXPECT_NE(box->dirty & kDirtyDecals, 0u);
    const Decal* c = box->decals->next;
    EXPECT_EQ(box->editState->currentDecal, c);
    // The field shows percent and the decal stores a fraction, so 100 is kept as 1.0.
    EXPECT_EQ(c->value, 1.0f);
    EXPECT_EQ(c->imageForInterface, 1);
    EXPECT_EQ(c->start, 1);
    EXPECT_EQ(c->hold, 1);
    EXPECT_EQ(c->scale, kDecalNotSized);
    // The button bar's list shows them.
    EXPECT_EQ(ComboItems(ButtonBarWindow(), kDecalList),
              (std::vector<std::string>{"a.tga", "c.tga", "b.tga"}));
}

TEST_F(SculptDecalListTest, RemovingTheLastDecalDisablesItsControls) {
    Run([&](HWND dialog) {
        Add(dialog, "a.tga");
        ClickDialogButton(dialog, kRemove);
        EXPECT_TRUE(ListItems(dialog, kList).empty());
        for (const int id : {kRemove, kType, kValue, kSeeThrough, kCacheDecal, kSetColour})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
        EXPECT_EQ(ItemText(dialog, kImageSize), " ");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kAdd)));
        const auto swatch = seam::ReadSurface(GetDlgItem(dialog, kDecalColorSwatch));
        // A failed ASSERT leaves only this step, not the test, but that is enough to keep the
        // pixel read below off an empty picture.
        ASSERT_GT(swatch.width, 4);
        EXPECT_EQ(swatch.At(swatch.width / 2, swatch.height / 2), 0xC0C0C0u);
    });
    EXPECT_EQ(box->decals, nullptr);
    EXPECT_EQ(box->editState->currentDecal, nullptr) << "no pointer to the removed decal stays";
    EXPECT_EQ(DecalDialog.decal, nullptr);
}

TEST_F(SculptDecalListTest, TheValueStaysWithinItsTypesLimits) {
    using Step = std::function<void(HWND)>;
    // The steps in act run on a freshly added decal. After them, shown is the text expected in the
    // value field, while value and type are what the decal must hold once the dialog has closed.
    struct Case {
        const char* what;
        std::vector<Step> act;
        const char* shown;
        float value;
        std::uint8_t type;
    };
    const Case cases[] = {
        {"Normal 150 %", {[](HWND d) { TypeValue(d, "150"); }}, "100", 1.0f, 0},
        {"Bump 150 %", {[](HWND d) { ChooseType(d, 2); }, [](HWND d) { TypeValue(d, "150"); }},
         "150", 1.5f, 2},
        {"Bump -500 %, then Diffuse",
         {[](HWND d) { ChooseType(d, 2); },
          [](HWND d) {
              TypeValue(d, "-500");
              // Nothing is typed after this, so the change of type must itself bring the value
              // into the new range: -500 entered under Bump ends as 0 under Diffuse.
              ChooseType(d, 4);
          }},
         "0", 0.0f, 10},
        {"Specular, a text that is no number",
         {[](HWND d) { ChooseType(d, 3); }, [](HWND d) { TypeValue(d, "many"); }}, "100", 1.0f,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks below read the first decal of the list, so one left from the previous case
        // would be tested in place of the new one.
        FreeDecalList(&box->decals);
        std::vector<Step> steps{[&](HWND dialog) { Add(dialog, "a.tga"); }};
        steps.insert(steps.end(), c.act.begin(), c.act.end());
        // Runs after all the case's steps and before the closing click, so the field is read while
        // the dialog still exists.
        steps.push_back([&](HWND dialog) { EXPECT_EQ(ItemText(dialog, kValue), c.shown); });
        Run(steps);
        ASSERT_NE(box->decals, nullptr);
        EXPECT_FLOAT_EQ(box->decals->value, c.value);
        EXPECT_EQ(box->decals->type, c.type);
    }
}

TEST_F(SculptDecalListTest, AValueTypedAndClosedOnIsKept) {
    Run({[&](HWND dialog) { Add(dialog, "a.tga"); },
         [](HWND dialog) {
             SetFocus(GetDlgItem(dialog, kValue));
             // Unlike TypeValue, this sends no notification of leaving the field. The 40 can reach
             // the decal, as 0.4, only through closing.
             SetDlgItemText(dialog, kValue, "40");
         }});
    ASSERT_NE(box->decals, nullptr);
    EXPECT_FLOAT_EQ(box->decals->value, 0.4f) << "Close takes the field the user was in";
}

TEST_F(SculptDecalListTest, AFourChannelPictureHasNoTransparentColourToSet) {
    Run([&](HWND dialog) {
        Add(dialog, "alpha.tga");
        EXPECT_EQ(ItemText(dialog, kImageSize), "5x4 32-Bit");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSetColour)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kDecalColorSwatch)));
        InvalidateRect(GetDlgItem(dialog, kDecalColorSwatch), nullptr, TRUE);
        // Forces the painting at once, so the surface read next comes from the control's paint
        // handling and not from an earlier drawing.
        UpdateWindow(GetDlgItem(dialog, kDecalColorSwatch));
        const auto swatch = seam::ReadSurface(GetDlgItem(dialog, kDecalColorSwatch));
        EXPECT_EQ(swatch.At(swatch.width / 2, swatch.height / 2), 0xC0C0C0u)
            << "grey, also when painted again";
        // Adding a 24-bit picture in the same dialog shows that the controls disabled for the
        // four-channel one come back.
        Add(dialog, "b.tga");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSetColour)));
        const auto keyed = seam::ReadSurface(GetDlgItem(dialog, kDecalColorSwatch));
        // Grey top and left, white bottom and right, the key colour inside.
        EXPECT_EQ(keyed.At(0, keyed.height / 2), kSwatchGrey);
        EXPECT_EQ(keyed.At(keyed.width / 2, 0), kSwatchGrey);
        EXPECT_EQ(keyed.At(keyed.width - 1, keyed.height / 2), 0xFFFFFFu);
        EXPECT_EQ(keyed.At(keyed.width / 2, keyed.height - 1), 0xFFFFFFu);
        EXPECT_EQ(keyed.At(keyed.width / 2, keyed.height / 2), 0x00FF00u);
    });
}

TEST_F(SculptDecalListTest, SetChangesTheKeyColourAndCacheDecalTheImagesFlag) {
    // Queued before the dialog opens, for the colour dialog that the Set button brings up later.
    seam::AnswerColorDialog(RGB(10, 20, 30));
    Run([&](HWND dialog) {
        Add(dialog, "a.tga");
        EXPECT_TRUE(IsDlgButtonChecked(dialog, kCacheDecal));
        // The box starts checked, so this clears it. The flag tested at the end has the opposite
        // sense: unchecked means kImageNotResident is set.
        ToggleDialogCheckBox(dialog, kCacheDecal);
        ToggleDialogCheckBox(dialog, kSeeThrough);
        ClickDialogButton(dialog, kSetColour);
        const auto swatch = seam::ReadSurface(GetDlgItem(dialog, kDecalColorSwatch));
        EXPECT_EQ(swatch.At(swatch.width / 2, swatch.height / 2), RGB(10, 20, 30));
        EXPECT_TRUE(String(ItemText(dialog, kFileName).c_str()).Equals(models.Stored("a.tga")))
            << "the picture's name";
    });
    const ImageRecord& image = *box->decals->image;
    // The key is stored red first: RGB(10, 20, 30) gives 10 at index 0 and 30 at index 2.
    EXPECT_EQ(image.keyColor[0], 10);
    EXPECT_EQ(image.keyColor[2], 30);
    EXPECT_NE(image.flags & kImageNotResident, 0);
    EXPECT_EQ(box->decals->glueFlags & kDecalSeeThrough, kDecalSeeThrough);
}

TEST_F(SculptDecalListTest, ReopenedOnAShorterListTheLastLineIsShown) {
    Run([&](HWND dialog) {
        Add(dialog, "a.tga");
        Add(dialog, "b.tga");
        Add(dialog, "c.tga");
    });
    EXPECT_EQ(DecalDialog.index, 2);
    Decal* last = box->decals->next->next;
    // Shortens the list behind the dialog's back. The decal is unlinked before it is freed, and
    // the edit state's current decal is cleared because it was the one just added last.
    box->decals->next->next = nullptr;
    FreeDecalAndMaps(last);
    box->editState->currentDecal = nullptr;
    Run([&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(ItemText(dialog, kImageSize), "8x6 24-Bit");
    });
    EXPECT_EQ(box->editState->currentDecal, box->decals->next);
}

TEST_F(SculptDecalListTest, ShowPreviewIsReadAndWrittenAsTheSetting) {
    // Written first so that the starting state is known, and the toggle in the step must therefore
    // turn the setting on.
    WriteIniString("SCULPTURE", "ShowDecalPreview", "OFF");
    Run([&](HWND dialog) {
        EXPECT_FALSE(IsDlgButtonChecked(dialog, kShowPreview));
        ToggleDialogCheckBox(dialog, kShowPreview);
    });
    EXPECT_NE(SettingsText().find("ShowDecalPreview=ON"), std::string::npos);
    // The second run proves that the stored ON is read when the dialog opens, then toggles it the
    // other way.
    Run([&](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, kShowPreview));
        ToggleDialogCheckBox(dialog, kShowPreview);
    });
    EXPECT_NE(SettingsText().find("ShowDecalPreview=OFF"), std::string::npos);
}

TEST_F(SculptDecalListTest, ADecalOfThePictureIsPreviewed) {
    Run([&](HWND dialog) {
        // The starting state comes from the settings, so the box is toggled only if it is off. An
        // unconditional toggle could switch the preview off.
        if (!IsDlgButtonChecked(dialog, kShowPreview))
            ToggleDialogCheckBox(dialog, kShowPreview);
        Add(dialog, "a.tga");
        const auto pane = seam::ReadSurface(GetDlgItem(dialog, kDecalPreview));
        ASSERT_GT(pane.width, 10);
        // The centre pixel must be the picture's red fill, which shows that the image itself was
        // drawn in the pane.
        EXPECT_EQ(pane.At(pane.width / 2, pane.height / 2), RGB(200, 0, 0));
        std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
        seam::SavePicture(seam::ShownPicture(dialog),
                          std::string(ZENTOR_SCREENSHOTS) + "/decal-list.png");
    });
}

} // namespace
