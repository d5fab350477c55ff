// The material window on the sample figure's checker: opened from the character window's
// Attributes panel, its previews, panels, keys and keying, its menu that writes nothing, and
// windows on one tree that keep their own previews.

#include "action/ChannelEditor.h"
#include "action/ChannelSet.h"
#include "action/ui/ChannelWindow.h"
#include "app/DialogLibrary.h"
#include "app/Notifications.h"
#include "app/PanelPlacement.h"
#include "app/StatusHelp.h"
#include "base/ScrollPosition.h"
#include "figure/FigureEditState.h"
#include "material/AttributeNode.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "material/MaterialTree.h"
#include "material/MaterialValueRows.h"
#include "material/PatternNodes.h"
#include "material/ui/MaterialPanels.h"
#include "material/ui/MaterialWindow.h"
#include "choreography/ui/RenderDriver.h"
#include "render/RenderSettings.h"
#include "tests/action/ui/ChannelWindowTestSupport.h"
#include "tests/figure/ui/CharacterTestSupport.h"
#include "tests/base/PoolBudget.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace test;
namespace seam = win::seam;
namespace fs = std::filesystem;

constexpr std::uint16_t kAttributesCommand = 1634;
constexpr std::uint16_t kNewWindowCommand = 1840;
constexpr std::uint16_t kQuadViewCommand = 1963;
constexpr std::uint16_t kTwinViewCommand = 1964;
constexpr std::uint16_t kNewChoreographyCommand = 1998;
constexpr std::uint16_t kRedEdit = 10968;
constexpr std::uint16_t kRedScroll = 10969;

std::vector<MaterialWindow*> MaterialWindows() {
    std::vector<MaterialWindow*> windows;
    ForEachWindow(kKindMaterial, nullptr, &windows, [](Window* object, void* list) {
        static_cast<std::vector<MaterialWindow*>*>(list)->push_back(
            static_cast<MaterialWindow*>(object));
        return 1;
    });
    return windows;
}

std::vector<ChannelWindow*> Editors() {
    return OpenChannelEditors();
}

class MaterialWindowTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // The scene's direction window, as the user's path has one.
        win::SendMessage(FrameWindow(), win::WM_COMMAND, kNewChoreographyCommand, 0);
        Pump();
        fs::copy(fs::path(ZENTOR_SAMPLES) / "Strider", scratch.path / "Strider",
                 fs::copy_options::recursive);
        strider = AddFigureFromFile(nullptr, scratch.Stored("Strider/strider.fig"));
        ASSERT_NE(strider, nullptr);
        character = Open(strider);
        ASSERT_NE(character, nullptr);
        body = Part(strider, "body");
        ASSERT_NE(body, nullptr);
        character->editState->selected = body;
        character->SelectionChanged();
        if (AttributesPanelWindow() == nullptr)
            character->SendCommand(kAttributesCommand);
        Pump();
        seam::TakeShownMessageBoxes();
    }

    void TearDown() override {
        CloseAttributesPanel();
        SetAttributesPanelVisible(false);
        QuickRenderOptions = kRenderZBuffer | kRenderGouraud;
        CharacterFixture::TearDown();
    }

    static win::HWND Panel() { return AttributesPanelWindow(); }

    // The checker, the body's second layer, picked in the Materials list and edited.
    MaterialWindow* EditChecker() {
        ListSetSelection(Panel(), kMaterialsList, 0);
        win::SendMessage(Panel(), win::WM_COMMAND, win::MAKEWPARAM(kMaterialsList, SelChangeCode),
                         0);
        win::SendMessage(Panel(), win::WM_COMMAND, kEditMaterialButton, 0);
        Pump();
        return dynamic_cast<MaterialWindow*>(ActiveWindowObject());
    }

    static void Type(win::HWND panel, std::uint16_t id, const char* text) {
        SetEditBoxText(panel, id, String(text));
        win::SendMessage(panel, win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
    }

    static void Scroll(std::uint16_t scroll, win::WORD code, win::WORD thumb = 0) {
        win::SendMessage(Panel(), win::WM_HSCROLL, win::MAKEWPARAM(code, thumb),
                         reinterpret_cast<win::LPARAM>(GetControl(Panel(), scroll)));
    }

    static std::string Field(win::HWND panel, std::uint16_t id) {
        char text[32] = {};
        GetEditBoxText(panel, id, text, sizeof text);
        return text;
    }

    static win::COLORREF SwatchPixel(std::uint16_t id) {
        const seam::Picture swatch = seam::ReadSurface(GetControl(Panel(), id));
        return swatch.pixels.empty() ? 0xFFFFFFFF : swatch.At(swatch.width / 2, swatch.height / 2);
    }

    void Key(MaterialWindow* window, win::UINT key, unsigned modifiers = 0) {
        MouseKeyState = static_cast<std::uint16_t>(modifiers);
        window->OnKeyDown(static_cast<std::uint16_t>(key));
        MouseKeyState = 0;
        Pump();
    }

    Figure* strider = nullptr;
    CharacterWindow* character = nullptr;
    Segment* body = nullptr;
};

