// The scene commands without a window: items put on the selected path and taken off, lights
// and figures leaving the scene, stretching the scene in time, the camera path as text and
// merging another scene in.

#include "choreography/SceneCommands.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/HostPath.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/FigurePlacement.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

// Runs the scene commands against the one global choreography record and reads back what they
// leave in it and in the shared selection variables. The fixture builds the default camera, target
// and placeholder light before each test, then clears the record and the camera position
// afterwards, so no scene carries over. Its helpers link paths and figures straight into a record,
// which may also be a second, local one. Most commands take their path from SelectedPath, so a
// test sets that first, calls the command, and then follows the pointers.
class SceneCommandsTest : public ::testing::Test {
protected:
    SceneCommandsTest() { CreateDefaultSceneObjects(); }
    ~SceneCommandsTest() override {
        ClearSceneRecord();
        CameraPosition = ZeroVector;
    }

    ChoreographyRecord& Scene() { return *GetChoreography(); }

    static Path* AddPath(ChoreographyRecord& record, const char* name,
                         std::initializer_list<Vector3> points) {
        auto* path = new Path;
        path->name = String(name);
        // Walks the links themselves rather than the nodes, so an empty list and a filled one take
        // the same code, and paths stay in the order they were added.
        Path** tail = &record.Paths;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = path;
        test::MakePath(*path, points);
        return path;
    }

    static Figure* AddFigure(ChoreographyRecord& record, const char* file) {
        auto* figure = new Figure;
        figure->fileName = String(file);
        // A figure that stands alone is its own top figure.
        figure->topFigure = figure;
        AppendFigure(&record.Figures, figure);
        // The tests go through figure->channels as soon as this helper returns, so the channel
        // sets have to exist by then.
        EnsureFigureChannelSets(figure);
        return figure;
    }

    static int LightCount(const ChoreographyRecord& record) {
        int n = 0;
        for (const LightRecord* l = record.Lights; l != nullptr; l = l->next)
            ++n;
        return n;
    }
};

TEST_F(SceneCommandsTest, TheCameraAndItsTargetGoOnTheSelectedPathWithoutTheirOldPins) {
    Path* path = AddPath(Scene(), "track", {{0, 0, 0}, {100, 0, 0}});
    ASSERT_NE(AddFixedPoint(&CameraFixedPoints, path->firstKey, 4.0f), nullptr);
    // Nothing is selected yet, so the command has to refuse. The pin made above is there to show
    // that a later, successful attach drops it.
    EXPECT_FALSE(AttachCameraToPath(Scene()));
    SelectedPath = path;
    EXPECT_TRUE(AttachCameraToPath(Scene()));
    EXPECT_TRUE(AttachCameraTargetToPath(Scene()));
    EXPECT_EQ(Scene().Camera->path, path);
    EXPECT_EQ(Scene().CameraTarget->path, path);
    EXPECT_EQ(CameraFixedPoints, nullptr);
}

TEST_F(SceneCommandsTest, TheFirstPlacedLightTakesThePlaceholdersPlaceAndTheNextJoinsIt) {
    test::ScriptedUser user;
    Path* path = AddPath(Scene(), "lamp", {{0, 0, 0}});
    // The default scene already counts one light, the placeholder without a path. The count
    // therefore stays 1 after the first AddLight and reaches 2 only with the second.
    ASSERT_EQ(LightCount(Scene()), 1);
    ASSERT_EQ(SelectedLight, Scene().Lights);
    // The target needs a placed light first.
    SelectedPath = path;
    EXPECT_FALSE(AddLightTarget(Scene()));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 199);
    LightRecord* first = AddLight(Scene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LightCount(Scene()), 1);
    EXPECT_EQ(SelectedLight, first);
    EXPECT_EQ(first->channels->path, path);
    LightRecord* second = AddLight(Scene());
    EXPECT_EQ(LightCount(Scene()), 2);
    EXPECT_EQ(first->next, second);

    ASSERT_TRUE(AddLightTarget(Scene()));
    // The target lands on the second light although the test never selects it: adding a light also
    // selects it, and AddLightTarget works on the selected light.
    ASSERT_NE(second->targetChannels, nullptr);
    EXPECT_STREQ(second->targetChannels->name.CStr(), "LIGHT Target");
    EXPECT_EQ(second->targetChannels->path, path);
}

