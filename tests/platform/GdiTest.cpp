// Drawing on window surfaces and memory DCs.

#include "WindowTest.h"

#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"

#include <cstring>
#include <vector>

using namespace win;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Gdi : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string name = RegisterRecordingClass(CS_OWNDC);
        window = MakeChild(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 260), 0, 0,
                           100, 80, name);
        dc = GetDC(window);
        Clear(kWhite);
    }

    void Clear(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 100, 80};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    seam::Picture Pixels() const { return seam::ReadSurface(window); }

    int CountOf(COLORREF colour) const {
        seam::Picture picture = Pixels();
        int count = 0;
        for (COLORREF pixel : picture.pixels)
            count += pixel == colour;
        return count;
    }

    HWND window = nullptr;
    HDC dc = nullptr;
};

TEST_F(Gdi, XorLinesDrawnTwiceRestoreEveryPixel) {
    // A picture to draw over, so that XOR meets more than white.
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
    RECT block{10, 10, 60, 50};
    FillRect(dc, &block, red);
    DeleteObject(red);
    seam::Picture before = Pixels();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    SetROP2(dc, R2_XORPEN);
    auto draw = [this] {
        MoveToEx(dc, 5, 5, nullptr);
        for (POINT p : {POINT{90, 5}, POINT{90, 70}, POINT{5, 70}, POINT{5, 5}, POINT{90, 70}})
            LineTo(dc, p.x, p.y);
        MoveToEx(dc, 90, 5, nullptr);
        LineTo(dc, 5, 70);
        POINT band[] = {{20, 30}, {70, 33}, {25, 60}, {20, 30}};
        Polyline(dc, band, 4);
    };
    draw();
    EXPECT_NE(Pixels().pixels, before.pixels);
    draw();
    EXPECT_EQ(Pixels().pixels, before.pixels);
    SetROP2(dc, R2_NOT);
    draw();
    draw();
    EXPECT_EQ(Pixels().pixels, before.pixels);
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST_F(Gdi, LineToLeavesOutItsEndPixel) {
    struct Case {
        POINT from;
        POINT to;
    };
    const Case cases[] = {
        {{2, 2}, {12, 2}},  {{12, 4}, {2, 4}},   {{3, 3}, {3, 20}},
        {{5, 5}, {15, 15}}, {{40, 2}, {44, 30}},
    };
    for (const Case& c : cases) {
        Clear(kWhite);
        MoveToEx(dc, c.from.x, c.from.y, nullptr);
        LineTo(dc, c.to.x, c.to.y);
        seam::Picture picture = Pixels();
        int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        EXPECT_EQ(picture.At(c.from.x, c.from.y), kBlack);
        EXPECT_EQ(picture.At(c.to.x, c.to.y), kWhite);
        EXPECT_EQ(CountOf(kBlack), steps);
    }
}

TEST_F(Gdi, ChainedXorLinesTouchTheirCornersOnce) {
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, 10, 10, nullptr);
    for (POINT p : {POINT{40, 10}, POINT{40, 30}, POINT{10, 30}, POINT{10, 10}})
        LineTo(dc, p.x, p.y);
    seam::Picture picture = Pixels();
    for (POINT corner : {POINT{10, 10}, POINT{40, 10}, POINT{40, 30}, POINT{10, 30}})
        EXPECT_EQ(picture.At(corner.x, corner.y), kBlack) << corner.x << "," << corner.y;
    EXPECT_EQ(CountOf(kBlack), 2 * 30 + 2 * 20);
}

TEST_F(Gdi, FillRectAndRectangleLeaveOutTheRightAndBottomEdges) {
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    struct Case {
        RECT rect;
        int pixels;
    };
    for (const Case& c : {Case{{0, 0, 2, 2}, 4}, Case{{5, 5, 5, 5}, 0}, Case{{3, 4, 8, 6}, 10},
                          Case{{7, 7, 8, 8}, 1}}) {
        Clear(kWhite);
        FillRect(dc, &c.rect, black);
        EXPECT_EQ(CountOf(kBlack), c.pixels);
    }
    // The outline covers left to right - 1; without a pen the inside is a pixel short.
    Clear(kWhite);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 10, 10, 20, 15);
    seam::Picture outline = Pixels();
    EXPECT_EQ(outline.At(19, 14), kBlack);
    EXPECT_EQ(outline.At(20, 14), kWhite);
    EXPECT_EQ(outline.At(15, 12), kWhite);
    EXPECT_EQ(CountOf(kBlack), 2 * 10 + 2 * 3);
    Clear(kWhite);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 10, 10, 13, 13);
    EXPECT_EQ(CountOf(kBlack), 4);
}