TEST_F(MaterialWindowTest, EditOnTheCheckerSegmentOpensItsTreeOfPreviews) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind, kKindMaterial);
    EXPECT_EQ(Title(window), "MATERIAL: [Front] checker.mat");
    EXPECT_STREQ(window->menuName, "MenuMaterial");
    EXPECT_NE(ButtonBarWindow(), nullptr);
    EXPECT_NE(GetControl(ButtonBarWindow(), kNodeList), nullptr);
    EXPECT_NE(ToolsPanelWindow(), nullptr);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_NE(GetControl(Panel(), kNodeTypeList), nullptr);
    EXPECT_EQ(InfoPanelWindow(), nullptr);
    // The frame's menu is the material window's.
    char text[64] = {};
    win::GetMenuString(win::GetMenu(FrameWindow()), 1834, text, sizeof text, win::MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Save");

    MaterialNode* checker = body->layers->next->material;
    EXPECT_EQ(window->root, checker);
    EXPECT_EQ(window->selected, checker);
    EXPECT_EQ(checker->Kind(), kCheckerNodeKind);
    Segment* top = window->previews.PreviewOf(checker);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(window->figure->root, top);
    EXPECT_EQ(top->firstChild, window->previews.PreviewOf(checker->childA));
    // "c:\sphere.prm" names nothing here: the sphere beside the program stands in.
    EXPECT_NE(top->baseSplines, nullptr);
    EXPECT_FLOAT_EQ(top->boundsMax.y, 10.0f);
    EXPECT_LT(top->firstChild->position.x, 0.0f);
    EXPECT_GT(top->firstChild->nextSibling->position.x, 0.0f);
    // The node combo lists the three nodes' sets, the type combo the checker.
    EXPECT_EQ(ComboGetCount(ButtonBarWindow(), kNodeList), 3);
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kNodeList), 0);
    EXPECT_EQ(ComboGetSelection(Panel(), kNodeTypeList), kCheckerRow);
    // The root is selected: the whole tree is its branch, drawn magenta.
    const seam::Picture shown = Surface(window);
    int magenta = 0;
    for (win::COLORREF pixel : shown.pixels)
        magenta += pixel == 0xFF00FF ? 1 : 0;
    EXPECT_GT(magenta, 100) << "the previews are drawn";
    SaveScreenshot(window, "material-window");
}

TEST_F(MaterialWindowTest, TheRootIsDrawnUnselectedOnceAChildIsSelected) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    const auto cyanAround = [window](Segment* segment) {
        const auto [x, y] = JointPixel(window, segment);
        const seam::Picture shown = Surface(window);
        int cyan = 0;
        for (int py = std::max(0, y - 40); py < std::min(shown.height, y + 40); ++py)
            for (int px = std::max(0, x - 40); px < std::min(shown.width, x + 40); ++px)
                cyan += shown.At(px, py) == 0xFFFF00 ? 1 : 0;
        return cyan;
    };
    Key(window, win::VK_OEM_6);
    ASSERT_EQ(window->selected, window->root->childA);
    EXPECT_GT(cyanAround(window->previews.PreviewOf(window->root)), 20);
    EXPECT_GT(cyanAround(window->previews.PreviewOf(window->root->childB)), 20);
}

