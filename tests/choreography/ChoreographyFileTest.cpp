// Choreography files: a full scene written, read and written again; the old versions as they
// were written; damaged files; the window block's plumbing and the snapshot records.

#include "choreography/ChoreographyFile.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/Dynamics.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "render/RenderSettings.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A figure file of one segment, or of a root whose children name the sub-figures' files.
std::string FigureText(const std::string& root, const std::vector<std::string>& children = {}) {
    // Writes one segment record. Its last line holds two flags, sibling then child, and these let
    // a flat run of records describe a tree.
    const auto segment = [](const std::string& name, bool sibling, bool child) {
        return name + "\n3\n0 0 0\n1 1 1\n0 0 0\n0 0 0\n0 360 0 180 0 0\n" + (sibling ? "1" : "0") +
               " " + (child ? "1" : "0") + "\n";
    };
    // The root has no sibling, and its child flag is set when at least one child is given.
    std::string text = "FIGU 4 0 1 0 0 0\n0\n" + segment(root, false, !children.empty());
    // Every child but the last announces a sibling. For b.fig and c.fig the flags are "0 1" on the
    // root, "1 0" on b.fig and "0 0" on c.fig.
    for (std::size_t i = 0; i < children.size(); ++i)
        text += segment(children[i], i + 1 < children.size(), false);
    return text;
}

// Appends to the scene's path list, so the order of calls is the order of the paths in the list,
// which the tests walk by position. The returned pointer is for tying sets and pins to the path.
Path* AddPath(const char* name, std::initializer_list<Vector3> points, bool closed = false) {
    auto* path = new Path;
    path->name = String(name);
    test::MakePath(*path, points, closed);
    AppendList(&GetChoreography()->Paths, path);
    return path;
}

// The path is stored as a plain pointer, may be null, and may be shared by several sets.
ChannelSet* SceneSet(const char* name, std::uint8_t count, std::uint8_t kind, const float* defaults,
                     Path* path) {
    ChannelSet* set = CreateChannelSet(name, count, kind, defaults);
    set->path = path;
    return set;
}

// The part that plays runs from 1 to the full length. Wait and hold get different values, 2 and 1,
// so that swapping them in the file would be noticed.
ActionEntry* Entry(const char* file, std::int16_t length, std::uint16_t flags = 0) {
    auto* entry = new ActionEntry;
    entry->actionFile = String(file);
    entry->length = length;
    entry->start = 1;
    entry->end = length;
    entry->wait = 2;
    entry->hold = 1;
    entry->flags = flags;
    return entry;
}

// A window kind of its own for the window block: it keeps each block's lines and writes
// them back.
class FakeWindows final : public ChoreographyWindows {
public:
    // Kind 3 is the one kind this fake claims; a block of another kind has no window to go to.
    bool HasWindowKind(std::int16_t kind) override { return kind == 3; }
    // Reads exactly kWindowBlockLines lines, so the stream is left at whatever follows the block.
    // A block that ends early is not stored and fails the read.
    bool RestoreWindow(std::int16_t, std::FILE* file) override {
        std::vector<std::string> lines;
        char line[kTextLineSize];
        for (int i = 0; i < kWindowBlockLines; ++i) {
            if (ReadTextLine(line, kTextLineSize, file) == nullptr)
                return false;
            lines.emplace_back(line);
        }
        blocks.push_back(lines);
        return true;
    }
    // The two counters let a test check that a load calls these hooks once, not once per block.
    void EndRestore() override { ++ends; }
    void ShowActivePanels() override { ++panels; }
    // Has to agree with the number of blocks WriteOpenWindows puts out, since a reader needs the
    // count to know where the blocks stop.
    int OpenWindowCount() override { return static_cast<int>(blocks.size()); }
    void WriteOpenWindows(std::FILE* file) override {
        for (const auto& block : blocks) {
            // The kind line is written here because the stored blocks lack it: RestoreWindow
            // receives the kind as an argument and reads from the line after it.
            std::fputs("3\n", file);
            for (const std::string& line : block)
                std::fprintf(file, "%s\n", line.c_str());
        }
    }

    std::vector<std::vector<std::string>> blocks;
    int ends = 0;
    int panels = 0;
};

// Runs each test in a scratch directory with small figure files. The scene, the render size and
// the base directory are globals, so the destructor puts them back. BuildScene fills the global
// scene, Save writes it and returns the bytes, and Load clears it before reading, so a test
// compares what the file carried.
class ChoreographyFileTest : public ::testing::Test {
protected:
    ChoreographyFileTest() {
        // a.fig names b.fig and c.fig as its child segments, which is what gives the sub-figures
        // of the scene a place to attach.
        test::WriteWholeFile(dir.path / "a.fig", FigureText("a.seg", {"b.fig", "c.fig"}));
        test::WriteWholeFile(dir.path / "b.fig", FigureText("b.seg"));
        test::WriteWholeFile(dir.path / "c.fig", FigureText("c.seg"));
        test::WriteWholeFile(dir.path / "d.fig", FigureText("d.seg"));
        SetBaseDirectory(dir.Stored());
    }
    ~ChoreographyFileTest() override {
        // The scene is cleared before the globals are set up again, so that its objects are let go
        // while the globals still point to them.
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        RenderWidth = savedWidth;
        RenderHeight = savedHeight;
        SetBaseDirectory(String());
    }

