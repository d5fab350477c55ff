/*
 * Opens material windows and keeps their tree, previews, figure and panels in step.
 * MakeMaterialWindow builds the previews from the tree and the figure on the previews before it
 * creates the MDI child, and selection runs through previews, which map figure segments to nodes
 * and back. Several windows may show one tree at different frames, so methods copy the window's
 * currentFrame into the global CurrentFrame and bring the tree to it before they pose, draw or
 * fill panels. A kind change replaces nodes under all windows on the tree: it prepares everything
 * first, then drops, commits and adopts.
 */
#include "material/ui/MaterialWindow.h"

#include "action/ui/ChannelWindow.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureExtents.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"
#include "material/MaterialChannelTypes.h"
#include "material/MaterialKindChange.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "material/MaterialTree.h"
#include "material/MaterialValueRows.h"
#include "material/ui/MaterialPanels.h"

#include "platform/Message.h"
#include "platform/Window.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::uint16_t kMaterialTitle = 355;
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kLowMemory = 3;
constexpr std::uint16_t kTroubleOpeningChannel = 202;
constexpr char kChannelTitle[] = "Material Channel";
constexpr int kWindowMenuPosition = 3;
// Cyan: red is the low byte.
constexpr win::COLORREF kMaterialPen = 0xFFFF00;
constexpr std::uint16_t kToolPanelCommand = 1978;
constexpr std::uint16_t kAttributesPanelCommand = 1634;
constexpr std::int16_t kHideToolPanelText = 260;
constexpr std::int16_t kShowToolPanelText = 261;
constexpr std::int16_t kHideAttributesPanelText = 510;
constexpr std::int16_t kShowAttributesPanelText = 511;

// The sphere beside the program, which previews a node whose shape names no file.
String PreviewSphere() {
    return FileBesideProgram(String("sphere.prm"));
}

// The previews' figure, named after the root; false without memory.
bool MakePreviewFigure(MaterialWindow& window) {
    // The figure stands on the root's preview, so previews.Build must have succeeded before this
    // runs.
    auto* figure = new Figure(window.previews.PreviewOf(window.root), window.root->name);
    if (figure == nullptr || figure->editState == nullptr) {
        // The window's pointers are set only further down, so a failed figure is deleted here and
        // its destructor never sees it.
        delete figure;
        return false;
    }
    figure->topFigure = figure;
    SetSegmentOwners(figure);
    // figure and editFigure name one object; the window deletes it once, through figure.
    window.figure = figure;
    window.editFigure = figure;
    window.editState = figure->editState;
    return true;
}

int CloseOne(Window* object, void*) {
    object->OnClose();
    return 1;
}

// The tree of the material window the channel editor's rows were handed.
MaterialNode* OwnerTree(void* owner) {
    // The void pointer must have been made from a View pointer, as the cast back goes through that
    // type. A view of another kind, or null, gives no tree.
    auto* window = dynamic_cast<MaterialWindow*>(static_cast<View*>(owner));
    return window != nullptr ? window->root : nullptr;
}

void InstallMaterialWindowHooks() {
    SetMaterialsFreedHook(CloseMaterialWindows);
    SetMaterialOwnerTree(OwnerTree);
}

// Whether the change destroys the node whose set the editor shows.
bool ShowsDestroyedSet(const ChannelWindow& editor, const MaterialKindChange& change) {
    // Begins at the changed node itself and goes on through the tree below it. The null test keeps
    // a node without a channel set from matching an editor that has none either.
    for (MaterialNode* n = change.node; n != nullptr; n = NextInMaterialTree(change.node, n))
        if (KindChangeDestroys(change, n) && n->channels != nullptr && n->channels == editor.Set())
            return true;
    return false;
}

// Has to run before the change is committed, while the sets can still be compared with those the
// editors show.
void CloseEditorsOfDestroyedSets(const MaterialKindChange& change) {
    // The callback's argument is a plain void pointer, hence the const_cast; the change is only
    // read.
    ForEachWindow(kKindChannel, nullptr, const_cast<MaterialKindChange*>(&change),
                  [](Window* object, void* argument) {
                      auto* editor = dynamic_cast<ChannelWindow*>(object);
                      if (editor != nullptr && editor->OwnerKind() == kKindMaterial &&
                          ShowsDestroyedSet(*editor, *static_cast<MaterialKindChange*>(argument)))
                          editor->OnClose();
                      return 1;
                  });
}

