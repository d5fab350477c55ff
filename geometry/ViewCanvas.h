#pragma once
// What the view drawing needs of a device context, so that it draws on a window's DC and on
// a memory surface alike.
//
// Colours are 0x00BBGGRR. The pixel rules are the system's: a line leaves out its end
// pixel and an outline rectangle its right column and bottom row past the given corner, so
// lines chained end to start touch every pixel once and an XOR figure drawn twice is gone.

#include <cstdint>
#include <string>
#include <vector>

// Where DrawText puts its line within the box.
enum class TextAlign { kLeft, kCentre, kRight };

// Raster operations the drawing switches between.
inline constexpr int kRopXorPen = 7;
inline constexpr int kRopCopyPen = 13;

class ViewCanvas {
public:
    virtual void MoveTo(std::int16_t x, std::int16_t y) = 0;
    virtual void LineTo(std::int16_t x, std::int16_t y) = 0;
    virtual void SetPixel(std::int16_t x, std::int16_t y, std::uint32_t colour) = 0;
    // The outline from (left, top) to (right - 1, bottom - 1) in the pen, nothing filled.
    virtual void OutlineRect(std::int16_t left, std::int16_t top, std::int16_t right,
                             std::int16_t bottom) = 0;
    // The ellipse from (x - radius, y - radius) to (x + radius, y + radius).
    virtual void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) = 0;
    // The outline of the rectangle with its corners rounded by quarter ellipses of the
    // corner width and height.
    virtual void RoundRect(std::int16_t left, std::int16_t top, std::int16_t right,
                           std::int16_t bottom, std::int16_t cornerWidth,
                           std::int16_t cornerHeight) = 0;
    // The pixels from (left, top) to (right - 1, bottom - 1) in the pen.
    virtual void FillRect(std::int16_t left, std::int16_t top, std::int16_t right,
                          std::int16_t bottom) = 0;
    // One line of text in the program's font, centred in the box's height, its cells not
    // filled.
    virtual void DrawText(std::int16_t left, std::int16_t top, std::int16_t right,
                          std::int16_t bottom, const char* text, TextAlign align) = 0;
    // Drawing reaches only the pixels from (left, top) to (right - 1, bottom - 1), until the
    // limit is lifted.
    virtual void SetClipRect(std::int16_t left, std::int16_t top, std::int16_t right,
                             std::int16_t bottom) = 0;
    virtual void ClearClipRect() = 0;
    virtual int GetRop2() = 0;
    virtual void SetRop2(int mode) = 0;
    virtual std::uint32_t PenColor() = 0;
    virtual void SelectPenColor(std::uint32_t colour) = 0;

protected:
    ~ViewCanvas() = default;
};

// Switches the raster operation for a scope and puts the previous one back.
class ScopedRop {
public:
    ScopedRop(ViewCanvas& canvas, int mode) : canvas(canvas), previous(canvas.GetRop2()) {
        canvas.SetRop2(mode);
    }
    ~ScopedRop() { canvas.SetRop2(previous); }
    ScopedRop(const ScopedRop&) = delete;
    ScopedRop& operator=(const ScopedRop&) = delete;

private:
    ViewCanvas& canvas;
    int previous;
};

// A surface in memory with the copy and XOR pens; what falls outside it is dropped. It has
// no font: each text drawn is noted with its box instead.
class MemoryCanvas final : public ViewCanvas {
public:
    MemoryCanvas(int width, int height, std::uint32_t background = 0);

    void MoveTo(std::int16_t x, std::int16_t y) override;
    void LineTo(std::int16_t x, std::int16_t y) override;
    void SetPixel(std::int16_t x, std::int16_t y, std::uint32_t colour) override;
    void OutlineRect(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override;
    void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) override;
    void RoundRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::int16_t cornerWidth, std::int16_t cornerHeight) override;
    void FillRect(std::int16_t left, std::int16_t top, std::int16_t right,
                  std::int16_t bottom) override;
    void DrawText(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                  const char* text, TextAlign align) override;
    void SetClipRect(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override;
    void ClearClipRect() override;
    int GetRop2() override { return rop; }
    void SetRop2(int mode) override { rop = mode; }
    std::uint32_t PenColor() override { return pen; }
    void SelectPenColor(std::uint32_t colour) override { pen = colour; }

    int Width() const { return width; }
    int Height() const { return height; }
    // 0xFFFFFFFF outside the surface.
    std::uint32_t At(int x, int y) const;
    const std::vector<std::uint32_t>& Pixels() const { return pixels; }
    // Pixels that differ from the colour.
    int CountOtherThan(std::uint32_t colour) const;

    struct Text {
        int left, top, right, bottom;
        std::string text;
        TextAlign align;
    };
    const std::vector<Text>& Texts() const { return texts; }

private:
    bool Inside(int x, int y) const;
    void Plot(int x, int y);

    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    std::uint32_t pen = 0;
    int rop = kRopCopyPen;
    int currentX = 0;
    int currentY = 0;
    bool clipped = false;
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
    std::vector<Text> texts;
};