    String Stored(const char* name) const { return dir.Stored(name); }

    // A figure given no top becomes its own top. The new figure is not linked anywhere; the caller
    // sets nextFigure or firstSubFigure.
    Figure* NewFigure(const char* file, Figure* top) {
        auto* figure = new Figure;
        figure->fileName = Stored(file);
        figure->topFigure = top != nullptr ? top : figure;
        figure->channels =
            CreateChannelSetFromString(figure->fileName.FileNamePart(), kFigureChannelCount,
                                       kChannelKindFigure, FigureDefaults);
        figure->trackingMode = 1;
        figure->displayMode = kDisplayCurved;
        return figure;
    }

    // Paths, a camera on a path, two lights on one path (one aiming at a target), the tree
    // A (B, C), D with two-row scripts and a tween, dynamics, fixed points and ten snapshots.
    void BuildScene() {
        ChoreographyRecord* scene = GetChoreography();
        scene->Length = 48;
        scene->RenderStart = 2;
        scene->RenderEnd = 40;
        scene->RenderStep = 2;
        scene->OutputName = String("Anim:robot.avi");
        // The order of these three paths matters: later checks find them as the first, second and
        // third in the scene's list.
        Path* cameraPath = AddPath("camera path", {{0, 100, 500}, {200, 100, 400}, {300, 50, 0}});
        Path* lightPath =
            AddPath("lights", {{-100, 200, 0}, {0, 250, -50}, {100, 200, 0}, {0, 150, 50}}, true);
        Path* walkPath = AddPath("walk", {{0, 0, 0}, {0, 0, -300}});
        scene->Camera =
            SceneSet("CAMERA", kCameraChannelCount, kChannelKindCamera, CameraDefaults, cameraPath);
        // A second key away from frame 1 makes the channel differ from its default, so a reader
        // that only rebuilt defaults would be caught.
        SetChannelKey(scene->Camera, 1, 10.0f, 55.0f);
        scene->CameraTarget =
            SceneSet("TARGET", kTargetChannelCount, kChannelKindTarget, TargetDefaults, nullptr);
        // Both lights follow the same path. A pin on it can therefore not be assigned to a light
        // by its path alone.
        for (const char* name : {"key", "fill"}) {
            auto* light = new LightRecord;
            light->channels =
                SceneSet(name, kLightChannelCount, kChannelKindLight, LightDefaults, lightPath);
            AppendList(&scene->Lights, light);
        }
        LightRecord* key = scene->Lights;
        LightRecord* fill = key->next;
        // Just the second light has a target, so the file has to show a light with one and a light
        // without one.
        fill->targetChannels = SceneSet("fill Target", kTargetChannelCount, kChannelKindTarget,
                                        TargetDefaults, walkPath);
        SetChannelKey(fill->channels, 7, 1.0f, 3.0f);

        Figure* a = NewFigure("a.fig", nullptr);
        a->channels->path = walkPath;
        // The figure's target set hangs on its own set through chained, and follows another path
        // than the figure does.
        a->channels->chained = SceneSet("CHARACTER TARGET", kTargetChannelCount, kChannelKindTarget,
                                        TargetDefaults, cameraPath);
        // The first row is walk, tween, run, linked through next. The second row starts at wave
        // and hangs on the first entry of the first row through nextRow.
        ActionEntry* walk = Entry("walk.act", 20, kActionOverlap | kActionUseStride);
        walk->next = Entry(kTweenName, 1, kActionTween);
        walk->next->next = Entry("run.act", 12);
        walk->nextRow = Entry("wave.act", 8);
        a->actionScript = walk;
        a->dynamics = new DynamicsRecord;
        SetMass(*a->dynamics, 2.5f);
        // 0.33 has no exact binary form, so it tests whether the text keeps enough digits; the
        // mass of 2.5 is exact and can be compared with plain equality.
        a->dynamics->bounce = 0.33f;
        a->dynamics->ranges = new DynamicsRange;
        a->dynamics->ranges->first = 1;
        a->dynamics->ranges->last = 20;
        a->dynamics->ranges->next = new DynamicsRange;
        a->dynamics->ranges->next->first = 25;
        // The second range starts at frame 25 and has no last frame, which the marker
        // kOpenRangeEnd stands for.
        a->dynamics->ranges->next->last = kOpenRangeEnd;
        // This set has no table of defaults, so all seven channels get keys of their own below.
        // Channel 4, for example, holds 6.0 at frame 1 and -1.0 at frame 26.
        a->dynamics->rigidSet = CreateChannelSet("Rigid Channel", 7, kChannelKindRigid, nullptr);
        for (int i = 0; i < 7; ++i) {
            SetChannelKey(a->dynamics->rigidSet, i, 1.0f, 1.5f * i);
            SetChannelKey(a->dynamics->rigidSet, i, 26.0f, -0.25f * i);
        }

        Figure* b = NewFigure("b.fig", a);
        // Two mode flags together check that the byte is kept whole and not reduced to one mode.
        b->displayMode = kDisplayHidden | kDisplayBound;
        Figure* c = NewFigure("c.fig", a);
        // Sub-figures are siblings through nextFigure and hang on their parent through
        // firstSubFigure. The top-level figures a, d and e use the same nextFigure link.
        b->nextFigure = c;
        a->firstSubFigure = b;
        Figure* d = NewFigure("d.fig", nullptr);
        d->trackingMode = 3;
        d->channels->path = walkPath;
        d->actionScript = Entry("walk.act", 20);
        // Here the second row consists of a tween alone, unlike the tween between two actions in
        // the first figure.
        d->actionScript->nextRow = Entry(kTweenName, 1, kActionTween);
        a->nextFigure = d;
        // The fixture writes no e.fig, so this figure names a file that is absent when the scene
        // is read back. The load has to succeed all the same.
        Figure* e = NewFigure("e.fig", nullptr);
        e->dynamics = new DynamicsRecord;
        SetMass(*e->dynamics, 0.0f);
        d->nextFigure = e;
        scene->Figures = a;

        // Pins hold pointers to control points, so the paths must exist first. Point numbers count
        // from 0: this one is the second point of the camera path, pinned at frame 12.
        AddFixedPoint(&CameraFixedPoints, test::PathPoint(*cameraPath, 1), 12.0f);
        AddFixedPoint(&CameraFixedPoints, test::PathPoint(*cameraPath, 2), 30.0f);
        // Index 3 is the last of the four points on the closed light path, the highest a pin can
        // have there.
        AddFixedPoint(&fill->fixedPoints, test::PathPoint(*lightPath, 3), 20.0f);
        AddFixedPoint(&fill->targetFixedPoints, test::PathPoint(*walkPath, 1), 25.0f);
        AddFixedPoint(&d->fixedPoints, test::PathPoint(*walkPath, 1), 44.0f);
        // The top figure has a pin on its own path and, in the next line, one on its target's
        // path, so the two lists have to be kept apart.
        AddFixedPoint(&a->fixedPoints, test::PathPoint(*walkPath, 0), 3.0f);
        AddFixedPoint(&a->targetFixedPoints, test::PathPoint(*cameraPath, 2), 7.0f);

        for (int i = 0; i < 10; ++i) {
            // Ten snapshots make the count two digits long.
            Snapshot* s =
                AppendSnapshot(&SnapshotList, String(("shot " + std::to_string(i)).c_str()));
            WindowStateRecord* r = AppendWindowRecord(s);
            r->kind = 3;
            // View numbers run from 0 to 8 and start over, so the tenth snapshot has view 0 again.
            r->viewNumber = static_cast<std::int16_t>(i % 9);
            // A quarter plus a whole number is exact in binary, from 0.25 up to 9.25, so rounding
            // cannot disturb the comparison of bytes.
            r->zoom = 0.25f + i;
            r->placement.showCommand = 1;
            r->placement.normalRight = 400 + i;
            // The last of the nine saved zooms is set, so a reader that stops one value early
            // loses something visible.
            r->savedZooms[8] = 2.5f;
            r->birdsEyeAngles = {30, 0, 15};
            // The second record refers to a figure by file name and index, where the first needs
            // neither.
            WindowStateRecord* character = AppendWindowRecord(s);
            character->kind = 4;
            character->figureFile = String("a.fig");
            character->figureIndex = 0;
        }
        rotoscopes[0].fileName = Stored("front.tga");
        rotoscopes[0].offsetX = -4;
        rotoscopes[0].scale = 1.5f;
        rotoscopes[0].playMode = 2;
        // Index 6 is the record that Load also passes separately to the reader as the camera's
        // template.
        rotoscopes[6].fileName = Stored("cam.tga");
    }