// Every material window but the one given; with it last when asked.
std::vector<MaterialWindow*> MaterialWindows() {
    // Collects the windows first, so callers work on a list of their own and not inside the
    // enumeration. A window object that is registered but has no native window yet is left out.
    std::vector<MaterialWindow*> windows;
    ForEachWindow(kKindMaterial, nullptr, &windows, [](Window* object, void* list) {
        if (auto* w = dynamic_cast<MaterialWindow*>(object); w != nullptr && w->window != nullptr)
            static_cast<std::vector<MaterialWindow*>*>(list)->push_back(w);
        return 1;
    });
    return windows;
}

// Order matters here: the object is registered and its tree, previews and figure are complete
// before CreateMdiChild, and both failures after registration unregister it again. made stays null
// unless everything succeeded.
std::int16_t MakeMaterialWindow(MaterialNode* root, float frame, std::uint16_t view, int showMode,
                                bool forLayout, MaterialWindow** made) {
    *made = nullptr;
    if (root == nullptr)
        return kMaterialWindowNotCreated;
    auto* window = RegisterWindowObject<MaterialWindow>();
    if (window == nullptr)
        return kMaterialWindowOutOfMemory;
    window->ResetView();
    window->root = root;
    window->selected = root;
    window->shownRow = root->ChannelTypeIndex();
    window->currentFrame = TypedMaterialFrame(frame);
    // The tree is brought to the frame before the previews are built from it.
    root->UpdateToFrame(window->currentFrame);
    if (!window->previews.Build(root, PreviewSphere()) || !MakePreviewFigure(*window)) {
        UnregisterWindow(window);
        return kMaterialWindowOutOfMemory;
    }
    window->previews.LayOut(root);
    InstallCharacterFigureWindows();
    InstallMaterialWindowHooks();
    // Posing reads the global frame, so it must be the window's before UpdateFigurePose.
    CurrentFrame = window->currentFrame;
    UpdateFigurePose(window->figure, CurrentFrame, false);
    if (CreateMdiChild(MaterialClassName(), "", win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                       win::CW_USEDEFAULT, win::CW_USEDEFAULT, showMode) == nullptr) {
        UnregisterWindow(window);
        return kMaterialWindowNotCreated;
    }
    window->SelectPenColor(kMaterialPen);
    if (forLayout) {
        // Set before SetView, so that changing the view of a layout window does not draw it. Such
        // a window is not zoomed to fit here either.
        window->sizeFlags |= kCharacterDrawingSuppressed;
        window->SetView(view);
    } else {
        if (view != window->viewNumber)
            window->SetView(view);
        ZoomToFitFigure(*window, window->figure, false, CurrentFrame);
        win::InvalidateRect(window->window, nullptr, win::TRUE);
    }
    SetMaterialTitle(*window);
    *made = window;
    return 0;
}

} // namespace

MaterialWindow::MaterialWindow() {
    kind = kKindMaterial;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuMaterial");
    windowMenuIndex = kWindowMenuPosition;
    buttonBar = PanelSpec{MaterialButtonBarTable(), 0, 0, 0, 0, 0, 0};
    toolsPanel = PanelSpec{MaterialToolsTable(), kMaterialToolsWidth, kMaterialToolsHeight,
                           kHideToolPanelText,   kShowToolPanelText,   kToolPanelCommand,
                           kToolPanelCommand};
    // shownRow starts at -1, so the panel begins with the height given for no value group.
    attributesPanel = PanelSpec{MaterialAttributesTable(),
                                kMaterialAttributesWidth,
                                MaterialValueGroupOf(-1).panelHeight,
                                kHideAttributesPanelText,
                                kShowAttributesPanelText,
                                kAttributesPanelCommand,
                                kAttributesPanelCommand};
}

MaterialWindow::~MaterialWindow() {
    // The figure's tree is the previews', which go first.
    previews.Free();
    delete figure;
    // The base class destructor runs after this one and must not find pointers to the deleted
    // figure or its edit state.
    figure = nullptr;
    editFigure = nullptr;
    editState = nullptr;
}

std::int16_t OpenMaterialWindow(MaterialNode* root) {
    MaterialWindow* window = nullptr;
    return MakeMaterialWindow(root, 1.0f, kViewFront, NewMdiChildShowMode(), false, &window);
}

MaterialWindow* OpenMaterialWindowWithView(MaterialNode* root, float frame, std::uint16_t view,
                                           bool forLayout) {
    MaterialWindow* window = nullptr;
    // A layout window is created hidden, with show mode 0. The result code is dropped; a null
    // pointer tells the caller of any failure.
    MakeMaterialWindow(root, frame, view, forLayout ? 0 : NewMdiChildShowMode(), forLayout,
                       &window);
    return window;
}

