// Bitmaps, DIBs and blits.

#include "platform/GdiObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {

using namespace detail;

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kColourBits = 0x00FFFFFF;

int MonoStride(int width) {
    return (width + 15) / 16 * 2;
}

// A DIB as a picture with rows from the top; null when the format is not one of ours.
QImage PictureOfDib(const void* bits, const BITMAPINFO* info) {
    if (bits == nullptr || info == nullptr)
        return {};
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32))
        return {};
    int width = h.biWidth;
    int height = std::abs(h.biHeight);
    int bytes = h.biBitCount / 8;
    int stride = (width * h.biBitCount + 31) / 32 * 4;
    QImage picture(width, height, QImage::Format_RGB32);
    const auto* data = static_cast<const BYTE*>(bits);
    for (int y = 0; y < height; ++y) {
        int row = h.biHeight > 0 ? height - 1 - y : y;
        const BYTE* in = data + static_cast<std::ptrdiff_t>(row) * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, in += bytes)
            out[x] = kBlack | (std::uint32_t{in[2]} << 16) | (std::uint32_t{in[1]} << 8) | in[0];
    }
    return picture;
}

std::uint32_t Combine(DWORD rop, std::uint32_t source, std::uint32_t destination) {
    switch (rop) {
    case NOTSRCCOPY:
        return kBlack | (~source & kColourBits);
    case SRCAND:
        return kBlack | (source & destination & kColourBits);
    case SRCPAINT:
        return kBlack | ((source | destination) & kColourBits);
    default:
        return kBlack | (source & kColourBits);
    }
}

bool KnownRop(DWORD rop) {
    return rop == SRCCOPY || rop == NOTSRCCOPY || rop == SRCAND || rop == SRCPAINT;
}

struct BlitSource {
    const QImage* image = nullptr;
    bool mono = false;
    // The colour that becomes white on a one-bit target.
    std::uint32_t background = kWhite;
};

// Copies `from` of the source stretched onto `to` of the target: each target pixel takes the
// source pixel nearest its centre. A negative size on one side only mirrors.
void Blit(DcData& dc, const BlitSource& source, int x, int y, int width, int height, int sourceX,
          int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    DrawTarget target = TargetOf(dc);
    if (!target || source.image == nullptr || width == 0 || height == 0 || sourceWidth == 0 ||
        sourceHeight == 0)
        return;
    QRect to(QPoint(width > 0 ? x : x + width, height > 0 ? y : y + height),
             QSize(std::abs(width), std::abs(height)));
    QRect from(QPoint(sourceWidth > 0 ? sourceX : sourceX + sourceWidth,
                      sourceHeight > 0 ? sourceY : sourceY + sourceHeight),
               QSize(std::abs(sourceWidth), std::abs(sourceHeight)));
    bool flipX = (width < 0) != (sourceWidth < 0);
    bool flipY = (height < 0) != (sourceHeight < 0);
    std::uint32_t text = PixelOf(dc, target, dc.textColour);
    std::uint32_t background = PixelOf(dc, target, dc.bkColour);
    QRect sourceBounds = source.image->rect();
    for (const QRect& clip : target.clip) {
        QRect part = to & clip;
        for (int ty = part.top(); ty <= part.bottom(); ++ty) {
            long long j = (2LL * (ty - to.top()) + 1) * from.height() / (2LL * to.height());
            int sy = from.top() + static_cast<int>(flipY ? from.height() - 1 - j : j);
            auto* row = reinterpret_cast<std::uint32_t*>(target.image->scanLine(ty));
            for (int tx = part.left(); tx <= part.right(); ++tx) {
                long long i = (2LL * (tx - to.left()) + 1) * from.width() / (2LL * to.width());
                int sx = from.left() + static_cast<int>(flipX ? from.width() - 1 - i : i);
                if (!sourceBounds.contains(sx, sy))
                    continue;
                std::uint32_t s =
                    reinterpret_cast<const std::uint32_t*>(source.image->constScanLine(sy))[sx];
                if (source.mono && !target.mono)
                    s = (s & kColourBits) == 0 ? text : background;
                else if (!source.mono && target.mono)
                    s = (s & kColourBits) == (source.background & kColourBits) ? kWhite : kBlack;
                row[tx] = Combine(rop, s, row[tx]);
            }
        }
    }
    ShowDrawn(target, to);
}

BlitSource SourceOf(HDC dc) {
    BlitSource source;
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return source;
    DrawTarget target = TargetOf(*data);
    if (!target)
        return source;
    source.image = target.image;
    source.mono = target.mono;
    DrawTarget colourTarget = target;
    colourTarget.mono = false;
    source.background = PixelOf(*data, colourTarget, data->bkColour);
    return source;
}