    // Saves under the stored name and reads the same file back through its host path. With no
    // windows given, the settings carry a null pointer. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    std::string Save(const char* name, ChoreographyWindows* windows = nullptr) {
        ChoreographySettings settings;
        settings.rotoscopes = rotoscopes;
        settings.displayFlags = displayFlags;
        settings.windows = windows;
        const String file = Stored(name);
        EXPECT_TRUE(SaveChoreographyFile(file, *GetChoreography(), settings));
        return test::ReadWholeFile(dir.path / name);
    }

    bool Load(const char* name, ChoreographyWindows* windows = nullptr) {
        // The scene and the rotoscopes are emptied first, so whatever a test finds afterwards came
        // out of the file. The display flags are not reset; a load is expected to overwrite them.
        ClearSceneRecord();
        for (TemplateSettings& r : rotoscopes)
            r = TemplateSettings();
        return LoadChoreographyFile(Stored(name), *GetChoreography(), rotoscopes, &rotoscopes[6],
                                    windows, &displayFlags, kReadSettings | kReadScene);
    }

    // Reads a stored sample from the fixtures directory. Unlike Load it leaves the rotoscopes as
    // they are, so a value from an earlier load in the same test can remain if the file has none.
    bool LoadFixture(const char* name, ChoreographyWindows* windows = nullptr) {
        ClearSceneRecord();
        const String file = StoredNameFromHostPath(
            (fs::path(ZENTOR_TEST_FIXTURES) / "choreography" / name).string());
        return LoadChoreographyFile(file, *GetChoreography(), rotoscopes, &rotoscopes[6], windows,
                                    &displayFlags, kReadSettings | kReadScene);
    }

    // These members are initialised before the constructor's body runs, so they hold the render
    // size from before the test.
    const std::int16_t savedWidth = RenderWidth;
    const std::int16_t savedHeight = RenderHeight;
    test::ScratchDirectory dir;
    test::ScriptedUser user;
    TemplateSettings rotoscopes[kRotoscopeRecords];
    // Starts with bits that are not to be saved, so a test can see them disappear on the way
    // through the file.
    std::uint32_t displayFlags = 0x0AA0 | kUnsavedDisplayFlags;
};