// The new window shares this one's root and starts at its frame, so only the view differs.
bool MaterialWindow::OpenLayoutWindow(std::uint16_t view) {
    return OpenMaterialWindowWithView(root, currentFrame, view, true) != nullptr;
}

void SetMaterialTitle(MaterialWindow& window) {
    String title = ResString(kMaterialTitle);
    title.Append(": [");
    // The view names are consecutive strings: view 2 reads 308 + 2 = 310. A view number past
    // kViewBirdsEye leaves the brackets empty.
    if (window.viewNumber <= kViewBirdsEye)
        title.Append(ResString(static_cast<std::uint16_t>(kFirstViewName + window.viewNumber)));
    title.Append("] ");
    title.Append(window.root->name.FileNamePart());
    if (window.window != nullptr)
        window.SetTitle(title);
}

void CloseMaterialWindows() {
    ForEachDocumentWindow(kKindMaterial, nullptr, nullptr, CloseOne);
}

void MaterialWindow::OnClose() {
    // The editors go first, while this window still exists for them to find as their owner.
    CloseChannelWindows();
    CharacterWindow::OnClose();
}

bool MaterialWindow::OwnsChannelWindow(View* channelWindow) {
    auto* editor = dynamic_cast<ChannelWindow*>(channelWindow);
    return editor != nullptr && editor->OwnerKind() == kKindMaterial && editor->FindOwner() == this;
}

void MaterialWindow::ShowNodeChannel() {
    // Without a kind row or a channel set there is nothing to edit, and the command does nothing.
    if (selected == nullptr || selected->ChannelTypeIndex() < 0 || selected->channels == nullptr)
        return;
    if (OpenChannelWindow(selected->channels, kChannelTitle, MaterialChannelTypes(),
                          kMaterialChannelTypeCount, this) != 0)
        MessageBoxById(kProductCaption, kTroubleOpeningChannel, kBoxInformation);
}

// ---- the document -----------------------------------------------------------------------

int MaterialWindow::Draw(int force) {
    // A minimized window counts as handled without drawing.
    if (window != nullptr && win::IsIconic(window))
        return 1;
    CurrentFrame = currentFrame;
    const int drawn = CharacterWindow::Draw(force);
    // The figure's drawing works at frame 1; the window's frame is the current one.
    CurrentFrame = currentFrame;
    return drawn;
}

// Gives out the address, so a write through it changes the window's frame without the limiting and
// tree update that SetFrame does.
float* MaterialWindow::CurrentFramePtr() {
    return &currentFrame;
}

// No modified state is kept, as the window saves nothing; a change only asks for a redraw, and
// clearing does nothing.
void MaterialWindow::SetModified(bool changed) {
    if (changed)
        InvalidateModel();
}

// Holds even for windows on different roots; null gives false.
bool MaterialWindow::ShowsSameData(Window* other) {
    return dynamic_cast<MaterialWindow*>(other) != nullptr;
}

// With one window at frame 5 and the active one at frame 10 on the same tree, the tree ends at 10,
// matching the panels filled afterwards. CurrentFrame is borrowed for the filling and put back. If
// no material window is active, nothing is updated.
void MaterialWindow::ChannelChanged() {
    auto* active = dynamic_cast<MaterialWindow*>(ActiveWindowObject());
    if (active == nullptr)
        return;
    const float saved = CurrentFrame;
    // The active window last: a tree two windows show is left at the active one's frame.
    for (MaterialWindow* w : MaterialWindows())
        if (w != active)
            w->root->UpdateToFrame(w->currentFrame);
    CurrentFrame = active->currentFrame;
    active->root->UpdateToFrame(active->currentFrame);
    active->FillButtonBar();
    active->FillAttributesPanel();
    CurrentFrame = saved;
}

void MaterialWindow::ViewChanged(std::uint16_t view) {
    const win::HWND bar = ButtonBarWindow();
    // The bar is touched only while this window is active and the bar holds the material view
    // list. An unlisted view passes -1, which clears the combo's selection; the title is renewed
    // in either case.
    if (bar != nullptr && GetControl(bar, kMaterialViewList) != nullptr &&
        ActiveWindowObject() == this)
        ComboSetSelection(bar, kMaterialViewList, view <= kViewBirdsEye ? view : -1);
    SetMaterialTitle(*this);
}

// ---- selection and frame ------------------------------------------------------------------

void MaterialWindow::SelectionChanged() {
    CharacterWindow::SelectionChanged();
    // The base class has recorded the picked segment in editState; this turns it back into a node.
    // A segment that is no preview, or the node already selected, changes nothing.
    MaterialNode* picked = previews.NodeOf(editState->selected);
    if (picked == nullptr || picked == selected)
        return;
    selected = picked;
    shownRow = picked->ChannelTypeIndex();
    // An inactive window only records its selection and leaves the panels to the active one.
    if (ActiveWindowObject() == this) {
        FillButtonBar();
        FillAttributesPanel();
    }
}

