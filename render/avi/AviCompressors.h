#pragma once
// The compressors a movie can be written with: a four-character code, as the AVI settings
// keep it, named to the FFmpeg encoder that writes it. A code is offered only where the
// installed libavcodec has its encoder.

#include <cstdint>
#include <string>
#include <vector>

// How the settings' quality, 0 to 10000, reaches an encoder.
enum class AviQualityScale {
    None,       // the encoder has no quality of its own (lossless, or fixed)
    Quantiser,  // a fixed quantiser from 31 (quality 0) to 2 (quality 10000)
    RateFactor, // a constant rate factor from 40 (quality 0) to 10 (quality 10000)
};

struct AviCompressor {
    std::uint32_t code;      // the four-character code as the file stores it
    const char* encoder;     // FFmpeg's name of the encoder
    const char* description; // what the compressor chooser shows beside the code
    AviQualityScale quality;
    // The encoder's pixel format when it must not be the closest one to the frames' (players
    // expect plain 4:2:0 from H.264); null otherwise.
    const char* pixelFormat;
};

// The settings' compression values as the writer takes them.
struct AviCompression {
    std::uint32_t handler = 0; // 0: our own uncompressed frames
    int keyFrameEvery = 0;     // 0: the encoder's own choice
    int quality = 0;           // 0 to 10000
    int bytesPerSecond = 0;    // 0: no data rate, the quality holds
};

// The code of four characters, the first in the low byte.
constexpr std::uint32_t FourCc(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}
// The four characters of a code, any byte that is no printable character as '?'.
std::string FourCcText(std::uint32_t code);

// The table's entry for a code, whatever the letter case the settings hold it in; null for
// a code the table does not know. Whether its encoder is installed is another question.
const AviCompressor* FindAviCompressor(std::uint32_t code);
bool IsAviCompressorInstalled(const AviCompressor& compressor);
// The table's compressors whose encoders are installed, in the table's order.
std::vector<const AviCompressor*> InstalledAviCompressors();
// Whether frames can be written with the handler of the AVI settings: 0 (our own
// uncompressed writer) always, another code when its encoder is installed.
bool CanWriteAviHandler(std::uint32_t handler);