// Turns a point into its position on the path, counted from 0, or -1 if it is not there. The
// comparison comes before the ClosesSpline check, so the closing point can be found too, and the
// walk stops after it.
long IndexAlong(const Path* path, const ControlPoint* point) {
    long index = 0;
    for (const ControlPoint* p = path->firstKey; p != nullptr; p = p->next, ++index) {
        if (p == point)
            return index;
        if (p->ClosesSpline())
            break;
    }
    return -1;
}

TEST_F(ChoreographyFileTest, AWholeSceneReadsBackToTheSameBytes) {
    BuildScene();
    FakeWindows windows;
    // One window block of twelve lines, without its kind line: three lines of settings and nine
    // zooms.
    windows.blocks.push_back({"0 1 0 0 -1 -1 0 0 400 300", "1 4 0.25 0 0 0 1 0",
                              "90 0 0 0 1000 -1000 30 0 30", "0.25", "0.25", "0.25", "0.25", "0.25",
                              "0.25", "0.25", "0.25", "0.25"});
    // Taken before the load, because Load throws away the scene these bytes were made from.
    const std::string first = Save("scene.cho", &windows);

    FakeWindows reopened;
    ASSERT_TRUE(Load("scene.cho", &reopened));
    EXPECT_EQ(reopened.blocks, windows.blocks);
    EXPECT_EQ(reopened.ends, 1);
    EXPECT_EQ(reopened.panels, 1);
    EXPECT_EQ(SnapshotCount(SnapshotList), 10);
    // 0x0AA0 is what remains of the starting value once the unsaved bits are gone.
    EXPECT_EQ(displayFlags, 0x0AA0u);
    // The marker for a restore in progress has to be back at zero, or later code would act as if
    // windows were still being opened.
    EXPECT_EQ(RestoringWindows, 0);
    const std::string second = Save("again.cho", &reopened);
    // Equal bytes show that nothing written was lost in reading. A field that was never written
    // would pass unnoticed, which is why single fields are checked below.
    EXPECT_EQ(second, first);

    // The pins sit on the points they were made on.
    ChoreographyRecord* scene = GetChoreography();
    // The list order is the one BuildScene made: camera path, lights, walk.
    const Path* cameraPath = scene->Paths;
    const Path* lightPath = cameraPath->next;
    const Path* walkPath = lightPath->next;
    ASSERT_NE(CameraFixedPoints, nullptr);
    EXPECT_EQ(IndexAlong(cameraPath, CameraFixedPoints->point), 1);
    EXPECT_EQ(CameraFixedPoints->frame, 12.0f);
    ASSERT_NE(CameraFixedPoints->next, nullptr);
    EXPECT_EQ(IndexAlong(cameraPath, CameraFixedPoints->next->point), 2);
    // Two lights share one path: the second keeps its own pins.
    const LightRecord* key = scene->Lights;
    const LightRecord* fill = key->next;
    // The first light shares the path but had no pins, so it must not pick up those of the second.
    EXPECT_EQ(key->fixedPoints, nullptr);
    ASSERT_NE(fill->fixedPoints, nullptr);
    EXPECT_EQ(IndexAlong(lightPath, fill->fixedPoints->point), 3);
    ASSERT_NE(fill->targetFixedPoints, nullptr);
    EXPECT_EQ(IndexAlong(walkPath, fill->targetFixedPoints->point), 1);
    EXPECT_EQ(scene->Camera->path, cameraPath);
    EXPECT_EQ(fill->targetChannels->path, walkPath);

    // The whole tree is back, every figure loaded, the sub-figures on their segments.
    Figure* a = scene->Figures;
    ASSERT_NE(a, nullptr);
    Figure* b = a->firstSubFigure;
    ASSERT_NE(b, nullptr);
    Figure* c = b->nextFigure;
    ASSERT_NE(c, nullptr);
    Figure* d = a->nextFigure;
    ASSERT_NE(d, nullptr);
    // The fifth figure is left out because its file does not exist, so no root can be expected for
    // it.
    for (Figure* f : {a, b, c, d})
        EXPECT_NE(f->root, nullptr) << test::Show(f->fileName);
    EXPECT_EQ(b->topFigure, a);
    EXPECT_EQ(c->topFigure, a);
    ASSERT_NE(a->root->firstChild, nullptr);
    // The first child segment of a.fig carries figure b and its sibling carries c, in the order in
    // which the file names them.
    EXPECT_EQ(a->root->firstChild->subFigureRoot, b->root);
    EXPECT_EQ(a->root->firstChild->nextSibling->subFigureRoot, c->root);
    EXPECT_EQ(b->displayMode, kDisplayHidden | kDisplayBound);
    EXPECT_EQ(d->trackingMode, 3);
    ASSERT_NE(d->fixedPoints, nullptr);
    EXPECT_EQ(IndexAlong(walkPath, d->fixedPoints->point), 1);
    ASSERT_NE(a->targetFixedPoints, nullptr);
    EXPECT_EQ(IndexAlong(cameraPath, a->targetFixedPoints->point), 2);
    const ActionEntry* tween = a->actionScript->next;
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(tween->IsTween());
    EXPECT_STREQ(tween->actionFile.CStr(), kTweenName);
    ASSERT_NE(a->actionScript->nextRow, nullptr);
    EXPECT_EQ(a->actionScript->nextRow->length, 8);
    ASSERT_NE(a->dynamics, nullptr);
    EXPECT_FLOAT_EQ(a->dynamics->bounce, 0.33f);
    EXPECT_EQ(a->dynamics->mass, 2.5f);
    EXPECT_EQ(rotoscopes[0].offsetX, -4);
    EXPECT_EQ(rotoscopes[0].playMode, 2);
    EXPECT_TRUE(rotoscopes[6].fileName.Equals(Stored("cam.tga")));
    // The camera's template name is held twice, in the rotoscope record and in the scene, and both
    // must match after a load.
    EXPECT_TRUE(scene->CameraTemplateName.Equals(Stored("cam.tga")));
    EXPECT_STREQ(scene->OutputName.CStr(), "Anim:robot.avi");
}

