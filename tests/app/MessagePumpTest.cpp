// The pump of long operations, on the program's own queue, and what start-up installs for
// them: the pump, so that Esc stops a patch search and an import, and the low-memory purge.

#include "app/ProgramMessagePump.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/app/WindowTestFixture.h"

#include "base/Memory.h"
#include "base/MessagePump.h"
#include "base/ViewState.h"
#include "geometry/DxfImport.h"
#include "geometry/PatchFinder.h"
#include "material/ImageCache.h"
#include "sculpt/SplineList.h"
#include "tests/geometry/PatchTestSupport.h"
#include "tests/render/TgaTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace win;

namespace {

// Posted rather than sent, so the key waits in the queue until a pump or a message loop takes it.
void PostEsc(HWND window) {
    PostMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Notes what reaches it.
class Noting : public Window {
public:
    void OnLButtonDown(WinMessage*) override { seen.push_back("click"); }
    void OnCommand(WinMessage*) override { seen.push_back("command"); }
    void OnKeyDown(std::uint16_t key) override { seen.push_back("key " + std::to_string(key)); }
    void OnPaint() override {
        seen.push_back("paint");
        if (paintSetsDrawingState) {
            // As a view's paint does: its own frame and view matrix.
            CurrentFrame = 1.0f;
            SetCurrentMatrix(IdentityMatrix);
            SetModelTransform(IdentityMatrix);
        }
    }

    // Entries stand in order of arrival, so comparing the whole vector checks the sequence as well
    // as the content.
    std::vector<std::string> seen;
    bool paintSetsDrawingState = false;
};

// Both windows are of the same kind; render counts as the render window only while a test has
// passed its handle to SetRenderWindow.
class MessagePumpTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        document = MakeWindowObject<Noting>(kKindToolsPanel);
        render = MakeWindowObject<Noting>(kKindToolsPanel);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(render, nullptr);
        // Creating a window can already deliver messages, so the notes start empty and hold only
        // what the test itself causes.
        document->seen.clear();
        render->seen.clear();
    }
    // The render window setting is global and must not keep a handle past the life of this
    // fixture's windows.
    void TearDown() override {
        SetRenderWindow(nullptr);
        WindowFixture::TearDown();
    }

    static void PostCommand(HWND window) { PostMessage(window, WM_COMMAND, 100, 0); }

    Noting* document = nullptr;
    Noting* render = nullptr;
};

