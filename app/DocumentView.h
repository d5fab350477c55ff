#pragma once
// The view of a document in an MDI child: the base of every document window. It describes
// the panels shown while it is active, renders into a back buffer through depth tiles, and
// shows a template picture behind each of its views.

#include "app/View.h"
#include "base/String.h"
#include "base/TemplateSettings.h"
#include "material/ui/ImageDib.h"
#include "platform/Gdi.h"

#include <cstdint>
#include <cstdio>
#include <functional>

struct NavigationDrag;
struct WindowStateRecord;

// How one panel of a document window looks while the window is active.
struct PanelSpec {
    ControlSpec* controls = nullptr;
    // The client size; 0 for the button bar, whose size is fixed.
    std::int16_t width = 0;
    std::int16_t height = 0;
    // String ids of the panel's menu item while it is open and while it is closed.
    std::int16_t shownText = 0;
    std::int16_t hiddenText = 0;
    std::uint16_t shownCommand = 0;
    std::uint16_t hiddenCommand = 0;
};

// The picture, or numbered sequence of pictures, shown behind one view number of a window.
struct TemplateImage : TemplateSettings {
    TemplateImage() = default;
    TemplateImage(const TemplateImage&) = delete;
    TemplateImage& operator=(const TemplateImage&) = delete;
    ~TemplateImage();

    // The screen rectangle it covers, and the part of the bitmap drawn there.
    std::int16_t destinationX = 0;
    std::int16_t destinationY = 0;
    std::int16_t destinationWidth = 0;
    std::int16_t destinationHeight = 0;
    std::int16_t sourceX = 0;
    std::int16_t sourceY = 0;
    std::int16_t sourceWidth = 0;
    std::int16_t sourceHeight = 0;
    // Of the picture last loaded.
    std::int16_t imageWidth = 0;
    std::int16_t imageHeightLess1 = 0;
    ImageDib bitmap;
    // Holds the bitmap while a picture is loaded; null otherwise.
    win::HDC memoryDc = nullptr;
    win::HGDIOBJ previousBitmap = nullptr;

    // Gives the memory DC back, putting its first bitmap back in first.
    void ReleaseMemoryDc();
};

class DocumentView : public View {
public:
    DocumentView();