TEST_F(ChoreographyFileTest, AnEmptySceneWritesNoFigureAndTheThreeTrailingBlocks) {
    CreateDefaultSceneObjects();
    const std::string text = Save("empty.cho");
    // The figure count, then the fixed points (two lists, no lights, no figures), no window
    // and no snapshot.
    EXPECT_NE(text.find("\n0\n0\n0\n0\n0\n0\n0\n"), std::string::npos);
    // Seven zeros, each after a line break, and a final line break make 15 characters. Finding the
    // last match exactly that far from the end shows that nothing follows it.
    EXPECT_EQ(text.rfind("\n0\n0\n0\n0\n0\n0\n0\n"), text.size() - 15);
    ASSERT_TRUE(Load("empty.cho"));
    EXPECT_EQ(GetChoreography()->Figures, nullptr);
    EXPECT_EQ(Save("empty2.cho"), text);
}

TEST_F(ChoreographyFileTest, OldVersionsReadAsTheyWereWritten) {
    // An unusual size is set first: if reading the old file touched the size, these numbers would
    // change.
    RenderWidth = 512;
    RenderHeight = 384;
    // Version 2: no size line, a camera of nine channels grown to twelve, the combined mode
    // byte 36 (Curved, Bend-Along-Path) and the trailing list merged into the first row.
    ASSERT_TRUE(LoadFixture("v2.cho"));
    ChoreographyRecord* scene = GetChoreography();
    EXPECT_EQ(RenderWidth, 512);
    EXPECT_EQ(RenderHeight, 384);
    EXPECT_EQ(scene->Length, 30);
    EXPECT_EQ(scene->RenderStart, 1.0f);
    // The render range covers the whole scene, frames 1 to 30, matching the length of 30.
    EXPECT_EQ(scene->RenderEnd, 30.0f);
    ASSERT_NE(scene->Camera, nullptr);
    EXPECT_EQ(scene->Camera->channelCount, kCameraChannelCount);
    // The added channel has no keys, yet it yields 10 at frame 1, so the value comes from the
    // channel's default.
    EXPECT_EQ(scene->Camera->channels[11].firstKey, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(scene->Camera, 11, 1.0f), 10.0f);
    Figure* walker = scene->Figures;
    ASSERT_NE(walker, nullptr);
    // The old combined byte comes apart into two fields here, a display mode and a tracking mode
    // of 3.
    EXPECT_EQ(walker->displayMode, kDisplayCurved);
    EXPECT_EQ(walker->trackingMode, 3);
    ASSERT_NE(walker->actionScript, nullptr);
    ASSERT_NE(walker->actionScript->next, nullptr);
    // The merged row ends after two entries, so nothing of the trailing list is added twice.
    EXPECT_EQ(walker->actionScript->next->next, nullptr);
    EXPECT_STREQ(walker->actionScript->next->actionFile.FileNamePart().CStr(), "run.act");
    EXPECT_EQ(walker->actionScript->next->hold, 2);
    EXPECT_NE(walker->actionScript->next->flags & kActionOverlap, 0);

    // Version 5: the three values 2, 4, 3 hide the figure and bend it along its path; a
    // second row holds a tween.
    ASSERT_TRUE(LoadFixture("v5.cho"));
    Figure* a = scene->Figures;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->displayMode, kDisplayHidden);
    EXPECT_EQ(a->trackingMode, 3);
    // The figure's set points at the very path object in the scene's list, not at a copy.
    EXPECT_EQ(a->channels->path, scene->Paths);
    ASSERT_NE(a->actionScript, nullptr);
    ASSERT_NE(a->actionScript->nextRow, nullptr);
    EXPECT_TRUE(a->actionScript->nextRow->IsTween());
    ASSERT_NE(a->nextFigure, nullptr);
    EXPECT_EQ(a->nextFigure->displayMode, kDisplayBound);
    EXPECT_EQ(scene->RenderEnd, 40.0f);

    // Version 7: rotoscopes, and the camera's pin read against its path (no window given,
    // so nothing past the figures is read).
    ASSERT_TRUE(LoadFixture("v7.cho"));
    EXPECT_STREQ(rotoscopes[0].fileName.FileNamePart().CStr(), "front.tga");
    EXPECT_EQ(rotoscopes[0].offsetY, -2);
    EXPECT_EQ(rotoscopes[0].scale, 1.5f);
    EXPECT_EQ(rotoscopes[0].playMode, 2);
    EXPECT_EQ(CameraFixedPoints, nullptr);
    // The same file is read again, this time with a window object, and now the pin appears.
    FakeWindows windows;
    ASSERT_TRUE(LoadFixture("v7.cho", &windows));
    ASSERT_NE(CameraFixedPoints, nullptr);
    EXPECT_EQ(IndexAlong(scene->Paths, CameraFixedPoints->point), 2);
    // The snapshot record's zoom line holds ten values: nine are enough.
    ASSERT_EQ(SnapshotCount(SnapshotList), 1);
    const WindowStateRecord* record = SnapshotList->records;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 4);
    EXPECT_STREQ(record->figureFile.CStr(), "walker.fig");
    EXPECT_EQ(record->segmentFile.Length(), 0);
    EXPECT_EQ(record->placement.normalRight, 410);

    // Version 8: the output name and the display flags; a skeletal block is kept and
    // written back, though no window opens for it.
    ASSERT_TRUE(LoadFixture("v8.cho", &windows));
    EXPECT_STREQ(scene->OutputName.CStr(), "Anim:scene.avi");
    // 2720 is 0x0AA0 in decimal.
    EXPECT_EQ(displayFlags, 2720u);
    ASSERT_NE(KeptWindowBlocks, nullptr);
    EXPECT_EQ(KeptWindowBlocks->kind, 6);
    // No window object is passed to this save, so the block in the text can come only from the
    // kept list: a count of 1, the kind 6, then its lines as they were read.
    const std::string text = Save("kept.cho");
    EXPECT_NE(text.find("\n1\n6\n0 0 0 1 -1 -1 -1 -1 0 0 300 200\n1 0 1 0 0 0 1 0\n"),
              std::string::npos);
}