TEST_F(MaterialWindowTest, AValueEditKeysAtTheWindowsFrameAndRepaintsTheSwatch) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    Key(window, win::VK_OEM_6);
    MaterialNode* child = window->root->childA;
    ASSERT_EQ(window->selected, child);
    EXPECT_EQ(ComboGetSelection(Panel(), kNodeTypeList), kAttributeRow);
    EXPECT_TRUE(seam::ShownByQt(GetControl(Panel(), kRedEdit)));
    EXPECT_EQ(SwatchPixel(kMaterialColourSwatch), 0x000000u);

    Scroll(kRedScroll, kScrollThumbTrack, 255);
    EXPECT_EQ(ChannelValueAt(child->channels, 0, 1.0f), 255.0f);
    EXPECT_EQ(Field(Panel(), kRedEdit), "255");
    EXPECT_EQ(SwatchPixel(kMaterialColourSwatch), 0x0000FFu) << "red";

    // Frame 10, typed; the field shows the value there.
    Type(ButtonBarWindow(), kFrameEdit, "10");
    EXPECT_EQ(window->currentFrame, 10.0f);
    EXPECT_EQ(CurrentFrame, 10.0f);
    Type(Panel(), kRedEdit, "0");
    EXPECT_EQ(ChannelValueAt(child->channels, 0, 10.0f), 0.0f);
    EXPECT_EQ(ChannelValueAt(child->channels, 0, 1.0f), 255.0f) << "a second key";
    EXPECT_EQ(SwatchPixel(kMaterialColourSwatch), 0x000000u);
    // Typed past the bar's end: keyed as typed, the bar at its end.
    Type(Panel(), kRedEdit, "300");
    EXPECT_EQ(ChannelValueAt(child->channels, 0, 10.0f), 300.0f);
    EXPECT_EQ(GetScrollBarPos(Panel(), kRedScroll), 255);
    // The tree is at the window's frame: the node's red is keyed there.
    auto* attribute = dynamic_cast<AttributeNode*>(child);
    EXPECT_FLOAT_EQ(attribute->surface.color[2], 1.0f);

    // Back from 10 by the keys; never below 1.
    Key(window, win::VK_OEM_MINUS);
    EXPECT_EQ(window->currentFrame, 9.0f);
    Type(ButtonBarWindow(), kFrameEdit, "0");
    EXPECT_EQ(window->currentFrame, 1.0f);
    win::SendMessage(ButtonBarWindow(), win::WM_COMMAND, kFrameBackButton, 0);
    EXPECT_EQ(window->currentFrame, 1.0f);
    EXPECT_EQ(Field(ButtonBarWindow(), kFrameEdit), "1");
}

TEST_F(MaterialWindowTest, KeysStepThroughTheNodesAndTheirValueGroups) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    MaterialNode* root = window->root;
    // [ on the root selects the last, ] after the last the root.
    Key(window, win::VK_OEM_4);
    EXPECT_EQ(window->selected, root->childB);
    Key(window, win::VK_OEM_6);
    EXPECT_EQ(window->selected, root);
    EXPECT_EQ(window->editState->selected, window->previews.PreviewOf(root));
    // The checker has no value rows; Particle shows its rows disabled and converts nothing.
    EXPECT_FALSE(seam::ShownByQt(GetControl(Panel(), kRedEdit)));
    seam::ChooseComboItem(GetControl(Panel(), kNodeTypeList), kParticleRow);
    Pump();
    EXPECT_EQ(window->root, root);
    EXPECT_EQ(root->Kind(), kCheckerNodeKind);
    EXPECT_TRUE(seam::ShownByQt(GetControl(Panel(), 11011)));
    EXPECT_FALSE(seam::ShownEnabled(GetControl(Panel(), 11011)));
    EXPECT_EQ(Field(Panel(), 11011), "20");
    // The panel takes the particle group's height.
    win::RECT client{};
    win::GetClientRect(Panel(), &client);
    EXPECT_EQ(client.bottom - client.top, 415);
}

