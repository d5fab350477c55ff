#pragma once
// Drawing: device contexts, pens, brushes, fonts, regions, palettes, bitmaps and DIBs.
//
// Every window that is drawn on keeps its picture in a surface of its own, which the screen
// shows; a window DC draws into it at once, so drawing outside WM_PAINT shows without a
// repaint. A memory DC draws into the bitmap selected into it. GDI's pixel rules hold:
// a line leaves out its end point, Rectangle, Ellipse and FillRect leave out the right and
// bottom edges, and every raster operation touches each pixel once, so XOR drawn twice
// restores the picture. The surface has true colour: palette-relative and palette-index
// colours become exact RGB, and palettes are kept only so that their calls stay valid.

#include "platform/WinTypes.h"

namespace win {

struct DcHandle;
struct PenHandle;
struct FontHandle;
struct BitmapHandle;
struct RegionHandle;
struct PaletteHandle;

using HDC = DcHandle*;
using HGDIOBJ = void*;
using HPEN = PenHandle*;
using HFONT = FontHandle*;
using HBITMAP = BitmapHandle*;
using HRGN = RegionHandle*;
using HPALETTE = PaletteHandle*;

// 0x00BBGGRR; 0x02 in the top byte marks a palette-relative colour, 0x01 a palette index.
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}
constexpr COLORREF PALETTERGB(BYTE red, BYTE green, BYTE blue) {
    return 0x02000000 | RGB(red, green, blue);
}
constexpr COLORREF PALETTEINDEX(WORD index) {
    return 0x01000000 | index;
}
constexpr BYTE GetRValue(COLORREF colour) {
    return static_cast<BYTE>(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour) {
    return static_cast<BYTE>((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour) {
    return static_cast<BYTE>((colour >> 16) & 0xFF);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct SIZE {
    LONG cx;
    LONG cy;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Device contexts. A class with CS_OWNDC gives each window one DC for its whole life, whose
// selections and modes persist and which ReleaseDC leaves alone; any other window gets a
// fresh DC from each GetDC, which ReleaseDC ends. BeginPaint sends WM_ERASEBKGND when the
// invalid region asks for it, validates it, and limits drawing to it until EndPaint.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The window whose surface the DC draws on; 0 for a memory DC.
HWND WindowFromDC(HDC dc);
// A memory DC, with a 1 x 1 one-bit bitmap selected until another bitmap is.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Stock objects, shared and never deleted.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_PALETTE = 15;
constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int object);

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

// Selects a pen, brush, font, bitmap (memory DCs only) or region and answers the object it
// replaced (for a region: the kind of the clip region); 0 when it cannot be selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects stay; an object still selected somewhere stays drawable there until it is
// replaced.
BOOL DeleteObject(HGDIOBJ object);

// Raster operations of pens and brushes.
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);

// Only device units exist; the mapping mode is kept for the programs that copy it.
constexpr int MM_TEXT = 1;
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// A brush handle may also be a system colour plus one, as class backgrounds give them.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

// System colours.
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
DWORD GetSysColor(int index);

// Fonts. A face the machine lacks is drawn with the layer's own face, so that text measures
// the same everywhere.
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
// A negative height is the character height in pixels, a positive one the cell height.
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);

// Text is drawn in the text colour; OPAQUE fills its cells with the background colour first.
// TextOut places the top-left corner of the text's cell at (x, y). A length of -1 for
// DrawText means up to the terminating zero.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Vertical placement applies to single-line text only; '&' marks a mnemonic (it is not
// drawn) unless DT_NOPREFIX. Answers the height of the text.
int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);

// Regions: rectangles in device coordinates. SelectClipRgn copies the region (0 removes
// the limit).
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int ERROR = 0;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, RECT* rect);

// Palettes. Selecting and realizing one is valid and changes no pixel; a palette-index
// colour is looked up in the palette selected.
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_NOCOLLAPSE = 0x04;
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

// Bitmaps. A compatible bitmap has true colour (a one-bit one when the DC is a memory DC
// that still holds its first bitmap); CreateBitmap makes one-bit bitmaps only.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
// For a bitmap: fills a BITMAP and answers its size.
int GetObject(HGDIOBJ object, int size, LPVOID out);
// The rows of a one-bit bitmap, each a whole number of 16-bit words, the first pixel in the
// highest bit; 1 is white. Answers the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);

// Device-independent bitmaps: a 40-byte header; 24 bits per pixel, blue, green, red, rows
// padded to four bytes, bottom-up for a positive height.
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD CBM_INIT = 0x04;
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Copies rows of the bitmap into a 24-bit DIB; with null bits only fills in the header.
// Answers the rows copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT firstRow, UINT rows, LPVOID bits, BITMAPINFO* info,
              UINT usage);

// Raster operations of blits, on the source and the destination.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
// Copying from colour to one bit gives 1 for the source DC's background colour and 0 for
// every other; from one bit to colour, 0 becomes the target DC's text colour and 1 its
// background colour. Stretching takes the nearest source pixel.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
// Source coordinates count from the picture's bottom-left for a bottom-up DIB, as GDI's do.
// Answers the rows drawn.
int StretchDIBits(HDC target, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
constexpr int COLORONCOLOR = 3;
int SetStretchBltMode(HDC dc, int mode);

} // namespace win