TEST_F(ChoreographyFileTest, ALightTargetIsReadWheneverItsLineSaysOne) {
    // The light's own set is absent (type 0), its target present: the lines after it stay
    // in step and the figure count is found.
    CreateDefaultSceneObjects();
    LightRecord* light = GetChoreography()->Lights;
    // Removing the light's own set and giving it a target produces the unusual case of a target
    // without a light set.
    FreeChannelSet(&light->channels, PoolFreeScene);
    light->targetChannels = CreateChannelSet("LIGHTTARGET", 1, kChannelKindTarget, TargetDefaults);
    const std::string text = Save("target.cho");
    ASSERT_TRUE(Load("target.cho"));
    ASSERT_NE(GetChoreography()->Lights, nullptr);
    EXPECT_EQ(GetChoreography()->Lights->channels, nullptr);
    ASSERT_NE(GetChoreography()->Lights->targetChannels, nullptr);
    EXPECT_EQ(Save("target2.cho"), text);
}

TEST_F(ChoreographyFileTest, ADamagedFileIsRefusedWithTroubleOpening) {
    BuildScene();
    // Every damaged text is cut or changed from this complete file, so each has one fault in
    // otherwise good data.
    const std::string whole = Save("whole.cho");
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases fail at different depths. The first cut ends at the first action name, inside a
    // figure. The short line swaps the scene length 48 for a letter, so a number cannot be read.
    // The last keeps half the text.
    const Case cases[] = {
        {"cut in the figures", whole.substr(0, whole.find("walk.act"))},
        {"cut in the header", "CHOR 9 0 1"},
        {"another tag", "CHAR" + whole.substr(4)},
        {"a short line", std::string(whole).replace(whole.find("\n48 "), 4, "\nx ")},
        {"no end", whole.substr(0, whole.size() / 2)},
    };
    for (const Case& c : cases) {
        test::WriteWholeFile(dir.path / "bad.cho", c.text);
        // Messages are cleared for each case, so the one checked below belongs to this load and
        // not to the case before.
        user.messages.clear();
        FakeWindows windows;
        EXPECT_FALSE(Load("bad.cho", &windows)) << c.what;
        // Stops here if there is no message, since taking the last element of an empty list is
        // undefined.
        ASSERT_FALSE(user.messages.empty()) << c.what;
        EXPECT_EQ(user.messages.back().text, kTroubleOpeningChoreography) << c.what;
    }
    // A newer version says so, then that the file cannot be opened.
    test::WriteWholeFile(dir.path / "new.cho", "CHOR 10 0 1 0 0 0\n30\n");
    user.messages.clear();
    EXPECT_FALSE(Load("new.cho"));
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[0].text, kRequiresNewerSoftware);
    user.messages.clear();
    EXPECT_FALSE(Load("missing.cho"));
    // A file that is not there gives one message, without the one about newer software.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, kTroubleOpeningChoreography);
}