TEST_F(Gdi, SelectObjectHandsBackWhatItReplaced) {
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, blue), red);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    HFONT font = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Modern");
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    // A pen deleted while selected still draws until it is replaced.
    DeleteObject(blue);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 3, 0);
    EXPECT_EQ(Pixels().At(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(SelectObject(dc, red), blue);
    EXPECT_EQ(SelectObject(dc, blue), nullptr);
    // Stock objects outlive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST_F(Gdi, ColoursArePaletteMatchedToExactValues) {
    PALETTEENTRY entries[2] = {{12, 60, 108, PC_NOCOLLAPSE}, {252, 204, 156, PC_NOCOLLAPSE}};
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof entries);
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 2;
    std::memcpy(logical->palPalEntry, entries, sizeof entries);
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, nullptr);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    EXPECT_NE(previous, nullptr);
    EXPECT_NE(RealizePalette(dc), static_cast<UINT>(-1));
    SetPixel(dc, 1, 1, PALETTERGB(13, 61, 109));
    SetPixel(dc, 2, 1, PALETTEINDEX(1));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(13, 61, 109));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(252, 204, 156));
    EXPECT_EQ(SelectPalette(dc, previous, FALSE), palette);
    DeleteObject(palette);
}

TEST_F(Gdi, ClipRegionLimitsDrawing) {
    HRGN region = CreateRectRgn(10, 10, 20, 20);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    RECT all{0, 0, 100, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(CountOf(kBlack), 100);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    SelectClipRgn(dc, nullptr);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(CountOf(kBlack), 100 * 80);
}

// A 24-bit DIB whose rows are stored bottom-up, each padded to four bytes.
struct Dib {
    BITMAPINFO info{};
    std::vector<BYTE> bits;
    int width;
    int height;

    Dib(int w, int h) : width(w), height(h) {
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        bits.assign(static_cast<std::size_t>(Stride() * h), 0);
    }
    int Stride() const { return (width * 3 + 3) / 4 * 4; }
    // (x, y) counted from the top of the picture.
    void Set(int x, int y, COLORREF c) {
        BYTE* p = &bits[static_cast<std::size_t>((height - 1 - y) * Stride() + x * 3)];
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    static COLORREF Colour(int x, int y) {
        return RGB(static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 60),
                   static_cast<BYTE>(x * y + 7));
    }
};

TEST_F(Gdi, A24BitDibBlitsToTheSamePixels) {
    Dib dib(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            dib.Set(x, y, Dib::Colour(x, y));
    EXPECT_EQ(StretchDIBits(dc, 10, 20, 5, 3, 0, 0, 5, 3, dib.bits.data(), &dib.info,
                            DIB_RGB_COLORS, SRCCOPY),
              3);
    seam::Picture picture = Pixels();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(picture.At(10 + x, 20 + y), Dib::Colour(x, y)) << x << "," << y;

    // Through a bitmap made from the DIB and a memory DC, and back out with GetDIBits.
    HBITMAP bitmap = CreateDIBitmap(dc, &dib.info.bmiHeader, CBM_INIT, dib.bits.data(), &dib.info,
                                    DIB_RGB_COLORS);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ first = SelectObject(memory, bitmap);
    Clear(kWhite);
    BitBlt(dc, 30, 30, 5, 3, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(Pixels().At(34, 32), Dib::Colour(4, 2));
    SelectObject(memory, first);
    Dib copy(5, 3);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 3, copy.bits.data(), &copy.info, DIB_RGB_COLORS), 3);
    EXPECT_EQ(copy.bits, dib.bits);
    // Stretched to twice the size, each source pixel covers two by two.
    StretchDIBits(dc, 50, 50, 10, 6, 0, 0, 5, 3, dib.bits.data(), &dib.info, DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(Pixels().At(50 + 2 * 3 + 1, 50 + 2 * 1 + 1), Dib::Colour(3, 1));
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST_F(Gdi, BlitRasterOperationsCombineSourceAndTarget) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, 1);
    SelectObject(memory, bitmap);
    SetPixel(memory, 0, 0, RGB(0xF0, 0x0F, 0x33));
    struct Case {
        DWORD rop;
        COLORREF result;
    };
    const COLORREF target = RGB(0x3C, 0x3C, 0x55);
    for (const Case& c :
         {Case{SRCCOPY, RGB(0xF0, 0x0F, 0x33)}, Case{NOTSRCCOPY, RGB(0x0F, 0xF0, 0xCC)},
          Case{SRCAND, RGB(0x30, 0x0C, 0x11)}, Case{SRCPAINT, RGB(0xFC, 0x3F, 0x77)}}) {
        SetPixel(dc, 5, 5, target);
        EXPECT_TRUE(BitBlt(dc, 5, 5, 1, 1, memory, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dc, 5, 5), c.result) << std::hex << c.rop;
    }
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// The decal overlay's masking: a one-bit mask from the key colour, then AND and OR.
TEST_F(Gdi, KeyColourBecomesAMaskThatCutsOutThePicture) {
    const COLORREF key = RGB(0, 255, 0);
    const COLORREF paint = RGB(200, 50, 10);
    HDC image = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, 4, 1);
    SelectObject(image, picture);
    for (int x = 0; x < 4; ++x)
        SetPixel(image, x, 0, x % 2 == 0 ? key : paint);
    HDC maskDc = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    SelectObject(maskDc, mask);
    COLORREF background = SetBkColor(image, key);
    BitBlt(maskDc, 0, 0, 4, 1, image, 0, 0, SRCCOPY);
    SetBkColor(image, background);
    BYTE bits[2] = {};
    ASSERT_EQ(GetBitmapBits(mask, 2, bits), 2);
    EXPECT_EQ(bits[0] & 0xF0, 0xA0);
    // Black where the key was, so OR paints only the picture.
    HDC inverted = CreateCompatibleDC(dc);
    HBITMAP temporary = CreateBitmap(4, 1, 1, 1, nullptr);
    SelectObject(inverted, temporary);
    BitBlt(inverted, 0, 0, 4, 1, maskDc, 0, 0, NOTSRCCOPY);
    BitBlt(image, 0, 0, 4, 1, inverted, 0, 0, SRCAND);
    const COLORREF ground = RGB(10, 20, 30);
    for (int x = 0; x < 4; ++x)
        SetPixel(dc, x, 40, ground);
    BitBlt(dc, 0, 40, 4, 1, maskDc, 0, 0, SRCAND);
    BitBlt(dc, 0, 40, 4, 1, image, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(dc, 0, 40), ground);
    EXPECT_EQ(GetPixel(dc, 1, 40), paint);
    EXPECT_EQ(GetPixel(dc, 2, 40), ground);
    for (HDC made : {image, maskDc, inverted})
        DeleteDC(made);
    for (HBITMAP made : {picture, mask, temporary})
        DeleteObject(made);
}

TEST_F(Gdi, TextMeasuresAndPlacesAsDrawTextSays) {
    SetBkMode(dc, TRANSPARENT);
    RECT measured{0, 0, 0, 0};
    int height = DrawText(dc, "&File", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SIZE plain;
    GetTextExtentPoint32(dc, "File", 4, &plain);
    EXPECT_EQ(measured.right, plain.cx);
    EXPECT_EQ(height, plain.cy);
    TEXTMETRIC metrics;
    ASSERT_TRUE(GetTextMetrics(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    // Centred both ways: the ink lies in the middle of the rectangle.
    RECT box{0, 0, 100, 80};
    DrawText(dc, "Mm", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    seam::Picture picture = Pixels();
    int left = 100, right = -1, top = 80, bottom = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (picture.At(x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 50, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 40, 4);
}

TEST_F(Gdi, DrawingOutsidePaintShowsAtOnce) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT block{20, 20, 30, 30};
    FillRect(dc, &block, blue);
    DeleteObject(blue);
    seam::Picture shown = seam::ShownPicture(window);
    ASSERT_GE(shown.width, 30);
    EXPECT_EQ(shown.At(25, 25), RGB(0, 0, 255));
    EXPECT_EQ(shown.At(35, 25), kWhite);
}

TEST_F(Gdi, BeginPaintErasesAndDrawsOnlyWhatWasInvalid) {
    answer = [this](HWND w, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (w != window || message != WM_PAINT)
            return false;
        PAINTSTRUCT paint;
        HDC painting = BeginPaint(w, &paint);
        EXPECT_EQ(painting, dc);
        RECT all{0, 0, 100, 80};
        FillRect(painting, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(w, &paint);
        *result = 0;
        return true;
    };
    ValidateRect(window, nullptr);
    RECT invalid{0, 0, 10, 10};
    InvalidateRect(window, &invalid, TRUE);
    ClearLog();
    UpdateWindow(window);
    EXPECT_EQ(LogOf(window, WM_ERASEBKGND).size(), 1u);
    EXPECT_EQ(CountOf(kBlack), 100);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    // Outside WM_PAINT the whole window is drawn again.
    RECT all{0, 0, 100, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(CountOf(kBlack), 100 * 80);
}

} // namespace
