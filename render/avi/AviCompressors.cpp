/*
 * Ties the four-character codes of the AVI settings to FFmpeg encoders and tells which of them can
 * be used. Everything is answered from one constant table, so the entries handed out as pointers
 * stay valid for the whole run. Whether an encoder is there is asked of libavcodec on each call
 * and not remembered.
 */
#include "render/avi/AviCompressors.h"

#include "render/avi/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cctype>

namespace {

using enum AviQualityScale;

// Codes must stand here in upper case, because FindAviCompressor compares them with an upper-cased
// code: an entry with a small letter would not be found.
constexpr AviCompressor kCompressors[] = {
    {FourCc("MJPG"), "mjpeg", "Motion JPEG", Quantiser, nullptr},
    {FourCc("XVID"), "mpeg4", "MPEG-4 Part 2 (Xvid)", Quantiser, nullptr},
    {FourCc("DIVX"), "mpeg4", "MPEG-4 Part 2 (DivX)", Quantiser, nullptr},
    {FourCc("FMP4"), "mpeg4", "MPEG-4 Part 2", Quantiser, nullptr},
    {FourCc("MP42"), "msmpeg4v2", "MPEG-4 Version 2 (Microsoft)", Quantiser, nullptr},
    {FourCc("MP43"), "msmpeg4", "MPEG-4 Version 3 (Microsoft)", Quantiser, nullptr},
    {FourCc("H264"), "libx264", "H.264", RateFactor, "yuv420p"},
    {FourCc("CVID"), "cinepak", "Cinepak", None, nullptr},
    {FourCc("MSVC"), "msvideo1", "Video 1 (Microsoft)", None, nullptr},
    {FourCc("FFV1"), "ffv1", "FFV1 (lossless)", None, nullptr},
    {FourCc("HFYU"), "huffyuv", "HuffYUV (lossless)", None, nullptr},
};

std::uint32_t UpperCase(std::uint32_t code) {
    std::uint32_t upper = 0;
    for (int i = 0; i < 4; ++i) {
        // The unsigned type keeps bytes from 0x80 up from reaching toupper as negative numbers,
        // for which its result is undefined.
        const auto c = static_cast<unsigned char>(code >> (8 * i));
        upper |= static_cast<std::uint32_t>(std::toupper(c)) << (8 * i);
    }
    return upper;
}

} // namespace

std::string FourCcText(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(code >> (8 * i));
        text += std::isprint(c) ? static_cast<char>(c) : '?';
    }
    return text;
}

const AviCompressor* FindAviCompressor(std::uint32_t code) {
    const std::uint32_t upper = UpperCase(code);
    // A linear search returns the first match, so a second entry with the same code would be
    // hidden.
    for (const AviCompressor& compressor : kCompressors)
        if (compressor.code == upper)
            return &compressor;
    return nullptr;
}

bool IsAviCompressorInstalled(const AviCompressor& compressor) {
    QuietFfmpeg();
    return avcodec_find_encoder_by_name(compressor.encoder) != nullptr;
}

std::vector<const AviCompressor*> InstalledAviCompressors() {
    std::vector<const AviCompressor*> installed;
    for (const AviCompressor& compressor : kCompressors)
        if (IsAviCompressorInstalled(compressor))
            installed.push_back(&compressor);
    return installed;
}

bool CanWriteAviHandler(std::uint32_t handler) {
    if (handler == 0)
        return true;
    const AviCompressor* compressor = FindAviCompressor(handler);
    return compressor != nullptr && IsAviCompressorInstalled(*compressor);
}