TEST_F(ChoreographyFileTest, AFixedPointPastItsPathIsDropped) {
    // Three points, so the valid positions are 0 to 2 although the path is closed; position 3 does
    // not wrap round to the first point.
    Path* path = AddPath("p", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, true);
    // A count of 3, then pairs of position and frame. Position 2 is kept, while 3 and -1 lie
    // outside the path. The read still succeeds, since a dropped pin is no damage to the file.
    char text[] = "3\n2 5\n3 6\n-1 7\n";
    // The length leaves out the terminating zero, so the reader sees text alone.
    std::FILE* file = fmemopen(text, sizeof text - 1, "r");
    FixedControlPoint* list = nullptr;
    ASSERT_TRUE(ReadFixedPointList(file, &list, path));
    std::fclose(file);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->point, test::PathPoint(*path, 2));
    EXPECT_EQ(list->next, nullptr);
    // The list is local to the test and belongs to no scene, so it is freed by hand.
    FreeFixedPoints(&list);
}

TEST(WindowStateRecordTest, RecordsWriteAndReadTheirEightLines) {
    // The values differ from field to field, so two fields written in the wrong order would change
    // the text.
    WindowStateRecord record;
    record.kind = 5;
    record.viewNumber = 6;
    record.figureIndex = 2;
    record.segmentIndex = 3;
    record.segmentFile = String("arm.seg");
    record.figureFile = String("man.fig");
    record.placement.flags = 2;
    record.placement.showCommand = 3;
    record.placement.normalLeft = -5;
    record.frame = 12.5f;
    record.zoom = 0.125f;
    record.savedZooms[0] = 4;
    record.angles = {10, 20, 30};
    record.birdsEyeAngles = {1, 2, 3};
    record.cameraPosition = {7, 8, 9};
    // Filled with zeros, so the written text is terminated.
    char text[2048] = {};
    std::FILE* out = fmemopen(text, sizeof text, "w");
    WriteWindowStateRecord(out, record);
    // Closing the stream flushes it; until then the buffer may lack part of the text.
    std::fclose(out);
    // An empty action name is written as (null). The bird's-eye angles go out in reverse, so {1,
    // 2, 3} ends the last line as 3 2 1, while the other angles and the position keep their order.
    EXPECT_STREQ(text, "arm.seg\nman.fig\n(null)\n5 6 2 3 0\n2 3 0 0 0 0 -5 0 0 0\n"
                       "12.5 0.125 0 0 0 0 0\n4 0 0 0 0 0 0 0 0 \n10 20 30 7 8 9 3 2 1\n");
    struct Case {
        const char* what;
        std::string text;
        bool reads;
    };
    const std::string good(text);
    // The zoom line ends in a space, and the first "0 \n" in the text finds it there; putting 5
    // after it makes a tenth zoom, which is accepted. One zoom or one angle too few is refused.
    // The last case loses ten characters, which leaves four numbers on the angle line.
    const Case cases[] = {
        {"as written", good, true},
        {"ten zooms", std::string(good).replace(good.find("0 \n"), 3, "0 5\n"), true},
        {"eight zooms",
         std::string(good).replace(good.find("4 0 0 0 0 0 0 0 0 "), 18, "4 0 0 0 0 0 0 0"), false},
        {"eight angles", std::string(good).replace(good.find(" 3 2 1"), 6, " 3 2"), false},
        {"cut", good.substr(0, good.size() - 10), false},
    };
    for (const Case& c : cases) {
        // The stream needs a buffer that can be written to, and the case's text is const.
        std::string copy = c.text;
        std::FILE* in = fmemopen(copy.data(), copy.size(), "r");
        WindowStateRecord back;
        EXPECT_EQ(ReadWindowStateRecord(in, &back), c.reads) << c.what;
        std::fclose(in);
        if (!c.reads)
            continue;
        EXPECT_STREQ(back.segmentFile.CStr(), "arm.seg");
        // The word (null) is read back as an empty name, not as a file of that name.
        EXPECT_EQ(back.actionFile.Length(), 0);
        EXPECT_EQ(back.placement.showCommand, 3u);
        // The placement line has ten numbers and the length is not among them, yet it must be set
        // after reading.
        EXPECT_EQ(back.placement.length, kWindowPlacementLength);
        EXPECT_EQ(back.placement.normalLeft, -5);
        // Reading undoes the reversed order: the last number on the line, 1, becomes x again.
        EXPECT_EQ(back.birdsEyeAngles.x, 1.0f);
        EXPECT_EQ(back.cameraPosition.z, 9.0f);
    }
}