TEST_F(MaterialWindowTest, ChoosingAnotherKindConvertsTheNodeInEveryWindow) {
    MaterialWindow* first = EditChecker();
    ASSERT_NE(first, nullptr);
    first->SendCommand(kNewWindowCommand);
    Pump();
    auto windows = MaterialWindows();
    ASSERT_EQ(windows.size(), 2u);
    MaterialWindow* second = windows[0] == first ? windows[1] : windows[0];
    EXPECT_NE(second->previews.PreviewOf(second->root), first->previews.PreviewOf(first->root));
    MaterialNode* old = first->root;
    // The second window is active: its root becomes a noise node over the same children.
    ASSERT_EQ(ActiveWindowObject(), second);
    MaterialNode* a = old->childA;
    seam::ChooseComboItem(GetControl(Panel(), kNodeTypeList), kNoiseRow);
    Pump();
    auto* noise = dynamic_cast<NoiseNode*>(second->root);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(first->root, noise);
    EXPECT_EQ(first->selected, noise);
    EXPECT_EQ(noise->childA, a);
    EXPECT_EQ(body->layers->next->material, noise) << "the body wears the new node";
    EXPECT_EQ(first->previews.PreviewOf(noise)->layers->material, noise);
    // The first window's child becomes a checker: two new children in both windows.
    second->SelectNode(a);
    seam::ChooseComboItem(GetControl(Panel(), kNodeTypeList), kCheckerRow);
    Pump();
    MaterialNode* checker = noise->childA;
    ASSERT_EQ(checker->Kind(), kCheckerNodeKind);
    for (MaterialWindow* w : {first, second}) {
        ASSERT_NE(w->previews.PreviewOf(checker->childA), nullptr);
        EXPECT_EQ(w->previews.PreviewOf(checker)->firstChild, w->previews.PreviewOf(checker->childA));
    }
    EXPECT_EQ(second->selected, checker);
    EXPECT_EQ(ComboGetCount(ButtonBarWindow(), kNodeList), 5);
    // Both draw, and the first still does once the second is closed.
    EXPECT_EQ(first->Draw(1), 1);
    EXPECT_EQ(second->Draw(1), 1);
    second->OnClose();
    Pump();
    EXPECT_EQ(MaterialWindows().size(), 1u);
    EXPECT_EQ(first->Draw(1), 1);
    // Back to an attribute node: the children and their previews go.
    first->SelectNode(checker);
    ASSERT_EQ(ActiveWindowObject(), first);
    seam::ChooseComboItem(GetControl(Panel(), kNodeTypeList), kAttributeRow);
    Pump();
    EXPECT_EQ(noise->childA->Kind(), kAttributeNodeKind);
    EXPECT_EQ(first->previews.PreviewOf(noise->childA)->firstChild, nullptr);
    EXPECT_EQ(first->Draw(1), 1);
}

TEST_F(MaterialWindowTest, TheMaterialMenuChangesNoFileAndClosingAsksNothing) {
    const fs::path file = scratch.path / "Strider" / "checker.mat";
    const std::string before = ReadWholeFile(file);
    const std::string attributes = ReadWholeFile(scratch.path / "Strider" / "strider.att");
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(scratch.path))
            names.push_back(entry.path().string());
        return names;
    };
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> listed = files();
    strider->changeBits = 0;
    Key(window, win::VK_OEM_6);
    Scroll(kRedScroll, kScrollThumbTrack, 12);
    for (const std::uint16_t command : {1830, 1832, 1834, 1836})
        window->SendCommand(command);
    // The previews' figure bears the material's name; no save of figures reaches it.
    window->figure->changeBits |= kFigureFileChanged | kFigureAttributesChanged;
    window->OnClose();
    Pump();
    EXPECT_TRUE(MaterialWindows().empty());
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    window = EditChecker();
    ASSERT_NE(window, nullptr);
    window->figure->changeBits |= kFigureFileChanged;
    seam::AnswerMessageBox(win::IDNO);
    window->SendCommand(1988);
    Pump();
    EXPECT_TRUE(MaterialWindows().empty());
    for (const auto& box : seam::TakeShownMessageBoxes())
        EXPECT_EQ(box.text.find("checker"), std::string::npos) << box.text;
    EXPECT_EQ(ReadWholeFile(file), before);
    EXPECT_EQ(ReadWholeFile(scratch.path / "Strider" / "strider.att"), attributes);
    EXPECT_EQ(files(), listed);
}