// The queue holds click, Esc and command, in that order. The pump drops the click without
// delivering it, returns true at Esc and stops there, so the command is still waiting.
TEST_F(MessagePumpTest, EscEndsThePumpAndLeavesWhatWaitsBehindIt) {
    PostMessage(document->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostEsc(document->window);
    PostCommand(document->window);
    EXPECT_TRUE(PumpWaitingMessages());
    EXPECT_EQ(document->seen, std::vector<std::string>{}) << "the click is lost";
    MSG waiting{};
    // PM_NOREMOVE only looks at the message, leaving it for the second pump call below.
    ASSERT_TRUE(PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(waiting.message, WM_COMMAND);

    // The next call takes it, and drops it too.
    EXPECT_FALSE(PumpWaitingMessages());
    EXPECT_EQ(document->seen, std::vector<std::string>{});
    EXPECT_FALSE(PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagePumpTest, EveryWindowIsPaintedAndTheRenderWindowGetsItsMessages) {
    // Both rounds queue the same messages. Without a render window the command and key for render
    // are dropped like those for document; with one they are delivered in order.
    for (bool renderWindowOpen : {false, true}) {
        SCOPED_TRACE(renderWindowOpen);
        SetRenderWindow(renderWindowOpen ? render->window : nullptr);
        document->seen.clear();
        render->seen.clear();
        InvalidateRect(document->window, nullptr, TRUE);
        PostCommand(render->window);
        PostMessage(render->window, WM_KEYDOWN, VK_SPACE, 0);
        PostCommand(document->window);
        EXPECT_FALSE(PumpWaitingMessages());
        EXPECT_EQ(document->seen, std::vector<std::string>{"paint"});
        RECT invalid{};
        // Noting::OnPaint validates nothing itself, yet no update region may remain: Windows would
        // keep producing WM_PAINT for it and the pump could go on painting the same window.
        EXPECT_FALSE(GetUpdateRect(document->window, &invalid, FALSE));
        if (renderWindowOpen) {
            // VK_SPACE is 32, and OnKeyDown notes the number of the key.
            EXPECT_EQ(render->seen, (std::vector<std::string>{"command", "key 32"}));
        } else {
            EXPECT_EQ(render->seen, std::vector<std::string>{});
        }
    }
}

// A scene drawn at frame 12 pumps while it poses; another view painted then sets the frame and
// matrices of its own, and the scene went on drawing its figures with them (off its view).
TEST_F(MessagePumpTest, APaintInTheMiddleOfADrawingLeavesItsFrameAndMatrices) {
    // The view scales by a half and moves by 10, 20, 30; the model moves by 3, 4, 5. Neither
    // equals the identity that the paint sets, so a value that is not put back shows up in the
    // comparison.
    const Matrix4x3 view{{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 10, 20, 30}};
    const Matrix4x3 model{{1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5}};
    CurrentFrame = 12.0f;
    SetCurrentMatrix(view);
    SetModelTransform(model);
    // Copied before the pump runs. CurrentMatrix is expected to hold this combined matrix too,
    // while CurrentViewMatrix holds the view alone.
    const Matrix4x3 modelView = ModelViewMatrix;
    document->paintSetsDrawingState = true;
    InvalidateRect(document->window, nullptr, TRUE);
    EXPECT_FALSE(PumpWaitingMessages());
    ASSERT_EQ(document->seen, std::vector<std::string>{"paint"});
    EXPECT_EQ(CurrentFrame, 12.0f);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(CurrentViewMatrix.m[i], view.m[i]) << i;
        EXPECT_EQ(CurrentMatrix.m[i], modelView.m[i]) << i;
        EXPECT_EQ(ModelViewMatrix.m[i], modelView.m[i]) << i;
    }
    // Frame and matrices are globals, so later tests get neutral values back.
    CurrentFrame = 1.0f;
    SetCurrentMatrix(IdentityMatrix);
}

TEST_F(MessagePumpTest, AQuitIsLeftForTheMessageLoop) {
    PostQuitMessage(3);
    // A quit is not an Esc, so the result is false. WM_QUIT must still be in the queue with its
    // exit code 3 in wParam, or the program's main loop would not end.
    EXPECT_FALSE(PumpWaitingMessages());
    MSG quit{};
    ASSERT_TRUE(PeekMessage(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, WM_QUIT);
    EXPECT_EQ(quit.wParam, 3u);
}

// ---- installed at start-up ----------------------------------------------------------

class LongOperationTest : public ProgramFixture {
protected:
    // The reader and the image cache are global; LoadPixels must not serve later tests, nor may
    // images loaded through it stay cached.
    void TearDown() override {
        SetImageReader(kTgaReader, nullptr);
        FreeImageCache();
        ProgramFixture::TearDown();
    }
    test::ScratchDirectory scratch;
};

TEST_F(LongOperationTest, EscStopsAPatchSearchAndALongImport) {
    ASSERT_TRUE(Start());
    test::Model grid;
    test::BuildGrid(grid, 20, 1.0f);
    RecordChunk* patches = nullptr;
    std::uint16_t count = 0;
    // Esc is queued before the search starts, because the search runs on this same thread and the
    // test cannot post anything until it returns.
    PostEsc(FrameWindow());
    EXPECT_EQ(FindPatches(grid.list, nullptr, &patches, &count), FindPatchesResult::Aborted);
    ChunkArrayFree(patches);

    // A polyline far too long to read between two polls.
    std::ostringstream text;
    text << "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n70\n0\n";
    // Codes 10, 20 and 30 give x, y and z, so vertex 3 lies at (3, 1, 0): x grows by one and y
    // alternates between 0 and 1.
    for (int i = 0; i < 200000; ++i)
        text << "0\nVERTEX\n8\n0\n10\n" << i << "\n20\n" << i % 2 << "\n30\n0\n";
    text << "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
    test::WriteWholeFile(scratch.path / "long.dxf", text.str());
    Spline* list = nullptr;
    SetDxfDestination(&list);
    PostEsc(FrameWindow());
    // An import stopped by Esc returns 0. The list is freed afterwards in case some splines had
    // been stored by then.
    EXPECT_EQ(ImportDxf(scratch.Stored("long.dxf")), 0);
    FreeSplineList(&list);
    // Esc was the only thing waiting: nothing of the long import is left in the queue.
    MSG waiting{};
    EXPECT_FALSE(PeekMessage(&waiting, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
}

// Supplies a 4 by 4 image with one channel without reading a file. The row table and the four rows
// are separate pool blocks, and HasPixels must hold for the result.
bool LoadPixels(int, ImageRecord* image, std::uint16_t) {
    image->width = 4;
    image->height = 4;
    image->channelCount = 1;
    image->rows = static_cast<std::uint8_t**>(PoolAlloc(sizeof(std::uint8_t*) * 4));
    image->rowCount = 4;
    for (int y = 0; y < 4; ++y)
        image->rows[y] = static_cast<std::uint8_t*>(PoolAlloc(4));
    return true;
}

TEST_F(LongOperationTest, CompactingPurgesTheImagePixels) {
    ASSERT_TRUE(Start());
    SetImageReader(kTgaReader, LoadPixels);
    test::WriteWholeFile(scratch.path / "sky.tga", test::TgaHeaderBytes(4, 4, 24));
    ImageRecord* image = FindOrLoadImage(scratch.Stored("sky.tga"), 0, 0);
    ASSERT_TRUE(image != nullptr && image->HasPixels());
    constexpr UINT kCompacting = 0x0041;
    // Sent rather than posted, so the purge is over when the call returns. The image record itself
    // stays valid and loses only its pixels, which is why it can still be asked.
    SendMessage(ButtonBarWindow(), kCompacting, 0, 0);
    EXPECT_FALSE(image->HasPixels());
}

} // namespace