TEST_F(SceneCommandsTest, ARemovedTargetTakesItsPinsSoTheyMakeNoNewTarget) {
    Path* path = AddPath(Scene(), "aim", {{0, 0, 0}, {0, 0, 100}});
    SelectedPath = path;
    LightRecord* light = AddLight(Scene());
    ASSERT_TRUE(AddLightTarget(Scene()));
    ASSERT_NE(AddFixedPoint(&light->targetFixedPoints, path->firstKey, 3.0f), nullptr);
    Figure* figure = AddFigure(Scene(), "C:\\men\\runner.fig");
    SelectedFigure = figure;
    ASSERT_TRUE(AddFigureTarget(Scene()));
    ASSERT_NE(figure->channels->chained, nullptr);
    // The target's name comes from the figure's file name without folder and extension:
    // "C:\men\runner.fig" gives "runner Target".
    EXPECT_STREQ(figure->channels->chained->name.CStr(), "runner Target");
    EXPECT_EQ(figure->trackingMode, kTrackTarget);
    ASSERT_NE(AddFixedPoint(&figure->targetFixedPoints, path->firstKey, 3.0f), nullptr);

    RemoveLightTarget(light);
    RemoveFigureTarget(figure);
    // Applying the pins comes after both removals on purpose. A target pin still in either list
    // would be applied here and bring the target's channels back, which the two checks below would
    // catch.
    ASSERT_TRUE(ApplyFixedControlPoints());
    EXPECT_EQ(light->targetChannels, nullptr);
    EXPECT_EQ(figure->channels->chained, nullptr);
}

TEST_F(SceneCommandsTest, NoSelectionNamesALightOrFigureThatWent) {
    Path* path = AddPath(Scene(), "walk", {{0, 0, 0}, {50, 0, 0}});
    SelectedPath = path;
    EXPECT_TRUE(HasOnlyOneLight(Scene()));
    LightRecord* first = AddLight(Scene());
    LightRecord* second = AddLight(Scene());
    ASSERT_FALSE(HasOnlyOneLight(Scene()));
    SelectedLight = second;
    RemoveSelectedLight(Scene());
    EXPECT_EQ(Scene().Lights, first);
    // Removing the selected light moves the selection to the one that remains, so SelectedLight
    // does not point at the removed record.
    EXPECT_EQ(SelectedLight, first);
    EXPECT_TRUE(HasOnlyOneLight(Scene()));

    Figure* one = AddFigure(Scene(), "one.fig");
    Figure* two = AddFigure(Scene(), "two.fig");
    two->channels->path = path;
    SelectedFigure = one;
    ASSERT_TRUE(TakeFigureOutOfScene(Scene(), one));
    EXPECT_EQ(Scene().Figures, two);
    // The figure on the selected path is the selected one now.
    EXPECT_EQ(SelectedFigure, two);
    Figure stranger;
    // A figure that is not in the scene's list gives false, and the list stays as it was.
    EXPECT_FALSE(TakeFigureOutOfScene(Scene(), &stranger));
    EXPECT_EQ(Scene().Figures, two);
}

