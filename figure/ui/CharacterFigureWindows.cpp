// The figure code's questions to the windows, answered by the character windows of the
// figure and the model windows of its segments.

#include "action/ui/MuscleWindow.h"
#include "app/MdiManagement.h"
#include "figure/FigureWindows.h"
#include "figure/ui/CharacterWindow.h"
#include "sculpt/ui/ModelWindow.h"

namespace {

struct FigureSearch {
    Figure* figure;
    CharacterWindow* found = nullptr;
};

// The first character window of the figure; null when none shows it.
CharacterWindow* WindowOf(Figure* figure) {
    FigureSearch search{figure};
    ForEachWindow(kKindCharacter, nullptr, &search, [](Window* object, void* argument) -> int {
        auto* s = static_cast<FigureSearch*>(argument);
        auto* window = dynamic_cast<CharacterWindow*>(object);
        if (window == nullptr || window->figure != s->figure || window->window == nullptr)
            return 1;
        s->found = window;
        return 0;
    });
    return search.found;
}

// Every modelling, muscle and spine window of the segment goes.
int CloseIfShowsSegment(Window* object, void* segment) {
    const std::uint16_t k = object->kind;
    if (k != kKindSculpt && k != kKindMuscle && k != kKindSpine)
        return 1;
    if (const auto* model = dynamic_cast<ModelWindow*>(object);
        model != nullptr && model->segment == segment)
        object->OnClose();
    return 1;
}

class CharacterFigureWindows final : public FigureWindows {
public:
    void Redraw(Figure* figure) override {
        if (CharacterWindow* window = WindowOf(figure))
            InvalidateView(*window);
    }

    void BroadcastUpdate(Figure* figure, std::int16_t hint, std::int16_t mode,
                         Segment* segment) override {
        if (CharacterWindow* window = WindowOf(figure))
            window->BroadcastUpdate(hint, mode, segment);
    }

    void RefillSegmentList(Figure* figure) override {
        // Only the active window's panels are open.
        auto* active = dynamic_cast<CharacterWindow*>(ActiveWindowObject());
        if (active != nullptr && active->figure == figure)
            active->FillInfoPanel();
    }

    void SelectionChanged(Figure* figure) override {
        if (CharacterWindow* window = WindowOf(figure))
            window->SelectionChanged();
    }

    void CloseWindowsOfSegment(Segment* segment) override {
        ForEachDocumentWindow(0, nullptr, segment, CloseIfShowsSegment);
        CloseSegmentMotionChannels(segment);
    }
};

} // namespace

void InstallCharacterFigureWindows() {
    static CharacterFigureWindows windows;
    SetFigureWindows(&windows);
}