TEST_F(MaterialWindowTest, AClickOnAPreviewSelectsItsNode) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    MaterialNode* b = window->root->childB;
    const auto [x, y] = JointPixel(window, window->previews.PreviewOf(b));
    seam::Click(window->window, x + 2, y - 1);
    Pump();
    EXPECT_EQ(window->selected, b);
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kNodeList), 2);
    EXPECT_EQ(ComboGetSelection(Panel(), kNodeTypeList), kAttributeRow);
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
}

TEST_F(MaterialWindowTest, TwinViewOpensASecondWindowOnTheTree) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    window->SendCommand(kTwinViewCommand);
    Pump();
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    const auto windows = MaterialWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(Title(window), "MATERIAL: [Top] checker.mat");
    MaterialWindow* other = windows[0] == window ? windows[1] : windows[0];
    EXPECT_EQ(Title(other), "MATERIAL: [Front] checker.mat");
    EXPECT_EQ(other->root, window->root);
    EXPECT_EQ(other->sizeFlags & kCharacterDrawingSuppressed, 0);
    EXPECT_EQ(other->Draw(1), 1);
    EXPECT_EQ(CharacterWindows().size(), 0u) << "the character window was closed";
}

TEST_F(MaterialWindowTest, TheSphericalRowsHaveStatusHelpOfTheirOwn) {
    const auto help = [](std::uint16_t id) {
        LastHelpSource = nullptr;
        Window* panel = FindWindowObject(Panel());
        panel->ShowControlHelp(Panel(), id);
        char text[300] = {};
        win::GetDlgItemText(StatusBarWindow, kStatusHelpText, text, sizeof text);
        return std::string(text);
    };
    // The character window's swatch 11051 has no help; the material window's X Translate of
    // the same id has.
    EXPECT_EQ(help(kDiffuseSwatch), " ");
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(help(11051), "X of the shells' centre, keyed at the current frame.");
    EXPECT_EQ(help(10968), "Red of the node's color, keyed at the current frame.");
}

TEST_F(MaterialWindowTest, AKindChangeWithoutMemoryChangesNoWindow) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    window->SendCommand(kNewWindowCommand);
    Pump();
    ASSERT_EQ(MaterialWindows().size(), 2u);
    MaterialWindow* active = static_cast<MaterialWindow*>(ActiveWindowObject());
    active->SelectNode(active->root->childA);
    int failures = 0;
    // The previews' spheres take most of it: the steps are coarse.
    for (std::size_t budget = 0;; budget += 1024) {
        ASSERT_LT(budget, 1024u * 400) << "the change never succeeded";
        MaterialNode* old = active->root->childA;
        Segment* preview = active->previews.PreviewOf(old);
        bool changed = false;
        {
            PoolBudget room(budget);
            changed = active->ChangeSelectedKind(kSphericalRow);
        }
        Pump();
        seam::TakeShownMessageBoxes();
        if (changed)
            break;
        ++failures;
        for (MaterialWindow* w : MaterialWindows()) {
            EXPECT_EQ(w->root->childA, old);
            EXPECT_NE(w->previews.PreviewOf(old), nullptr);
            EXPECT_EQ(w->previews.PreviewOf(old)->firstChild, nullptr);
        }
        EXPECT_EQ(active->previews.PreviewOf(old), preview);
        EXPECT_EQ(active->selected, old);
        EXPECT_EQ(old->Kind(), kAttributeNodeKind);
    }
    EXPECT_GT(failures, 1);
    for (MaterialWindow* w : MaterialWindows()) {
        MaterialNode* spherical = w->root->childA;
        EXPECT_EQ(spherical->Kind(), kSphericalNodeKind);
        ASSERT_NE(w->previews.PreviewOf(spherical->childB), nullptr);
        EXPECT_EQ(w->Draw(1), 1);
    }
}

