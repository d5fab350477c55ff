// The sample figure of samples/walker is what the figure, attribute and model writers make of
// a tree built from the sample models: a pelvis and a chest of boxes, a ball of a head, and
// arms and legs of the arm model hung downwards. With ZENTOR_WRITE_SAMPLES set the test
// writes it there instead of comparing.

#include "base/HostPath.h"
#include "figure/FigureFile.h"
#include "figure/SegmentEdit.h"
#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "sculpt/DisplaySplines.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace test;
namespace fs = std::filesystem;

// One segment: its model made from a sample model turned by a quarter (limbs hang down),
// scaled and moved, and where its joint sits under its parent.
struct SamplePart {
    const char* name;
    const char* model;
    bool hangs;
    Vector3 scale;
    Vector3 offset;
    const char* parent;
    Vector3 joint;
};

constexpr SamplePart kParts[] = {
    {"pelvis", "box.seg", false, {0.5f, 0.25f, 0.3f}, {0, 0, 0}, nullptr, {0, 0, 0}},
    {"chest", "box.seg", false, {0.55f, 0.45f, 0.32f}, {0, 18, 0}, "pelvis", {0, 10, 0}},
    {"head", "ball.seg", false, {0.24f, 0.24f, 0.24f}, {0, 14, 0}, "chest", {0, 36, 0}},
    {"leftarm", "arm.seg", true, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, "chest", {26, 32, 0}},
    {"rightarm", "arm.seg", true, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, "chest", {-26, 32, 0}},
    {"leftleg", "arm.seg", true, {0.7f, 0.7f, 0.7f}, {0, 0, 0}, "pelvis", {11, -8, 0}},
    {"rightleg", "arm.seg", true, {0.7f, 0.7f, 0.7f}, {0, 0, 0}, "pelvis", {-11, -8, 0}},
};

// The sample model's splines, turned, scaled and moved, written as the part's model.
bool WritePartModel(const SamplePart& part, const fs::path& folder) {
    Segment source;
    source.fileName =
        StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / "models" / part.model).string());
    if (!LoadSegment(&source))
        return false;
    for (Spline* s = *source.baseSplines; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            Vector3 v = *p->position;
            if (part.hangs)
                v = Vector3{v.y, -v.x, v.z};
            *p->position = {v.x * part.scale.x + part.offset.x, v.y * part.scale.y + part.offset.y,
                            v.z * part.scale.z + part.offset.z};
        }
    }
    UpdateSplines(*source.baseSplines);
    const String name = StoredNameFromHostPath((folder / (std::string(part.name) + ".seg")).string());
    return WriteSegmentFile(&source, name, *source.baseSplines);
}

Segment* FindPart(Segment* first, const char* name) {
    return FindSegmentByName(String((std::string(name) + ".seg").c_str()), first);
}

TEST(SampleFigure, IsWhatTheWritersMakeOfTheSampleModels) {
    const fs::path samples = fs::path(ZENTOR_SAMPLES) / "walker";
    const bool writing = std::getenv("ZENTOR_WRITE_SAMPLES") != nullptr;
    ScratchDirectory scratch;
    const fs::path folder = writing ? samples : scratch.path / "walker";
    fs::create_directories(folder);

    OwnedFigure figure(StoredNameFromHostPath((folder / "walker.fig").string()));
    for (const SamplePart& part : kParts) {
        SCOPED_TRACE(part.name);
        ASSERT_TRUE(WritePartModel(part, folder));
        figure.Select(part.parent != nullptr ? FindPart(figure->root, part.parent) : nullptr);
        ASSERT_TRUE(AddSegment(
            figure.get(),
            StoredNameFromHostPath((folder / (std::string(part.name) + ".seg")).string())));
        Segment* segment = figure.Selected();
        segment->position = part.joint;
        segment->displayMode = kDisplayCurved;
        ASSERT_TRUE(ReadSegmentModelHeader(segment->fileName, &segment->boundsMin,
                                           &segment->boundsMax));
    }
    figure->changeBits |= kFigureFileChanged | kFigureAttributesChanged;
    ASSERT_TRUE(SaveFigure(figure.get()));

    if (!writing) {
        for (const char* file : {"walker.fig", "walker.att"})
            EXPECT_EQ(ReadWholeFile(folder / file), ReadWholeFile(samples / file)) << file;
        for (const SamplePart& part : kParts) {
            const std::string file = std::string(part.name) + ".seg";
            EXPECT_EQ(ReadWholeFile(folder / file), ReadWholeFile(samples / file)) << file;
        }
    }

    // What the character window opens: seven segments in tree order.
    Segment* root = nullptr;
    ASSERT_TRUE(LoadFigureFile(StoredNameFromHostPath((samples / "walker.fig").string()), &root));
    EXPECT_EQ(Shape(root), "pelvis.seg/3\n chest.seg/3\n  head.seg/3\n  leftarm.seg/3\n"
                           "  rightarm.seg/3\n leftleg.seg/3\n rightleg.seg/3\n");
    FreeSegmentTree(&root);
}

} // namespace
