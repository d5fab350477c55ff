// The Attributes panel of a character window on the sample figure: the selected segment's
// surface through the sliders and fields, the colour chooser, the further material layers
// with the Open Material dialog, and the render options.

#include "app/DialogLibrary.h"
#include "app/Notifications.h"
#include "app/PanelPlacement.h"
#include "base/Ini.h"
#include "figure/SurfaceAttributes.h"
#include "figure/ui/OpenMaterialDialog.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

namespace {

using namespace test;
namespace seam = win::seam;

constexpr std::uint16_t kAttributesCommand = 1634;
constexpr std::uint16_t kFileList = 13002;
constexpr std::uint16_t kShowPreview = 13004;

class AttributesPanelTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        window = OpenWalker(&walker, "head", false);
        ASSERT_NE(window, nullptr);
        head = Part(walker, "head");
        if (AttributesPanelWindow() == nullptr)
            window->SendCommand(kAttributesCommand);
        Pump();
        walker->changeBits = 0;
    }

    void TearDown() override {
        CloseAttributesPanel();
        SetAttributesPanelVisible(false);
        CharacterFixture::TearDown();
    }

    static win::HWND Panel() { return AttributesPanelWindow(); }

    SurfaceValues& Surface() { return *FirstLayerSurface(*head); }

    void Scroll(std::uint16_t slider, win::WORD code, win::WORD thumb = 0) {
        win::SendMessage(Panel(), win::WM_HSCROLL, win::MAKEWPARAM(code, thumb),
                         reinterpret_cast<win::LPARAM>(GetControl(Panel(), slider)));
        Pump();
    }

    void Type(std::uint16_t id, const char* text) {
        SetEditBoxText(Panel(), id, String(text));
        win::SendMessage(Panel(), win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
        Pump();
    }

    void Press(std::uint16_t id) {
        win::SendMessage(Panel(), win::WM_COMMAND, id, 0);
        Pump();
    }

    static std::string Field(std::uint16_t id) {
        char text[32] = {};
        GetEditBoxText(Panel(), id, text, sizeof text);
        return text;
    }

    static std::vector<std::string> ListLines() {
        std::vector<std::string> lines;
        const win::HWND list = GetControl(Panel(), kMaterialsList);
        const auto count = win::SendMessage(list, win::LB_GETCOUNT, 0, 0);
        for (win::LRESULT i = 0; i < count; ++i) {
            char line[64] = {};
            win::SendMessage(list, win::LB_GETTEXT, static_cast<win::WPARAM>(i),
                             reinterpret_cast<win::LPARAM>(line));
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> LayerNamesOf(const Segment* s) {
        std::vector<std::string> names;
        for (const MaterialLayer* l = s->layers; l != nullptr; l = l->next)
            names.push_back(l->material->name.BaseName().CStr());
        return names;
    }

    void SelectLine(int line) {
        ListSetSelection(Panel(), kMaterialsList, line);
        win::SendMessage(Panel(), win::WM_COMMAND, win::MAKEWPARAM(kMaterialsList, SelChangeCode),
                         0);
        Pump();
    }

    // The material folder beside the figure with the files.
    void MaterialFiles(std::initializer_list<const char*> names) {
        const auto folder = scratch.path / "walker" / "material";
        std::filesystem::create_directories(folder);
        for (const char* name : names)
            test::WriteWholeFile(folder / name, "not a material\n");
    }

    // Add, with the Open Material dialog answered by the step.
    void Add(std::function<void(win::HWND)> step) {
        seam::AnswerDialog({[this, step](win::HWND dialog) {
            char caption[64] = {};
            win::GetWindowText(dialog, caption, sizeof caption);
            this->caption = caption;
            lines.clear();
            const auto count = win::SendDlgItemMessage(dialog, kFileList, win::LB_GETCOUNT, 0, 0);
            for (win::LRESULT i = 0; i < count; ++i) {
                char line[64] = {};
                win::SendDlgItemMessage(dialog, kFileList, win::LB_GETTEXT,
                                        static_cast<win::WPARAM>(i),
                                        reinterpret_cast<win::LPARAM>(line));
                lines.push_back(line);
            }
            step(dialog);
        }});
        Press(kAddMaterialButton);
    }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
    Segment* head = nullptr;
    std::string caption;
    std::vector<std::string> lines;
};

TEST_F(AttributesPanelTest, TheWindowMenuOpensItFilledFromTheSelection) {
    char text[64] = {};
    win::GetMenuString(win::GetMenu(FrameWindow()), kAttributesCommand, text, sizeof text,
                       win::MF_BYCOMMAND);
    EXPECT_STREQ(text, "Hide Att&ribute Panel");
    Surface().color[1] = 0.5f;
    Surface().refraction = 1.5f;
    Surface().transparency[0] = Surface().transparency[1] = Surface().transparency[2] = -0.25f;
    window->FillAttributesPanel();
    EXPECT_EQ(Field(kDiffuseGreenEdit), "127");
    EXPECT_EQ(GetScrollBarPos(Panel(), kDiffuseGreenSlider), 127);
    EXPECT_EQ(Field(kRefractionEdit), "1.50");
    EXPECT_EQ(GetScrollBarPos(Panel(), kRefractionSlider), 50);
    EXPECT_EQ(Field(kTransparencyEdit), "25.00");
    EXPECT_EQ(GetButtonCheck(Panel(), kFilterMethodButton), 1) << "a negative transparency";
    EXPECT_EQ(Field(kTextureScaleEdit), "100.0");
    EXPECT_EQ(GetButtonCheck(Panel(), kCastsShadowButton), 1) << "the segment casts shadows";
    EXPECT_EQ(GetButtonCheck(Panel(), kInvisibleButton), 0);
    std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
    seam::SavePicture(seam::ShownPicture(Panel()),
                      std::string(ZENTOR_SCREENSHOTS) + "/attributes-panel.png");

    // Without a selection only the swatches show, grey.
    window->editState->selected = nullptr;
    window->FillAttributesPanel();
    const seam::Picture swatch = seam::ReadSurface(GetControl(Panel(), kDiffuseSwatch));
    EXPECT_EQ(swatch.At(10, 10), win::RGB(0x80, 0x80, 0x80));

    window->SendCommand(kAttributesCommand);
    Pump();
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(AttributesPanelTest, TheRedSliderAt128StoresItAndRepaintsTheSwatch) {
    Scroll(kDiffuseRedSlider, win::SB_THUMBTRACK, 128);
    EXPECT_FLOAT_EQ(Surface().color[2], 128.0f / 255.0f);
    EXPECT_EQ(Field(kDiffuseRedEdit), "128");
    EXPECT_EQ(GetScrollBarPos(Panel(), kDiffuseRedSlider), 128);
    const seam::Picture swatch = seam::ReadSurface(GetControl(Panel(), kDiffuseSwatch));
    EXPECT_EQ(swatch.At(10, 10) & 0xFF, 128u) << "the swatch shows the new red at once";
    EXPECT_NE(walker->changeBits & kFigureAttributesChanged, 0);

    Scroll(kDiffuseRedSlider, win::SB_PAGERIGHT);
    EXPECT_EQ(GetScrollBarPos(Panel(), kDiffuseRedSlider), 138);
    Scroll(kDiffuseRedSlider, win::SB_BOTTOM);
    EXPECT_FLOAT_EQ(Surface().color[2], 1.0f);
    Scroll(kSpecularitySlider, win::SB_LINERIGHT);
    EXPECT_FLOAT_EQ(Surface().specularity, 0.01f);
    Scroll(kSpecularitySlider, win::SB_PAGELEFT);
    EXPECT_FLOAT_EQ(Surface().specularity, 0.0f) << "held at the slider's start";
}

TEST_F(AttributesPanelTest, TypedValuesGoThroughTheirSliders) {
    Type(kRefractionEdit, "1.33");
    EXPECT_NEAR(Surface().refraction, 1.33f, 1e-6);
    EXPECT_EQ(GetScrollBarPos(Panel(), kRefractionSlider), 33);
    Type(kRefractionEdit, "2.5");
    EXPECT_FLOAT_EQ(Surface().refraction, 2.0f);
    EXPECT_EQ(Field(kRefractionEdit), "2.00");
    Type(kRoughnessEdit, "50");
    EXPECT_FLOAT_EQ(Surface().roughness, 0.1f);
    Type(kSpecularBlueEdit, "300");
    EXPECT_FLOAT_EQ(Surface().specularColor[0], 1.0f);
    EXPECT_EQ(Field(kSpecularBlueEdit), "255");
    Type(kTextureScaleEdit, "250");
    EXPECT_FLOAT_EQ(head->layers->scale, 2.5f);
    EXPECT_EQ(Field(kTextureScaleEdit), "250.0");
}

TEST_F(AttributesPanelTest, ATransparencyOfZeroDisablesRefractionAndTakesTheFirstMethod) {
    Type(kTransparencyEdit, "40");
    EXPECT_TRUE(IsControlEnabled(Panel(), kRefractionSlider));
    Press(kFilterMethodButton);
    EXPECT_FLOAT_EQ(Surface().transparency[0], -0.4f) << "the second method is negative";
    CheckRadioGroup(Panel(), kAdditiveMethodButton, kFilterMethodButton, kFilterMethodButton);
    Type(kTransparencyEdit, "20");
    EXPECT_FLOAT_EQ(Surface().transparency[2], -0.2f) << "the method's sign is kept";
    Type(kTransparencyEdit, "0");
    EXPECT_FALSE(IsControlEnabled(Panel(), kRefractionSlider));
    EXPECT_FALSE(IsControlEnabled(Panel(), kRefractionEdit));
    EXPECT_FALSE(IsControlEnabled(Panel(), kRefractionLabel));
    EXPECT_EQ(GetButtonCheck(Panel(), kAdditiveMethodButton), 1);
    Press(kFilterMethodButton);
    EXPECT_EQ(GetButtonCheck(Panel(), kAdditiveMethodButton), 1) << "zero has no second method";
}

TEST_F(AttributesPanelTest, SetTakesTheChosenColour) {
    seam::AnswerColorDialog(win::RGB(255, 0, 51));
    Press(kSpecularSet);
    EXPECT_FLOAT_EQ(Surface().specularColor[2], 1.0f);
    EXPECT_FLOAT_EQ(Surface().specularColor[1], 0.0f);
    EXPECT_FLOAT_EQ(Surface().specularColor[0], 51 * 0.003921569f);
    EXPECT_EQ(Field(kSpecularBlueEdit), "51");
    seam::AnswerColorDialog(std::nullopt);
    Press(kDiffuseSet);
    EXPECT_FLOAT_EQ(Surface().color[0], 0.0f) << "Cancel changes nothing";
}

TEST_F(AttributesPanelTest, OpenMaterialListsTheFolderInByteOrderAndAddPutsItSecond) {
    MaterialFiles({"a.mat", "B.MAT", "c.txt"});
    Add([](win::HWND dialog) {
        std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
        seam::SavePicture(seam::ShownPicture(dialog),
                          std::string(ZENTOR_SCREENSHOTS) + "/open-material.png");
        ListSetSelection(dialog, kFileList, 1);
        PostOk(dialog);
    });
    EXPECT_EQ(caption, "Open Material");
    EXPECT_EQ(lines, (std::vector<std::string>{"B", "a"}));
    EXPECT_EQ(LayerNamesOf(head), (std::vector<std::string>{"default", "a"}));
    EXPECT_EQ(ListLines(), std::vector<std::string>{"a"});
    const MaterialLayer* added = head->layers->next;
    EXPECT_FLOAT_EQ(added->scale, 1.0f);
    EXPECT_EQ(added->flag & kLayerUntransformed, kLayerUntransformed);
    const auto* constant = dynamic_cast<const ConstantMaterial*>(added->material);
    ASSERT_NE(constant, nullptr) << "a file that is no material";
    EXPECT_FLOAT_EQ(constant->surface.refraction, 1.0f) << "default surface values";
    EXPECT_FLOAT_EQ(constant->surface.specularColor[0], 1.0f);
    EXPECT_NE(walker->changeBits & kFigureAttributesChanged, 0);

    // Without a current layer the next goes second too, the others after it.
    Add([](win::HWND dialog) { PostOk(dialog); });
    EXPECT_EQ(LayerNamesOf(head), (std::vector<std::string>{"default", "B", "a"}));
    // Cancel adds nothing and leaves no name.
    Add([](win::HWND dialog) { win::SendMessage(dialog, win::WM_COMMAND, win::IDCANCEL, 0); });
    EXPECT_EQ(OpenMaterialResult().Length(), 0);
    EXPECT_EQ(LayerNamesOf(head).size(), 3u);
}

TEST_F(AttributesPanelTest, OkReturnsThePathAndShowPreviewIsRemembered) {
    MaterialFiles({"wood.mat"});
    WriteIniSwitch("GLOBAL", "ShowPreviewFiles", true);
    Add([](win::HWND dialog) {
        EXPECT_EQ(GetButtonCheck(dialog, kShowPreview), 1);
        win::SendMessage(dialog, win::WM_COMMAND, kShowPreview, 0);
        EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(dialog, 13000))) << "New is hidden";
        PostOk(dialog);
    });
    EXPECT_FALSE(ReadIniSwitch("GLOBAL", "ShowPreviewFiles", true));
    EXPECT_EQ(std::string(OpenMaterialResult().CStr()),
              std::string(scratch.Stored("walker").CStr()) + "\\material\\wood.mat");
    WriteIniSwitch("GLOBAL", "ShowPreviewFiles", true);
}

TEST_F(AttributesPanelTest, RemoveTakesTheSelectedLayerOnceEvenPastASecondDefaultLayer) {
    // An old attribute file's second "default" layer sits before the listed ones.
    MaterialLayer* extra = FindOrLoadMaterialNamed("default", nullptr, 1.0f);
    extra->next = FindOrLoadMaterialNamed("c:\\mats\\wood.mat", nullptr, 1.0f);
    extra->next->next = FindOrLoadMaterialNamed("c:\\mats\\gold.mat", nullptr, 1.0f);
    head->layers->next = extra;
    window->FillAttributesPanel();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"wood", "gold"}));
    SelectLine(1);
    EXPECT_EQ(head->currentLayer, extra->next->next);
    Press(kRemoveMaterialButton);
    EXPECT_EQ(LayerNamesOf(head), (std::vector<std::string>{"default", "default", "wood"}));
    EXPECT_EQ(ListLines(), std::vector<std::string>{"wood"});
    Press(kRemoveMaterialButton);
    EXPECT_EQ(LayerNamesOf(head).size(), 3u) << "nothing is current any more";

    // Edit opens a material window on the current layer's material.
    SelectLine(0);
    Press(kEditMaterialButton);
    EXPECT_EQ(ActiveWindowObject()->kind, kKindMaterial);
    EXPECT_EQ(Title(ActiveWindowObject()), "MATERIAL: [Front] wood.mat");
}