TEST_F(MaterialWindowTest, F3OpensMaterialChannelOnTheSelectedNodeWithFiveTypes) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    window->SendCommand(kNewWindowCommand);
    Pump();
    auto* active = static_cast<MaterialWindow*>(ActiveWindowObject());
    Key(active, win::VK_OEM_6);
    MaterialNode* child = active->selected;
    Scroll(kRedScroll, kScrollThumbTrack, 255);
    ASSERT_TRUE(Editors().empty());
    Key(active, win::VK_F1 + 2);
    ASSERT_EQ(Editors().size(), 1u);
    ChannelWindow* editor = Editors().back();
    EXPECT_EQ(Title(editor), "Material Channel");
    EXPECT_EQ(editor->Set(), child->channels);
    EXPECT_EQ(editor->OwnerKind(), kKindMaterial);
    EXPECT_EQ(editor->FindOwner(), active);
    const win::HWND types = GetControl(editor->window, kChannelTypeBox);
    ASSERT_EQ(win::SendMessage(types, win::CB_GETCOUNT, 0, 0), 5);
    char text[32] = {};
    win::SendMessage(types, win::CB_GETLBTEXT, 3, reinterpret_cast<win::LPARAM>(text));
    EXPECT_STREQ(text, "Spherical");
    EXPECT_EQ(editor->editor.typeIndex, kAttributeRow);
    EXPECT_EQ(editor->editor.items.size(), 2u) << "the tree's two attribute nodes";

    // The Red key moved in the editor: the window's panel shows it at once.
    ControlPoint* key = child->channels->channels[0].firstKey;
    ASSERT_NE(key, nullptr);
    SelectChannelKey(editor->editor, key);
    editor->editor.currentKey = key;
    SetEditBoxText(editor->window, kChannelValueField, String("100"));
    win::SendMessage(editor->window, win::WM_COMMAND,
                     win::MAKEWPARAM(kChannelValueField, EditCommitCode), 0);
    Pump();
    EXPECT_EQ(ChannelValueAt(child->channels, 0, 1.0f), 100.0f);
    EXPECT_EQ(Field(Panel(), kRedEdit), "100");
    EXPECT_EQ(GetScrollBarPos(Panel(), kRedScroll), 100);
    EXPECT_EQ(SwatchPixel(kMaterialColourSwatch), 0x000064u);

    // Its window closed, the editor goes with it; the other window keeps none.
    active->OnClose();
    Pump();
    EXPECT_TRUE(Editors().empty());
    EXPECT_EQ(MaterialWindows().size(), 1u);
}

TEST_F(MaterialWindowTest, AKindChangeClosesTheEditorOfTheSetItDestroys) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    Key(window, win::VK_OEM_6);
    Key(window, win::VK_F1 + 2);
    ASSERT_EQ(Editors().size(), 1u);
    seam::ChooseComboItem(GetControl(Panel(), kNodeTypeList), kSphericalRow);
    Pump();
    EXPECT_EQ(window->selected->Kind(), kSphericalNodeKind);
    EXPECT_TRUE(Editors().empty());
    // The spherical node has its own: F3 opens on it, as the third type.
    Key(window, win::VK_F1 + 2);
    ASSERT_EQ(Editors().size(), 1u);
    EXPECT_EQ(Editors().back()->Set(), window->selected->channels);
    EXPECT_EQ(Editors().back()->editor.typeIndex, kSphericalRow);
    // Clearing the scene takes the windows and their editors first.
    seam::AnswerMessageBox(win::IDNO);
    window->SendCommand(kNewChoreographyCommand);
    Pump();
    seam::TakeShownMessageBoxes();
    EXPECT_TRUE(Editors().empty());
    EXPECT_TRUE(MaterialWindows().empty());
}

