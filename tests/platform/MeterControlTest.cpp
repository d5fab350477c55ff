// The "meter" control: found by its class name, set by steps, drawn as the program's meters.

#include "WindowTest.h"

#include "platform/MeterBar.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

using namespace win;

namespace {

const COLORREF kFilled = RGB(128, 128, 255);
const COLORREF kEmpty = RGB(192, 192, 192);

class MeterControl : public WindowTest {};

TEST_F(MeterControl, ShowsTheStepsDoneAsAFilledShare) {
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(ProgramInstance(), kMeterClass, &info));
    HWND parent = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 100);
    HWND meter = CreateWindow(kMeterClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, parent,
                              reinterpret_cast<HMENU>(std::uintptr_t{302}), ProgramInstance(),
                              nullptr);
    ASSERT_NE(meter, nullptr);
    struct Case {
        WPARAM range;
        WPARAM position;
        int filledTo; // the last column of the fill, 0 for none
    };
    const Case cases[] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 98}, {4, 4, 198}, {4, 9, 198}};
    for (const Case& c : cases) {
        SendMessage(meter, MTR_SETRANGE, c.range, 0);
        SendMessage(meter, MTR_SETPOS, c.position, 0);
        seam::DispatchPending();
        const seam::Picture shown = seam::ReadSurface(meter);
        ASSERT_EQ(shown.width, 200);
        // Row 3 lies above the percentage in the middle.
        if (c.filledTo > 0) {
            EXPECT_EQ(shown.At(2, 3), kFilled) << c.range << "/" << c.position;
            EXPECT_EQ(shown.At(c.filledTo - 1, 3), kFilled) << c.range << "/" << c.position;
        }
        if (c.filledTo < 198) {
            EXPECT_EQ(shown.At(c.filledTo + 1, 3), kEmpty) << c.range << "/" << c.position;
        }
    }
}

} // namespace