QImage BlankPicture(int width, int height) {
    QImage picture(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    picture.fill(kBlack);
    return picture;
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    DcData* data = FindDc(dc);
    if (data == nullptr || width <= 0 || height <= 0)
        return nullptr;
    bool mono = data->memory && data->bitmap != nullptr && data->bitmap->mono;
    return AddBitmap(BlankPicture(width, height), mono);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes * bitsPerPixel != 1)
        return nullptr;
    QImage picture = BlankPicture(width, height);
    if (bits != nullptr) {
        const auto* data = static_cast<const BYTE*>(bits);
        int stride = MonoStride(width);
        for (int y = 0; y < height; ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
            for (int x = 0; x < width; ++x) {
                bool white = (data[y * stride + x / 8] >> (7 - x % 8)) & 1;
                out[x] = white ? kWhite : kBlack;
            }
        }
    }
    return AddBitmap(picture, true);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    std::shared_ptr<BitmapData> data = BitmapOf(bitmap);
    if (data == nullptr || bits == nullptr || size <= 0)
        return 0;
    const QImage& image = data->image;
    auto* out = static_cast<BYTE*>(bits);
    LONG written = 0;
    if (data->mono) {
        int stride = MonoStride(image.width());
        for (int y = 0; y < image.height() && written + stride <= size; ++y) {
            BYTE* row = out + written;
            std::memset(row, 0, static_cast<std::size_t>(stride));
            const auto* in = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((in[x] & kColourBits) == kColourBits)
                    row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
            }
            written += stride;
        }
        return written;
    }
    int stride = image.width() * 4;
    for (int y = 0; y < image.height() && written + stride <= size; ++y) {
        std::memcpy(out + written, image.constScanLine(y), static_cast<std::size_t>(stride));
        written += stride;
    }
    return written;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT) {
    if (FindDc(dc) == nullptr || header == nullptr || header->biWidth <= 0 || header->biHeight == 0)
        return nullptr;
    QImage picture = BlankPicture(header->biWidth, std::abs(header->biHeight));
    if (init & CBM_INIT) {
        QImage dib = PictureOfDib(bits, info);
        if (dib.isNull())
            return nullptr;
        for (int y = 0; y < std::min(picture.height(), dib.height()); ++y)
            std::memcpy(picture.scanLine(y), dib.constScanLine(y),
                        static_cast<std::size_t>(std::min(picture.width(), dib.width())) * 4);
    }
    return AddBitmap(picture, false);
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT firstRow, UINT rows, LPVOID bits, BITMAPINFO* info,
              UINT) {
    std::shared_ptr<BitmapData> data = BitmapOf(bitmap);
    if (FindDc(dc) == nullptr || data == nullptr || info == nullptr)
        return 0;
    const QImage& image = data->image;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (bits == nullptr) {
        int bitCount = h.biBitCount == 32 ? 32 : 24;
        h = BITMAPINFOHEADER{};
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = image.width();
        h.biHeight = image.height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
        h.biCompression = BI_RGB;
        h.biSizeImage =
            static_cast<DWORD>((image.width() * bitCount + 31) / 32 * 4 * image.height());
        return image.height();
    }
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biHeight == 0)
        return 0;
    int height = image.height();
    int bytes = h.biBitCount / 8;
    int stride = (h.biWidth * h.biBitCount + 31) / 32 * 4;
    int width = std::min<int>(h.biWidth, image.width());
    auto* out = static_cast<BYTE*>(bits);
    int copied = 0;
    for (UINT r = firstRow; r < firstRow + rows && static_cast<int>(r) < height; ++r) {
        int imageRow = h.biHeight > 0 ? height - 1 - static_cast<int>(r) : static_cast<int>(r);
        const auto* in = reinterpret_cast<const std::uint32_t*>(image.constScanLine(imageRow));
        BYTE* row = out + static_cast<std::ptrdiff_t>(r - firstRow) * stride;
        for (int x = 0; x < width; ++x) {
            row[x * bytes] = static_cast<BYTE>(in[x]);
            row[x * bytes + 1] = static_cast<BYTE>(in[x] >> 8);
            row[x * bytes + 2] = static_cast<BYTE>(in[x] >> 16);
            if (bytes == 4)
                row[x * bytes + 3] = 0;
        }
        ++copied;
    }
    return copied;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    return StretchBlt(target, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    DcData* data = FindDc(target);
    if (data == nullptr || !KnownRop(rop))
        return FALSE;
    BlitSource from = SourceOf(source);
    if (from.image == nullptr)
        return FALSE;
    // A copy onto itself reads the pixels as they were before it.
    QImage before;
    if (FindDc(source) != nullptr && TargetOf(*FindDc(source)).image == TargetOf(*data).image) {
        before = from.image->copy();
        from.image = &before;
    }
    Blit(*data, from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    return TRUE;
}

int StretchDIBits(HDC target, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT,
                  DWORD rop) {
    DcData* data = FindDc(target);
    if (data == nullptr || !KnownRop(rop))
        return 0;
    QImage picture = PictureOfDib(bits, info);
    if (picture.isNull())
        return 0;
    // A bottom-up DIB counts its source rows from the bottom.
    int top = info->bmiHeader.biHeight > 0 ? picture.height() - sourceY - sourceHeight : sourceY;
    BlitSource from;
    from.image = &picture;
    from.background = PixelOf(*data, DrawTarget{}, data->bkColour);
    Blit(*data, from, x, y, width, height, sourceX, top, sourceWidth, sourceHeight, rop);
    return std::abs(height);
}

} // namespace win