TEST_F(MaterialWindowTest, ANodeWithoutARowShowsItsNameOnly) {
    // The body's first layer: a "default" constant material of the clay's values.
    ASSERT_EQ(OpenMaterialWindow(body->layers->material), 0);
    Pump();
    auto* window = dynamic_cast<MaterialWindow*>(ActiveWindowObject());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Title(window), "MATERIAL: [Front] default");
    EXPECT_EQ(ComboGetSelection(Panel(), kNodeTypeList), -1);
    EXPECT_EQ(Field(Panel(), kNodeNameEdit), "default");
    EXPECT_FALSE(seam::ShownByQt(GetControl(Panel(), kRedEdit)));
    Key(window, win::VK_F1 + 2);
    EXPECT_TRUE(Editors().empty());
    // The type box converts it like any node: the body wears the new attribute node.
    seam::ChooseComboItem(GetControl(Panel(), kNodeTypeList), kAttributeRow);
    Pump();
    EXPECT_EQ(window->root->Kind(), kAttributeNodeKind);
    EXPECT_EQ(body->layers->material, window->root);
    EXPECT_TRUE(seam::ShownByQt(GetControl(Panel(), kRedEdit)));
}

TEST_F(MaterialWindowTest, AQuickRenderTracesTheMaterialsAtTheWindowsFrame) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    Key(window, win::VK_OEM_6);
    Scroll(kRedScroll, kScrollThumbTrack, 255);
    Type(ButtonBarWindow(), kFrameEdit, "10");
    Scroll(kRedScroll, kScrollThumbTrack, 0);
    // A square in the middle of the first child's sphere, which the tree hangs low and left.
    const auto [x, y] = JointPixel(window, window->previews.PreviewOf(window->selected));
    const auto redInSquare = [&, x = x, y = y](float frame) {
        window->SetFrame(frame);
        ToolMode = kToolModePreviewArea;
        window->renderLeft = static_cast<std::int16_t>(x - 20);
        window->renderTop = static_cast<std::int16_t>(y - 20);
        window->renderRight = static_cast<std::int16_t>(x + 20);
        window->renderBottom = static_cast<std::int16_t>(y + 20);
        window->FillClient(0);
        EXPECT_TRUE(PreviewInWindow(window));
        ToolMode = kModeCharacterEdit;
        const seam::Picture shown = seam::ReadSurface(window->window);
        int red = 0;
        for (int py = y - 20; py <= y + 20; ++py)
            for (int px = x - 20; px <= x + 20; ++px) {
                const win::COLORREF pixel = shown.At(px, py);
                red += (pixel & 0xFF) > 0x60 && ((pixel >> 8) & 0xFF) < 0x30 ? 1 : 0;
            }
        return red;
    };
    QuickRenderOptions = kRenderRayTrace;
    EXPECT_EQ(redInSquare(10.0f), 0) << "Red is keyed 0 at frame 10";
    EXPECT_GT(redInSquare(1.0f), 1000) << "and 255 at frame 1";
    SaveScreenshot(window, "material-quick-render");
}

TEST_F(MaterialWindowTest, ClearingTheSceneClosesTheMaterialWindowsFirst) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    window->SendCommand(kNewWindowCommand);
    Pump();
    ASSERT_EQ(MaterialWindows().size(), 2u);
    seam::AnswerMessageBox(win::IDNO);
    ActiveWindowObject()->SendCommand(kNewChoreographyCommand);
    Pump();
    seam::TakeShownMessageBoxes();
    EXPECT_TRUE(MaterialWindows().empty());
    EXPECT_EQ(MaterialList, nullptr);
}

TEST_F(MaterialWindowTest, WindowsThatCannotBeMadeAreTold) {
    MaterialWindow* window = EditChecker();
    ASSERT_NE(window, nullptr);
    // Nothing else to close that would give memory back.
    character->OnClose();
    Pump();
    ASSERT_EQ(ActiveWindowObject(), window);
    const struct {
        std::uint16_t command;
        const char* message;
    } cases[] = {{kNewWindowCommand, "Unable To Open Material Window."},
                 {kTwinViewCommand, "Unable To Open TwinView."},
                 {kQuadViewCommand, "Unable To Open QuadView."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        {
            // Room for the message, none for a window object.
            PoolBudget budget(640);
            window->SendCommand(c.command);
        }
        Pump();
        const auto boxes = seam::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(MaterialWindows().size(), 1u);
    }
    EXPECT_EQ(window->Draw(1), 1);
}

} // namespace
