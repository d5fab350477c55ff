// Find Skin (F) in a character window on the sample figure: a forearm hung at the tip of the
// left arm pairs with it and the skin saves with the figure; the refusals.

#include "figure/FigureFile.h"
#include "figure/SegmentAdd.h"
#include "figure/SegmentTree.h"
#include "geometry/Skin.h"
#include "render/RenderSettings.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace test;
namespace seam = win::seam;

// Presses F in a character window and checks the skin pairs on the selected segment, the figure's
// change bits, the tool mode and the messages. The walker opens with leftarm selected, so a
// segment added next hangs from the arm. Find Skin works on the selected segment and its parent,
// and on success both records the pairs and builds their splines. Saving and loading into a second
// figure shows that the pairs reach the file.
class FindSkinTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        window = OpenWalker(&walker, "leftarm", false);
        ASSERT_NE(window, nullptr);
    }

    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Lists the id pairs in the order of the segment's linked list; a segment without a skin gives
    // an empty list.
    static std::vector<std::pair<int, int>> Pairs(const Segment* s) {
        std::vector<std::pair<int, int>> pairs;
        for (const SkinPair* p = s->skins; p != nullptr; p = p->next)
            pairs.emplace_back(p->idA, p->idB);
        return pairs;
    }

    void PressF() {
        window->OnKeyDown('F');
        Pump();
    }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
};

TEST_F(FindSkinTest, AForearmAtTheArmsTipPairsAndTheSkinSavesWithTheFigure) {
    // The arm model's first spline starts at (6, 0, 0) and ends at (-2, -60, 0): a copy moved
    // by (-8, -60, 0) starts where the arm ends.
    std::filesystem::copy(scratch.path / "walker" / "leftarm.seg",
                          scratch.path / "walker" / "forearm.seg");
    ASSERT_TRUE(AddSegmentOrFigure(walker, scratch.Stored("walker/forearm.seg"), 1.0f));
    // Adding leaves the new segment selected, which is both how the test finds it and what F then
    // acts on.
    Segment* forearm = window->editState->selected;
    forearm->position = Vector3{-8.0f, -60.0f, 0.0f};
    window->SetModified(true);
    // A known value is set beforehand, so that a change left behind by the search would show.
    QuickRenderOptions = 0x1;
    PressF();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Pairs(forearm), (std::vector<std::pair<int, int>>{{4, 1}}));
    ASSERT_NE(forearm->skins->links, nullptr) << "the skin splines are built";
    EXPECT_NE(walker->changeBits & kFigureSkinChanged, 0);
    EXPECT_EQ(QuickRenderOptions, 0x1) << "the quick-render word is restored";
    EXPECT_EQ(ToolMode, kModeCharacterEdit);

    PressF();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Already Skinned"});

    window->SendCommand(1424);
    Pump();
    EXPECT_EQ(walker->changeBits & (kFigureFileChanged | kFigureSkinChanged), 0) << "saved";
    // A separate figure is loaded from the saved file, so the pairs compared below cannot be the
    // ones still in memory.
    Figure again;
    again.fileName = walker->fileName;
    ASSERT_TRUE(LoadFigureFile(again.fileName, &again.root));
    FinishFigureLoad(&again);
    const Segment* read = Part(&again, "forearm");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Pairs(read), (std::vector<std::pair<int, int>>{{4, 1}}));
    FreeSegmentTree(&again.root);
}

TEST_F(FindSkinTest, WithoutAParentOrAPairItSaysSo) {
    // The root has no parent to pair with and is refused with the same message as an empty
    // selection.
    window->editState->selected = walker->root;
    PressF();
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Segment Selected"});
    // The head's ball has no open ends.
    window->editState->selected = Part(walker, "head");
    // Starting from the zoom mode shows that F goes back to the edit mode even when no skin is
    // found.
    ToolMode = kModeZoom;
    PressF();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Can't Find Skin"});
    EXPECT_EQ(Part(walker, "head")->skins, nullptr);
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
    EXPECT_EQ(walker->changeBits & kFigureSkinChanged, 0);
}

} // namespace