TEST_F(AttributesPanelTest, FlagButtonsToggleTheirBitsAndChangeTheFigure) {
    const struct {
        std::uint16_t id;
        RenderOption option;
    } buttons[] = {{kInvisibleButton, RenderOption::kInvisible},
                   {kCastsShadowButton, RenderOption::kCastsNoShadow},
                   {kReceivesShadowButton, RenderOption::kReceivesNoShadow},
                   {kBooleanButton, RenderOption::kBoolean}};
    for (const auto& b : buttons) {
        walker->changeBits = 0;
        seam::Click(GetControl(Panel(), b.id), 5, 5);
        Pump();
        EXPECT_TRUE(HasRenderOption(*head, b.option)) << b.id;
        EXPECT_EQ(walker->changeBits & (kFigureFileChanged | kFigureRepose),
                  kFigureFileChanged | kFigureRepose);
    }
    window->FillAttributesPanel();
    EXPECT_EQ(GetButtonCheck(Panel(), kInvisibleButton), 1);
    EXPECT_EQ(GetButtonCheck(Panel(), kCastsShadowButton), 0);
    EXPECT_EQ(GetButtonCheck(Panel(), kBooleanButton), 1);
}

TEST_F(AttributesPanelTest, HidingAndShowingThePanelsKeepsIt) {
    window->HidePanels();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(AttributesPanelVisible());
    window->ShowPanels();
    EXPECT_NE(Panel(), nullptr);
    EXPECT_EQ(Field(kRefractionEdit), "1.00");
}

} // namespace