TEST(WindowStateRecordTest, ABlockLineGivesItsIndexesThenThePlacement) {
    struct Case {
        const char* text;
        int count;
        bool reads;
    };
    // Ten placement numbers follow the indexes, so two indexes need 12 numbers and three need 13.
    // The third row has 11 and is refused, as are text without numbers and an empty line.
    const Case cases[] = {
        {"4 1 2 3 0 0 0 0 -5 6 70 80", 2, true},
        {"4 9 1 2 3 0 0 0 0 -5 6 70 80", 3, true},
        {"4 1 2 3 0 0 0 0 -5 6 70", 2, false},
        {"4", 2, false},
        {"x 1 2 3 0 0 0 0 -5 6 70 80", 2, false},
        {"", 3, false},
    };
    for (const Case& c : cases) {
        std::int16_t indexes[3] = {};
        WindowPlacementValues p;
        EXPECT_EQ(ScanIndexedPlacement(c.text, c.count, indexes, &p), c.reads) << c.text;
        if (!c.reads)
            continue;
        EXPECT_EQ(indexes[0], 4) << c.text;
        // With three indexes the second is 9; with two it is 1. Both rows must then give the same
        // placement, which shows that it starts right after the last index.
        EXPECT_EQ(indexes[1], c.count == 2 ? 1 : 9) << c.text;
        EXPECT_EQ(p.flags, 2u) << c.text;
        EXPECT_EQ(p.showCommand, 3u) << c.text;
        EXPECT_EQ(p.normalLeft, -5) << c.text;
        EXPECT_EQ(p.normalBottom, 80) << c.text;
    }
}

TEST(SnapshotListTest, SnapshotsAddRemoveAndCount) {
    Snapshot* list = nullptr;
    for (const char* name : {"a", "b", "c"})
        AppendSnapshot(&list, String(name));
    EXPECT_EQ(SnapshotCount(list), 3);
    // Positions count from 0, so 2 is the last of three; 3 and -1 both give null.
    EXPECT_STREQ(NthSnapshot(list, 2)->name.CStr(), "c");
    EXPECT_EQ(NthSnapshot(list, 3), nullptr);
    EXPECT_EQ(NthSnapshot(list, -1), nullptr);
    // Taking out the middle entry must join its neighbours, so c moves from position 2 to 1.
    RemoveSnapshot(&list, NthSnapshot(list, 1));
    EXPECT_STREQ(NthSnapshot(list, 1)->name.CStr(), "c");
    // A damaged second snapshot keeps the first.
    char text[] = "2\nfirst\n0\nsecond\n1\nseg\n";
    // The text promises two snapshots. The first has no records and is complete; the second
    // promises one record and breaks off after its first line.
    std::FILE* in = fmemopen(text, sizeof text - 1, "r");
    EXPECT_FALSE(ReadSnapshots(in, &list));
    std::fclose(in);
    // Reading appends to the list it is given: a and c from before, then the complete snapshot,
    // make three, although the read as a whole reports failure.
    EXPECT_EQ(SnapshotCount(list), 3);
    EXPECT_STREQ(NthSnapshot(list, 2)->name.CStr(), "first");
    // Frees every snapshot and sets the caller's pointer to null, so the list can be used again as
    // an empty one.
    FreeSnapshotList(&list);
    EXPECT_EQ(list, nullptr);
}

} // namespace
