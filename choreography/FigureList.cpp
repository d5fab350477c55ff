#include "choreography/FigureList.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/ActionScript.h"
#include "figure/Figure.h"
#include "figure/SegmentTree.h"
#include "geometry/Skin.h"

namespace {

constexpr std::uint8_t kFigureFileBits =
    kFigureFileChanged | kFigureAttributesChanged | kFigureSkinChanged;

// Counts the figures met before the wanted one, or up to the wanted place.
struct FigureSearch {
    const Figure* wanted = nullptr;
    int wantedIndex = -1;
    int count = 0;
    const Figure* found = nullptr;
};

bool Search(const Figure* first, FigureSearch& search) {
    for (const Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (f == search.wanted || search.count == search.wantedIndex) {
            search.found = f;
            return true;
        }
        ++search.count;
        if (Search(f->firstSubFigure, search))
            return true;
    }
    return false;
}

} // namespace

bool IsFigureChanged(const Figure* figure) {
    if ((figure->changeBits & kFigureFileBits) != 0)
        return true;
    if (FigureActionsChanged(figure))
        return true;
    return IsTreeModified(figure->root) || AnyFigureChanged(figure->firstSubFigure);
}

void ClearFigureChanged(Figure* figure) {
    figure->changeBits &= static_cast<std::uint8_t>(~kFigureFileBits);
    ClearFigureActionChanges(figure);
    ClearTreeModified(figure->root);
    ClearFiguresChanged(figure->firstSubFigure);
}

bool AnyFigureChanged(const Figure* first) {
    for (const Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (IsFigureChanged(f))
            return true;
    }
    return false;
}

void ClearFiguresChanged(Figure* first) {
    for (Figure* f = first; f != nullptr; f = f->nextFigure)
        ClearFigureChanged(f);
}

bool EnsureFigureChannelSets(Figure* first) {
    for (Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (!EnsureFigureChannelSets(f->firstSubFigure))
            return false;
        if (f->channels == nullptr) {
            f->channels =
                CreateChannelSetFromString(f->fileName.FileNamePart(), kFigureChannelCount,
                                           kChannelKindFigure, FigureDefaults);
            if (f->channels == nullptr)
                return false;
        }
    }
    return true;
}

int LoadFigureSkin(Figure* figure) {
    return ReadSkinFile(figure);
}

int FigureIndexOf(const Figure* root, const Figure* figure) {
    FigureSearch search;
    search.wanted = figure;
    return figure != nullptr && Search(root, search) ? search.count : -1;
}

Figure* FigureAtIndex(Figure* root, int index) {
    if (index < 0)
        return nullptr;
    FigureSearch search;
    search.wantedIndex = index;
    return Search(root, search) ? const_cast<Figure*>(search.found) : nullptr;
}
