#include "figure/FigureCommands.h"

#include "choreography/Choreography.h"
#include "figure/FigureFile.h"
#include "figure/FigureWindows.h"
#include "geometry/Segment.h"
#include "material/ImageCache.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "render/ProjectionMaps.h"
#include "sculpt/ColorList.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

// A material list node: a material of a file of its own.
struct ListMaterial : MaterialNode {
    std::uint16_t Kind() const override { return kMaterialListKind; }
};

const std::string kHeader4 = "FIGU 4 0 1 0 0 0\n0\n";

std::string Record(const std::string& name, int more, int children) {
    return name + "\n2\n0 0 0\n1 1 1\n0 0 0\n0 0 0\n0 360 0 180 0 0\n" + std::to_string(more) +
           " " + std::to_string(children) + "\n";
}

class FigureCommandsTest : public ::testing::Test {
protected:
    ~FigureCommandsTest() override { GetChoreography()->FileName = String(""); }

    // A segment with a model of its own (an empty one), so that Save As moves and writes it.
    Segment* AddModel(OwnedFigure& figure, const std::string& model, Segment* parent) {
        Segment* s = figure.Add("", parent);
        s->fileName = dir.Stored(model);
        s->baseSplines = NewSegmentFileEntry(s->fileName, &s->pivot);
        return s;
    }
    bool Exists(const std::string& below) const { return fs::exists(dir.path / below); }

    ScopedSettings settings;
    ScratchDirectory dir;
    ScriptedUser user;
};

