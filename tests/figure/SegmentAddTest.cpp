// What the Add Segment dialog adds, without a window: the paths of new models, model files,
// and whole figures hung below the selection as sub-figures.

#include "figure/SegmentAdd.h"
#include "base/HostPath.h"
#include "figure/FigureFile.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr std::uint16_t kLowMemory = 3;
constexpr std::uint16_t kFigureDoesNotExist = 280;
constexpr std::uint16_t kSegmentAlreadyUsed = 295;

TEST(SegmentPathTest, ANewModelGoesInAFolderOfItsNameBesideTheFigure) {
    const struct {
        const char* figure;
        const char* typed;
        const char* path;
    } cases[] = {
        {"c:\\figs\\robot.fig", "arm", "c:\\figs\\arm\\arm.seg"},
        {"c:\\figs\\robot.fig", "arm.seg", "c:\\figs\\arm\\arm.seg"},
        {"c:\\figs\\robot.fig", "arm.prm", "c:\\figs\\arm\\arm.prm"},
        // A dot in a folder's name is no extension of the model.
        {"c:\\my.figs\\robot.fig", "arm", "c:\\my.figs\\arm\\arm.seg"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(NewSegmentModelPath(String(c.figure), String(c.typed)).CStr(), c.path)
            << c.typed;
    EXPECT_TRUE(IsFigureFile(String("c:\\figs\\Dog.FIG")));
    EXPECT_FALSE(IsFigureFile(String("c:\\figs.fig\\dog.seg")));
}

class SegmentAddTest : public ::testing::Test {
protected:
    SegmentAddTest() {
        fs::copy(fs::path(ZENTOR_SAMPLES) / "walker", scratch.path / "walker");
        fs::copy(fs::path(ZENTOR_SAMPLES) / "walker", scratch.path / "dog");
        fs::rename(scratch.path / "dog" / "walker.fig", scratch.path / "dog" / "dog.fig");
        fs::rename(scratch.path / "dog" / "walker.att", scratch.path / "dog" / "dog.att");
        EXPECT_TRUE(LoadFigureFile(figure->fileName, &figure->root));
        FinishFigureLoad(figure.get());
    }

    String Stored(const char* below) const { return scratch.Stored(below); }

    Segment* Part(const char* name, Segment* first = nullptr) const {
        return FindSegmentByName(String((std::string(name) + ".seg").c_str()),
                                 first != nullptr ? first : figure->root);
    }

    static int Children(const Segment* s) {
        int n = 0;
        for (const Segment* c = s->firstChild; c != nullptr; c = c->nextSibling)
            ++n;
        return n;
    }

    std::vector<std::uint16_t> Messages() {
        std::vector<std::uint16_t> ids;
        for (const auto& m : user.messages)
            ids.push_back(m.text);
        user.messages.clear();
        return ids;
    }

    ScratchDirectory scratch;
    ScriptedUser user;
    OwnedFigure figure{scratch.Stored("walker/walker.fig")};
};

TEST_F(SegmentAddTest, AFigureFileHangsBelowTheSelectionAsASubFigure) {
    Segment* arm = Part("leftarm");
    figure.Select(arm);
    ASSERT_TRUE(AddSegmentOrFigure(figure.get(), Stored("dog/dog.fig"), 1.0f));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(Children(arm), 1);
    Segment* standing = arm->firstChild;
    Figure* dog = figure->firstSubFigure;
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(HostPath(dog->fileName.CStr()), (scratch.path / "dog" / "dog.fig").string());
    EXPECT_EQ(dog->topFigure, figure.get());
    EXPECT_EQ(standing->subFigureRoot, dog->root);
    EXPECT_NE(standing->displayMode & kDisplayHidden, 0) << "the segment itself is not drawn";
    EXPECT_EQ(standing->figure, dog);
    EXPECT_FLOAT_EQ(standing->position.x, 0.0f);
    EXPECT_EQ(figure.Selected(), dog->root) << "the window edits the added figure";
    EXPECT_EQ(dog->root->figure, dog);
    EXPECT_NE(Part("head", dog->root)->baseSplines, nullptr) << "its models are loaded";
    EXPECT_NE(figure->changeBits & kFigureFileChanged, 0);

    // The added figure, and the one holding it, cannot be added below it again.
    figure.Select(Part("head", dog->root));
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("dog/dog.fig"), 1.0f));
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("walker/walker.fig"), 1.0f));
    EXPECT_EQ(Messages(), (std::vector<std::uint16_t>{kSegmentAlreadyUsed, kSegmentAlreadyUsed}));
    EXPECT_EQ(Part("head", dog->root)->firstChild, nullptr);
    // A bone added to the added figure's tree lies in that figure too.
    ASSERT_TRUE(AddSegment(figure.get(), String("ghost0")));
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("dog/dog.fig"), 1.0f));
    EXPECT_EQ(Messages(), std::vector<std::uint16_t>{kSegmentAlreadyUsed});
}

TEST_F(SegmentAddTest, AFigureThatIsMissingHoldsItselfOrCannotBeReadIsRefused) {
    Segment* chest = Part("chest");
    figure.Select(chest);
    const int before = Children(chest);
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("dog/cat.fig"), 1.0f));
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("walker/WALKER.fig"), 1.0f));
    EXPECT_EQ(Messages(), (std::vector<std::uint16_t>{kFigureDoesNotExist, kSegmentAlreadyUsed}));
    EXPECT_EQ(Children(chest), before);

    WriteWholeFile(scratch.path / "dog" / "bad.fig", "FIGU 4 0 1 0 0 0\n0\nx\n");
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("dog/bad.fig"), 1.0f));
    EXPECT_EQ(Messages(), std::vector<std::uint16_t>{kLowMemory});
    EXPECT_EQ(figure->firstSubFigure, nullptr);
    // The segment stays, a bone of the figure holding it.
    ASSERT_EQ(Children(chest), before + 1);
    Segment* last = chest->firstChild;
    while (last->nextSibling != nullptr)
        last = last->nextSibling;
    EXPECT_EQ(last->figure, figure.get());
    EXPECT_EQ(last->subFigureRoot, nullptr);
}

TEST_F(SegmentAddTest, AModelFileIsAddedAndReadAndAMissingOneSilentlyNot) {
    Segment* head = Part("head");
    figure.Select(head);
    EXPECT_FALSE(AddSegmentOrFigure(figure.get(), Stored("dog/tail.seg"), 1.0f));
    EXPECT_EQ(head->firstChild, nullptr);
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(AddSegmentOrFigure(figure.get(), Stored("dog/leftarm.seg"), 1.0f));
    ASSERT_NE(head->firstChild, nullptr);
    EXPECT_NE(head->firstChild->baseSplines, nullptr);
    EXPECT_NE(*head->firstChild->baseSplines, nullptr) << "the model was read";
    EXPECT_EQ(figure.Selected(), head->firstChild);
}

} // namespace