    // The operations in slot order, after the view's.
    // The template of the current view number, or null.
    virtual ::TemplateImage* TemplateImage();
    virtual void ApplyViewSettings(win::HWND dialog, bool angleEdited);
    virtual win::LONG_PTR PreferencesDialog(WinMessage* message);
    // What a window's preferences dialog does with its controls.
    struct PreferencesSteps {
        std::function<void(win::HWND dialog)> show;
        std::function<void(win::HWND dialog)> take;
        std::uint16_t makeDefaultButton;
        std::function<void(win::HWND dialog)> makeDefault;
        std::uint16_t helpContext;
        // What is drawn again once the values are taken; null: this window and its siblings.
        std::function<void()> redraw = nullptr;
    };
    // Its messages: it shows centred with every window disabled; OK and closing take the
    // values, end it with 1 and draw again; Cancel ends it with 0; Make Default and Help (the
    // topic) leave it open.
    win::LONG_PTR RunPreferencesMessage(WinMessage* message, const PreferencesSteps& steps);
    void TakePreferences(win::HWND dialog, const PreferencesSteps& steps);
    virtual void FillButtonBar();
    virtual void FillToolsPanel();
    virtual void FillInfoPanel();
    virtual void FillAttributesPanel();
    virtual bool AllocDepthBuffer();
    virtual void FreeDepthBuffer();
    virtual bool IsDocumentView();
    virtual void Render();
    virtual float StartFrame();
    virtual float EndFrame();
    virtual int DrawFrame(int first);
    // Activation from a window of another kind, from one of the same kind, and deactivation
    // in favour of another kind.
    virtual void ShowPanels();
    virtual void RefreshPanels();
    virtual void HidePanels();
    virtual void WriteState(std::FILE* file);
    // True when the channel editor edits this window's data.
    virtual bool OwnsChannelWindow(View* channelWindow);
    virtual void CaptureState(WindowStateRecord* record);
    // What the turn mode tells and asks the window: the view it switched to, and the depth to
    // turn about (the windows that show segments answer their visible segments' mean).
    virtual void ViewChanged(std::uint16_t view);
    virtual float MeanVisibleSegmentDepth(int mode);
    // The steps of the zoom mode in which windows differ: a plain drag to the mouse, and the
    // zoom box as the drag left it.
    virtual void ZoomByMouse(NavigationDrag& drag);
    virtual void ZoomIntoBox(NavigationDrag& drag);
    // The colour (red | green << 8 | blue << 16) of the Attributes panel's owner-drawn
    // swatch while this window is active; false for an id that names none of its swatches.
    virtual bool AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour);
    // The status help string of one of its Attributes panel's controls: the control's id,
    // unless the window's panel uses the id of another kind's control for another thing.
    virtual std::uint16_t AttributesHelpId(std::uint16_t controlId);
    // The pan mode's: whether Ctrl moves the view's template picture instead of the view (the
    // windows with a picture say yes), and what follows a pan step.
    virtual bool MovesTemplateWithCtrl();
    virtual void PanChanged();

    void OnPaint() override;
    void OnSize() override;
    // Swaps the frame's menu and the panels when activation passes to another kind.
    void OnMdiActivate(std::uint16_t activated, Window* activatedObject,
                       Window* deactivatedObject) override;
    void OnClose() override;
    // Also the client size and the buffers, which the two objects then share: only one of
    // them may free them.
    void CopyState(View* other) override;
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override;
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) override;

    // The modal settings dialogs run as methods of the active document window, or of a
    // temporary document view when none is open; each answers the dialog-procedure result.
    win::LONG_PTR RenderSettingsDialog(WinMessage* message);
    win::LONG_PTR QuickRenderSettingsDialog(WinMessage* message);
    win::LONG_PTR GlobalSettingsDialog(WinMessage* message);
    win::LONG_PTR SnapshotDialog(WinMessage* message);
    win::LONG_PTR TemplateSettingsDialog(WinMessage* message);
    win::LONG_PTR ViewSettingsDialog(WinMessage* message);

    // The zoom, turn and pan modes on the mouse position and MouseKeyState. Each step of a
    // drag redraws with the mouse abort armed; the button-up redraws again when the last
    // redraw stopped early.
    void ZoomButtonDown();
    void ZoomMouseMove();
    void ZoomButtonUp();
    void TurnButtonDown();
    void TurnMouseMove();
    void TurnButtonUp();
    void PanButtonDown();
    void PanMouseMove();
    void PanButtonUp();

    // The button bar and the floating panels from this view's PanelSpecs; a toggle closes
    // the panel when it is open.
    void CreateButtonBar();
    void CreateToolsPanel();
    void CreateInfoPanel();
    void CreateAttributesPanel();
    void ToggleToolsPanel();
    void ToggleInfoPanel();
    void ToggleAttributesPanel();

    // Closes every channel editor this window owns.
    void CloseChannelWindows();

    // Draws the back buffer over the render rectangle; false when no bitmap could be made.
    bool BlitBackBuffer();

    // The template picture of the current view number.
    bool HasTemplateImage();
    void FitTemplateImage();
    // Loads the picture for CurrentFrame; true when one is ready to blit.
    bool LoadTemplateFrame();
    void BlitTemplateImage();
    void ClearTemplateImage();
    // The picture of the current view behind the drawing, loaded under the busy cursor; the
    // camera view's goes into its output frame. True without a picture; false on a pending
    // user abort or when the picture cannot be loaded.
    bool DrawTemplateImage();

    PanelSpec buttonBar;
    PanelSpec toolsPanel;
    PanelSpec infoPanel;
    PanelSpec attributesPanel;
    CameraFrameBox cameraFrame;
    // The derived classes' own; bit 0 is the render command's.
    std::uint16_t documentFlags = 0;
};

// The document view of no document: a temporary object, when no document window is open,
// that holds the default button bar.
class EmptyDocumentView : public DocumentView {
public:
    int Draw(int hint) override;
    bool ShowsSameData(Window* other) override;
};