TEST_F(FigureCommandsTest, SaveAsMovesTheFigureAndGivesEveryModelAFolderOfItsOwn) {
    GetChoreography()->FileName = dir.Stored("anim\\scene.cho");
    WriteWholeFile(dir.path / "old" / "man.pre", "preview");
    OwnedFigure man(dir.Stored("old\\man.fig"));
    Segment* body = AddModel(man, "old\\body.seg", nullptr);
    const std::vector<std::string> models = {"parts\\arm.seg", "other\\arm.seg", "x\\abcdefgh.seg",
                                             "y\\abcdefgh.seg", "z\\Arm.seg"};
    for (const std::string& model : models)
        AddModel(man, model, body);
    // A sub-figure below a segment that stands for it.
    Segment* handSegment = man.Add("", body);
    handSegment->fileName = dir.Stored("old\\hand.fig");
    auto* hand = new Figure(nullptr, handSegment->fileName);
    hand->topFigure = man.get();
    man->firstSubFigure = hand;
    auto* finger = new Segment;
    finger->fileName = dir.Stored("old\\finger.seg");
    finger->baseSplines = NewSegmentFileEntry(finger->fileName, &finger->pivot);
    finger->figure = hand;
    hand->root = finger;
    handSegment->subFigureRoot = finger;

    // The body's material, map image and colour group's material go with it.
    for (const char* file : {"old/list.mat", "old/skin.tga", "old/paint.mat"})
        WriteWholeFile(dir.path / file, "not read");
    auto* list = new ListMaterial;
    list->name = dir.Stored("old\\list.mat");
    body->layers = AddMaterial(list);
    body->projectionMaps = AllocProjectionMap();
    body->projectionMaps->image = FindOrLoadImage(dir.Stored("old\\skin.tga"), 0, 3);
    body->colorGroups = new ColorGroup;
    body->colorGroups->color[0] = -1.0f;
    body->colorGroups->materialFile = dir.Stored("old\\paint.mat");

    user.stringAnswers = {std::string("walk")};
    ASSERT_TRUE(SaveFigureAs(man.get()));
    EXPECT_EQ(user.prompts, std::vector<std::string>{"New Figure Name:"});
    EXPECT_EQ(user.proposals, std::vector<std::string>{"man"});
    EXPECT_TRUE(man->fileName.Equals(dir.Stored("anim\\walk\\walk.fig")));
    EXPECT_TRUE(hand->fileName.Equals(dir.Stored("anim\\walk\\hand\\hand.fig")));
    EXPECT_TRUE(handSegment->fileName.Equals(hand->fileName));

    // Models of one name are numbered, whatever their letter case; a long name is cut to
    // make room for the number.
    const std::vector<std::string> moved = {
        "anim\\walk\\body\\body.seg",         "anim\\walk\\arm\\arm.seg",
        "anim\\walk\\arm2\\arm2.seg",         "anim\\walk\\abcdefgh\\abcdefgh.seg",
        "anim\\walk\\abcdefg2\\abcdefg2.seg", "anim\\walk\\Arm3\\Arm3.seg",
    };
    std::vector<std::string> names;
    for (Segment* s = body; s != nullptr; s = s == body ? body->firstChild : s->nextSibling) {
        if (s != handSegment)
            names.push_back(s->fileName.CStr());
    }
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_TRUE(String(names[i].c_str()).Equals(dir.Stored(moved[i]))) << names[i];
    EXPECT_TRUE(finger->fileName.Equals(dir.Stored("anim\\walk\\hand\\finger\\finger.seg")));

    // Everything was written under the new names.
    for (const char* file :
         {"anim/walk/walk.fig", "anim/walk/walk.pre", "anim/walk/arm/arm.seg",
          "anim/walk/arm2/arm2.seg", "anim/walk/abcdefg2/abcdefg2.seg", "anim/walk/Arm3/Arm3.seg",
          "anim/walk/hand/hand.fig", "anim/walk/hand/finger/finger.seg"})
        EXPECT_TRUE(Exists(file)) << file;
    EXPECT_EQ(ReadWholeFile(dir.path / "anim" / "walk" / "walk.pre"), "preview");
    for (const char* file : {"anim/walk/material/list.mat", "anim/walk/maps/skin.tga",
                             "anim/walk/material/paint.mat", "anim/walk/body/body.col"})
        EXPECT_TRUE(Exists(file)) << file;
    EXPECT_TRUE(
        body->projectionMaps->image->fileName.Equals(dir.Stored("anim\\walk\\maps\\skin.tga")));
    EXPECT_TRUE(
        body->colorGroups->materialFile.Equals(dir.Stored("anim\\walk\\material\\paint.mat")));
    // A copy that gives no material leaves the layer on the one it had.
    EXPECT_EQ(body->layers->material, list);
    EXPECT_EQ(body->dirty & kDirtyColors, 0u);
    EXPECT_EQ(man->changeBits & (kFigureFileChanged | kFigureAttributesChanged), 0);
    EXPECT_EQ(body->dirty & kDirtyModel, 0u);
    // The figure file names its sub-figure where it went.
    EXPECT_NE(ReadWholeFile(dir.path / "anim" / "walk" / "walk.fig").find("hand\\hand.fig\n"),
              std::string::npos);
}

TEST_F(FigureCommandsTest, SaveAsOfAFigureInANeverSavedSceneGoesBesideItsFolder) {
    GetChoreography()->FileName = String("");
    OwnedFigure man(dir.Stored("figs\\old\\man.fig"));
    AddModel(man, "figs\\old\\body.seg", nullptr);
    user.stringAnswers = {std::string("walk")};
    ASSERT_TRUE(SaveFigureAs(man.get()));
    EXPECT_TRUE(Exists("figs/walk/walk.fig"));
    EXPECT_TRUE(Exists("figs/walk/body/body.seg"));
}

TEST_F(FigureCommandsTest, SaveAsStopsWhenTheUserCancelsOrKeepsAnExistingFile) {
    GetChoreography()->FileName = dir.Stored("scene.cho");
    OwnedFigure man(dir.Stored("man.fig"));
    AddModel(man, "body.seg", nullptr);
    EXPECT_FALSE(SaveFigureAs(man.get()));

    WriteWholeFile(dir.path / "walk" / "walk.fig", "kept");
    user.stringAnswers = {std::string("walk")};
    user.messageAnswers = {kAnswerCancel};
    EXPECT_FALSE(SaveFigureAs(man.get()));
    EXPECT_EQ(user.messages.back().text, 27);
    EXPECT_EQ(ReadWholeFile(dir.path / "walk" / "walk.fig"), "kept");
    EXPECT_TRUE(man->fileName.Equals(dir.Stored("man.fig")));

    // A typed name with an extension keeps it.
    user.stringAnswers = {std::string("run.v2")};
    ASSERT_TRUE(SaveFigureAs(man.get()));
    EXPECT_TRUE(Exists("run.v2/run.v2"));
}

