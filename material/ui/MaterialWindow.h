#pragma once
// The material window: the document window in which a user looks at one material tree and
// animates its values. Every node shows as a small model wearing the node's material, hung
// below its parent's like a family tree, in a view of the character window's kind; one node
// is selected, and the Attributes panel shows its kind and its values at the window's own
// frame, keying every change into the node's channel set. Choosing another kind turns the
// selected node into a node of that kind.
//
// The tree belongs to the material list and is never written; the previews and the figure
// that holds them belong to the window. Materials are read from files but the window saves
// nothing: closing it asks nothing.

#include "figure/ui/CharacterWindow.h"
#include "material/MaterialPreviews.h"

#include <cstdint>

struct MaterialKindChange;
struct MaterialNode;

// Result codes: 0 opened, 106 the window could not be made, 107 out of memory.
inline constexpr std::int16_t kMaterialWindowNotCreated = 106;
inline constexpr std::int16_t kMaterialWindowOutOfMemory = 107;

class MaterialWindow : public CharacterWindow {
public:
    MaterialWindow();
    // Frees the previews and the figure that holds them; the tree stays in the list.
    ~MaterialWindow() override;

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    // The previews at the window's frame, which becomes the current frame.
    int Draw(int force) override;
    float* CurrentFramePtr() override;
    void SetModified(bool changed) override;
    // A channel editor changed keys: every material window shows its own frame again.
    void ChannelChanged() override;
    // Every material window shows the same data as every other.
    bool ShowsSameData(Window* other) override;
    void FillButtonBar() override;
    void FillToolsPanel() override;
    void FillAttributesPanel() override;
    bool AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour) override;
    std::uint16_t AttributesHelpId(std::uint16_t controlId) override;
    void ShowPanels() override;
    void RefreshPanels() override;
    void HidePanels() override;
    void ViewChanged(std::uint16_t view) override;
    // The channel editors this window opened go with it.
    void OnClose() override;
    bool OwnsChannelWindow(View* channelWindow) override;
    // A preview picked with the edit tool selects its node.
    void SelectionChanged() override;

    // The selected node becomes this one: the node combo, the type combo, the value group
    // and the panel follow, and the preview is highlighted.
    void SelectNode(MaterialNode* node);
    // The window's frame, at least 1: the tree is brought to it, the panels show it and the
    // previews are drawn again.
    void SetFrame(float frame);
    // Turns the selected node into a node of the row's kind in every window on its tree, as
    // the type combo does; false when memory ran out (nothing changed) or nothing was to be
    // done.
    bool ChangeSelectedKind(int row);
    // Lays the previews out again.
    void LayOutPreviews();
    // Material Channel: the channel editor on the selected node's set, with the five kinds of
    // node to switch between; nothing for a node without a row.
    void ShowNodeChannel();

    // The tree's root, the selected node, the frames of the bar and the window's own frame.
    MaterialNode* root = nullptr;
    MaterialNode* selected = nullptr;
    float startFrame = 1.0f;
    float endFrame = 30.0f;
    float currentFrame = 1.0f;
    MaterialPreviews previews;
    // The row whose value group the Attributes panel shows: the selected node's, or the
    // Particle row chosen for a node of another kind, shown disabled. -1 for none.
    int shownRow = -1;

protected:
    bool OpenLayoutWindow(std::uint16_t view) override;

private:
    void RunCommand(std::uint16_t command, std::uint16_t code, std::uintptr_t lParam);
    bool RunToolCommand(std::uint16_t command, std::uint16_t code);
    bool RunBarCommand(std::uint16_t command, std::uint16_t code);
    bool RunPanelCommand(std::uint16_t command, std::uint16_t code, std::uintptr_t lParam);
    // The character window's handling of the commands every document window shares.
    void RunSharedCommand(std::uint16_t command);
    void EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor);
    void BackToEdit();
    void PressTool(std::uint16_t id);

    // The value rows: a typed value keyed as typed, a scroll bar's position, a colour.
    void KeyValue(int channel, float value);
    void TakeTypedValue(std::uint16_t edit);
    void TakeScrolledValue(std::uint16_t scroll, std::uintptr_t lParam);
    void ChooseSwatchColour(bool specular);
    void RenameSelectedSet();
    void ShowValueGroup(int row);
    void ShowValues();
    void RepaintSwatches();

    // A kind change in every window on the tree.
    bool ApplyKindChange(MaterialKindChange& change);
};

// The result of the window's set-up: 0 opened (the window is active), 106, 107.
std::int16_t OpenMaterialWindow(MaterialNode* root);
// A window on the root at the frame in the view; for the layouts of Twin and Quad View the
// window does not draw until they are done. Null when it could not be made.
MaterialWindow* OpenMaterialWindowWithView(MaterialNode* root, float frame, std::uint16_t view,
                                           bool forLayout);
// "MATERIAL: [view] name": the view's name and the file part of the root's name.
void SetMaterialTitle(MaterialWindow& window);
// Closes every material window, as clearing the scene does before the materials go.
void CloseMaterialWindows();
