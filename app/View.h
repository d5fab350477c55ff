#pragma once
// A window that shows the scene through a view: the operations every document, channel and
// render window answers, on top of the view's numbers.

#include "app/Window.h"
#include "base/ViewState.h"

#include <cstdint>

struct ActionEditState;
struct ActionEntry;
struct SelectionEntry;

// Tool modes the views look at.
constexpr std::int16_t kToolModeRenderArea = 19;
constexpr std::int16_t kToolModePreviewArea = 20;

class View : public Window, public ViewState, public ViewOutput {
public:
    View();

    // The operations in slot order, after the window's.
    virtual int Undo();
    virtual int RecordUndo(int kind);
    virtual void PeakSelection();
    virtual void SmoothSelection();
    // The window's own current frame; null when it has none.
    virtual float* CurrentFramePtr();
    // Marks the window's document for recomputation before the next draw.
    virtual void InvalidateModel();
    virtual int PrepareFrame(int frame, int force);
    virtual void SetModified(bool changed);
    // Draws this view with the hint and every other window of its kind that shows the same
    // data in full, then makes this view's matrix current again.
    virtual void RefreshSiblingViews(int hint);
    virtual ActionEntry* CurrentAction();
    // A channel window changed the window's channels.
    virtual void ChannelChanged();
    virtual ActionEditState* ActionState();
    virtual bool ShowsSameData(Window* other);
    // Takes over the other view's window handle and view.
    virtual void CopyState(View* other);
    // Output of a render into the view; a view without a back buffer or depth tiles keeps
    // nothing and lets every point through.
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override;
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) override;

    bool WantsModeHelp() override;

    // Switches the view number, keeping pan and zoom per number as the tool mode allows.
    void SwapViewPanScale(std::uint16_t number);
};

// True when no other registered window of the view's kind shows the same data.
bool IsLastWindowOfDocument(View* view);
// Clears the selected mark of every entry's point and display copy and frees the entries.
void ClearPointSelection(SelectionEntry** list);