void MaterialWindow::SelectNode(MaterialNode* node) {
    // A node without a preview here belongs to another tree or none, and selecting it would leave
    // editState without a segment.
    if (node == nullptr || previews.PreviewOf(node) == nullptr)
        return;
    selected = node;
    shownRow = node->ChannelTypeIndex();
    editState->selected = previews.PreviewOf(node);
    UpdateFigurePose(figure, CurrentFrame, false);
    FillButtonBar();
    FillAttributesPanel();
    InvalidateView(*this);
}

void MaterialWindow::SetFrame(float frame) {
    // Both frames are set and the tree updated before the panels are filled, so that they show
    // values of the new frame.
    currentFrame = TypedMaterialFrame(frame);
    CurrentFrame = currentFrame;
    root->UpdateToFrame(currentFrame);
    FillButtonBar();
    FillAttributesPanel();
    Draw(0);
}

void MaterialWindow::LayOutPreviews() {
    previews.LayOut(root);
    InvalidateModel();
}

// ---- kind changes ---------------------------------------------------------------------------

bool MaterialWindow::ChangeSelectedKind(int row) {
    // Preparing leaves the tree as it is, so the first two results can return without undoing
    // anything.
    MaterialKindChange change;
    switch (PrepareKindChange(selected, row, &change)) {
    case KindChangeResult::kNothing:
        return false;
    case KindChangeResult::kOutOfMemory:
        MessageBoxById(kProductCaption, kLowMemory, kBoxExclamation);
        return false;
    case KindChangeResult::kReady:
        break;
    }
    return ApplyKindChange(change);
}

// Runs in two phases: up to the end of the first loop a failure can still be undone, after it
// nothing is refused. The caller must pass a change that PrepareKindChange reported ready.
bool MaterialWindow::ApplyKindChange(MaterialKindChange& change) {
    struct Affected {
        MaterialWindow* window;
        MaterialPreviews::Pending* pending;
        bool selectionGoes;
    };
    std::vector<Affected> affected;
    // Found before the commit, while the old node still hangs in its tree.
    const MaterialNode* tree = MaterialTreeRoot(change.node);
    const String sphere = PreviewSphere();
    // Everything every window needs is made before anything changes.
    for (MaterialWindow* w : MaterialWindows()) {
        if (w->root != tree)
            continue;
        // Whether the selection is lost must be asked now, because the nodes it concerns are gone
        // after the commit.
        Affected a{w, nullptr, KindChangeDestroys(change, w->selected)};
        if (!w->previews.Prepare(change, sphere, &a.pending)) {
            // Gives back what earlier windows prepared and then the change itself, so no window is
            // left half converted.
            for (Affected& made : affected)
                MaterialPreviews::Abandon(made.pending);
            AbandonKindChange(&change);
            MessageBoxById(kProductCaption, kLowMemory, kBoxExclamation);
            return false;
        }
        affected.push_back(a);
    }
    CloseEditorsOfDestroyedSets(change);
    // The previews let go of the doomed nodes before the commit destroys them.
    for (Affected& a : affected)
        a.window->previews.DropDestroyed(change);
    MaterialNode* old = change.node;
    MaterialNode* node = change.replacement;
    CommitKindChange(&change);
    for (Affected& a : affected) {
        MaterialWindow& w = *a.window;
        w.previews.Adopt(old, node, a.pending);
        // old is only compared as an address here; the node behind it may no longer exist.
        if (w.root == old)
            w.root = node;
        // A selection inside the destroyed part moves to the replacement; one elsewhere in the
        // tree stays. shownRow and the selected preview are then derived from it, so they must
        // follow.
        if (a.selectionGoes)
            w.selected = node;
        w.shownRow = w.selected->ChannelTypeIndex();
        w.editState->selected = w.previews.PreviewOf(w.selected);
        w.figure->root = w.previews.PreviewOf(w.root);
        SetSegmentOwners(w.figure);
        w.root->UpdateToFrame(w.currentFrame);
        w.InvalidateModel();
        UpdateFigurePose(w.figure, CurrentFrame, false);
    }
    // The loop leaves a shared tree at the frame of the last window handled. If that was 12 and
    // this window is at 5, the tree is brought back to 5 before the panels are refreshed.
    CurrentFrame = currentFrame;
    root->UpdateToFrame(currentFrame);
    RefreshPanels();
    RefreshSiblingViews(0);
    return true;
}
