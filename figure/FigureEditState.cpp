#include "figure/FigureEditState.h"

std::uint32_t CharacterFlags = 0;

namespace {

MakeFigureTemplates makeTemplates = nullptr;
ReleaseFigureTemplates releaseTemplates = nullptr;

} // namespace

void SetFigureTemplateHooks(MakeFigureTemplates make, ReleaseFigureTemplates release) {
    makeTemplates = make;
    releaseTemplates = release;
}

FigureEditState::FigureEditState() {
    CharacterFlags |= kAllAxisLimits;
    if (makeTemplates != nullptr)
        templateImages = makeTemplates();
}

FigureEditState::~FigureEditState() {
    if (templateImages != nullptr && releaseTemplates != nullptr)
        releaseTemplates(templateImages);
}
