#pragma once
// Results of the movie-file calls, in the code space the video services of the system use:
// 0 for success, every failure a 32-bit code with its top bit set (printed with "%ld").

#include <cstdint>

using AviResult = std::int32_t;

inline constexpr AviResult kAviOk = 0;
inline constexpr AviResult kAviUnsupported = static_cast<AviResult>(0x80044065);
inline constexpr AviResult kAviBadFormat = static_cast<AviResult>(0x80044066);
inline constexpr AviResult kAviNoMemory = static_cast<AviResult>(0x80044067);
inline constexpr AviResult kAviBadParameter = static_cast<AviResult>(0x8004406A);
inline constexpr AviResult kAviBadSize = static_cast<AviResult>(0x8004406B);
inline constexpr AviResult kAviFileRead = static_cast<AviResult>(0x8004406D);
inline constexpr AviResult kAviFileWrite = static_cast<AviResult>(0x8004406E);
inline constexpr AviResult kAviFileOpen = static_cast<AviResult>(0x8004406F);
inline constexpr AviResult kAviNoCompressor = static_cast<AviResult>(0x80044071);