TEST_F(SceneCommandsTest, AStretchMovesKeysPinsAndScriptsTogether) {
    Path* path = AddPath(Scene(), "walk", {{0, 0, 0}, {0, 0, 100}});
    Figure* figure = AddFigure(Scene(), "runner.fig");
    figure->channels->path = path;
    Scene().Camera->path = path;
    ASSERT_TRUE(SetChannelKey(figure->channels, 0, 11.0f, 50.0f));
    ASSERT_TRUE(SetChannelKey(Scene().Camera, 1, 6.0f, 40.0f));
    ASSERT_NE(AddFixedPoint(&figure->fixedPoints, path->firstKey, 11.0f), nullptr);
    ASSERT_NE(AddFixedPoint(&CameraFixedPoints, path->firstKey, 6.0f), nullptr);
    auto* entry = new ActionEntry;
    entry->length = 10;
    entry->hold = 3;
    entry->flags = kActionOverlap;
    figure->actionScript = entry;

    // Frames count from 1, so a stretch by 2 maps frame f to 1 + (f - 1) x 2: 11 goes to 21, 6 to
    // 11, and 1 stays at 1. Keys and pins must use the same mapping, or they drift apart.
    StretchChoreography(Scene().Figures, Scene().Camera, Scene().Lights, Scene().CameraTarget, 2.0f);
    // For this entry, flagged kActionOverlap, the expected length is 21, one more than plain
    // doubling of 10, while the hold of 3 simply doubles to 6.
    EXPECT_EQ(entry->length, 21);
    EXPECT_EQ(entry->hold, 6);
    EXPECT_TRUE(HasChannelKeyAt(figure->channels, 0, 21));
    EXPECT_TRUE(HasChannelKeyAt(Scene().Camera, 1, 11));
    EXPECT_TRUE(HasChannelKeyAt(Scene().Camera, 1, 1));
    EXPECT_FLOAT_EQ(figure->fixedPoints->frame, 21.0f);
    EXPECT_FLOAT_EQ(CameraFixedPoints->frame, 11.0f);
    // The pins key "Ease" where the stretched keys are, not where they were.
    ASSERT_TRUE(ApplyFixedControlPoints());
    // Applying a pin writes a key at the pin's frame. Had the pin stayed at 11 while the key moved
    // to 21, a second key would turn up at 11.
    EXPECT_FALSE(HasChannelKeyAt(figure->channels, 0, 11));
}

TEST_F(SceneCommandsTest, TheStretchedLengthStaysAWholeFrameCountOfTheScene) {
    // The limits show in the last three rows: 30 x 0.001 is far below one frame and gives 1, 30000
    // x 2 would overflow 16 bits and stops at 32767, and 45 x 0.5 = 22.5 gives 22.
    const struct {
        std::int16_t length;
        float factor;
        std::int16_t stretched;
    } cases[] = {{30, 2.0f, 60}, {30, 1.5f, 45}, {30, 0.001f, 1}, {30000, 2.0f, 32767}, {45, 0.5f, 22}};
    for (const auto& c : cases)
        EXPECT_EQ(StretchedLength(c.length, c.factor), c.stretched) << c.length << " x " << c.factor;
}