TEST_F(FigureCommandsTest, RevertReadsTheFileIntoANewTreeOrKeepsTheOldOne) {
    WindowLog windows;
    const String file = dir.Stored("man.fig");
    WriteWholeFile(dir.path / "man.fig",
                   kHeader4 + Record("body.seg", 0, 1) + Record("arm.seg", 0, 0));
    OwnedFigure man(file);
    ASSERT_TRUE(LoadFigureFile(file, &man->root));
    ASSERT_TRUE(FinishFigureLoad(man.get()));
    Segment* old = man->root;

    // Nothing to abandon: nothing asked.
    EXPECT_FALSE(RevertFigure(man.get()));
    EXPECT_TRUE(user.composedMessages.empty());

    man.Add("leg.seg", man->root);
    man->changeBits = kFigureFileChanged;
    user.messageAnswers = {kAnswerNo};
    EXPECT_FALSE(RevertFigure(man.get()));
    EXPECT_EQ(user.composedMessages.back().text, "Character: [man] has Changed.\nAbandon Changes?");
    EXPECT_EQ(user.composedMessages.back().type, kBoxYesNo);

    // A file that cannot be read keeps the figure as it was.
    WriteWholeFile(dir.path / "man.fig", kHeader4 + Record("body.seg", 0, 1));
    EXPECT_FALSE(RevertFigure(man.get()));
    EXPECT_EQ(user.messages.back().text, 133);
    EXPECT_EQ(man->root, old);
    EXPECT_EQ(Shape(man->root), "body.seg\n arm.seg\n leg.seg\n");
    EXPECT_TRUE(windows.calls.empty());

    WriteWholeFile(dir.path / "man.fig",
                   kHeader4 + Record("body.seg", 0, 1) + Record("arm.seg", 0, 0));
    man.Select(man->root->firstChild);
    ASSERT_TRUE(RevertFigure(man.get()));
    EXPECT_EQ(Shape(man->root), "body.seg\n arm.seg\n");
    EXPECT_EQ(man.Selected(), man->root);
    EXPECT_EQ(man->root->firstChild->figure, man.get());
    EXPECT_EQ(windows.calls.front(), "close body.seg");
    // The change bits stay: the figure still differs from what other files hold of it.
    EXPECT_EQ(man->changeBits & kFigureFileChanged, kFigureFileChanged);
}

TEST_F(FigureCommandsTest, TheSavePromptSavesForgetsOrCancels) {
    OwnedFigure man(dir.Stored("man.fig"));
    AddModel(man, "body.seg", nullptr);
    EXPECT_TRUE(ConfirmSaveFigure(man.get()));
    EXPECT_TRUE(user.composedMessages.empty());

    const struct {
        std::int16_t answer;
        bool goOn;
        bool written;
        std::uint8_t bitsAfter;
    } cases[] = {
        {kAnswerCancel, false, false, kFigureFileChanged | kFigureRepose},
        {kAnswerNo, true, false, kFigureRepose},
        {kAnswerYes, true, true, kFigureRepose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        man->changeBits = kFigureFileChanged | kFigureRepose;
        user.messageAnswers = {c.answer};
        EXPECT_EQ(ConfirmSaveFigure(man.get()), c.goOn);
        EXPECT_EQ(user.composedMessages.back().text,
                  "Figure: [man] Has Changed.\n\nDo You Want To Save Changes?");
        EXPECT_EQ(user.composedMessages.back().type, kBoxYesNoCancel);
        EXPECT_EQ(man->changeBits, c.bitsAfter);
        EXPECT_EQ(Exists("man.fig"), c.written);
    }
}

} // namespace