TEST_F(SceneCommandsTest, TheCameraPathTextHasALineAFrameAndEndsOnAStepBelowAFrame) {
    test::ScratchDirectory folder;
    Path* path = AddPath(Scene(), "dolly", {{0, 0, 0}, {0, 0, 90}});
    Scene().Camera->path = path;
    Scene().Length = 10;
    Scene().RenderStart = 1.0f;
    Scene().RenderEnd = 10.0f;
    // The range runs from 1 to 10 with both ends included. Step 3 visits 1, 4, 7 and 10, so 4
    // lines. Step 0.25 gives the same 10 lines as step 1, because a step below a frame counts as a
    // whole frame.
    const struct {
        float step;
        int lines;
    } cases[] = {{1.0f, 10}, {0.25f, 10}, {3.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Scene().RenderStep = c.step;
        const std::filesystem::path file = folder.path / "camera.kup";
        // Every pass writes the same file, so an export has to replace the old text. Appending
        // would add the earlier lines to the count.
        ASSERT_TRUE(ExportPathText(Scene(), StoredNameFromHostPath(file.string())));
        const std::string text = test::ReadWholeFile(file);
        int lines = 0;
        for (char ch : text)
            lines += ch == '\n' ? 1 : 0;
        EXPECT_EQ(lines, c.lines);
        // A line is 39 characters: three numbers 12 wide, two spaces between them and the newline.
        // The first line is the path's start, the origin.
        EXPECT_EQ(text.substr(0, 39), "    0.000000     0.000000     0.000000\n");
    }
    // Without a path the text takes CameraPosition instead. The step of 100 leaves the range after
    // frame 1, so a single line is written.
    Scene().Camera->path = nullptr;
    CameraPosition = {1, 2, 3};
    Scene().RenderStep = 100.0f;
    const std::filesystem::path still = folder.path / "still.kup";
    ASSERT_TRUE(ExportPathText(Scene(), StoredNameFromHostPath(still.string())));
    EXPECT_EQ(test::ReadWholeFile(still), "    1.000000     2.000000     3.000000\n");
    // A folder cannot be written over: false, and nothing made.
    EXPECT_FALSE(ExportPathText(Scene(), StoredNameFromHostPath(folder.path.string())));
}

TEST_F(SceneCommandsTest, AMergedSceneBringsItsItemsAndRenamesItsClashingPaths) {
    // An imported light replaces the placeholder but joins a placed light, hence 1 and 2. With no
    // light to import, the scene keeps the one it has, placeholder or placed.
    const struct {
        bool placedLight;
        bool importedLights;
        int lights;
    } cases[] = {{false, true, 1}, {true, true, 2}, {false, false, 1}, {true, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placedLight << c.importedLights);
        // The fixture or the pass before has already filled the scene, so it is emptied before the
        // default objects are made again.
        ClearSceneRecord();
        CreateDefaultSceneObjects();
        Path* walk = AddPath(Scene(), "walk", {{0, 0, 0}});
        LightRecord* placed = nullptr;
        if (c.placedLight) {
            SelectedPath = walk;
            placed = AddLight(Scene());
        }
        Figure* own = AddFigure(Scene(), "own.fig");

        ChoreographyRecord other;
        other.Camera = CreateChannelSet("CAMERA", kCameraChannelCount, kChannelKindCamera,
                                        CameraDefaults);
        Path* clash = AddPath(other, "walk", {{5, 0, 0}});
        Path* fresh = AddPath(other, "run", {{9, 0, 0}});
        Figure* guest = AddFigure(other, "guest.fig");
        guest->channels->path = clash;
        LightRecord* lamp = nullptr;
        if (c.importedLights) {
            lamp = new LightRecord;
            lamp->channels = CreateChannelSet("lamp", kLightChannelCount, kChannelKindLight,
                                              LightDefaults);
            lamp->channels->path = fresh;
            other.Lights = lamp;
        }
        MergeImportedScene(Scene(), other);
        // The merge has to leave the other record without paths, camera or figures, since the
        // scene now holds those paths and figures and two records must not share them.
        EXPECT_EQ(other.Paths, nullptr);
        EXPECT_EQ(other.Camera, nullptr);
        EXPECT_EQ(other.Figures, nullptr);
        EXPECT_STREQ(clash->name.CStr(), "walk0");
        EXPECT_STREQ(fresh->name.CStr(), "run");
        // The guest refers to its path by pointer, not by name, so it still follows the right one
        // after "walk" became "walk0".
        EXPECT_EQ(guest->channels->path, clash);
        EXPECT_EQ(own->nextFigure, guest);
        // The selection is expected on the scene's own figure, not on the guest that joined behind
        // it.
        EXPECT_EQ(SelectedFigure, own);
        EXPECT_EQ(LightCount(Scene()), c.lights);
        EXPECT_EQ(SelectedLight, Scene().Lights);
        if (c.importedLights) {
            EXPECT_EQ(Scene().Lights, c.placedLight ? placed : lamp);
        }
        if (c.placedLight && c.importedLights) {
            EXPECT_EQ(placed->next, lamp);
        }
    }
}

} // namespace
