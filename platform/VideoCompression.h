#pragma once
// Choosing the compressor of a movie: the "Compression Options" dialog of the video
// services, a dialog of the layer's own. Its list holds "Full Frames (Uncompressed)" and the
// compressors whose encoders are installed; the quality (0 to 100, kept as 0 to 10000), a key
// frame every so many frames and a data rate (in KB a second, kept in bytes a second) go
// with the compressor where it takes them.

#include "platform/WinTypes.h"

namespace win {

constexpr DWORD ICTYPE_VIDEO = 0x63646976; // "vidc"
// COMPVARS flags.
constexpr DWORD ICMF_COMPVARS_VALID = 0x00000001;
// What the dialog offers.
constexpr UINT ICMF_CHOOSE_KEYFRAME = 0x0001;
constexpr UINT ICMF_CHOOSE_DATARATE = 0x0002;
constexpr UINT ICMF_CHOOSE_PREVIEW = 0x0004;
constexpr UINT ICMF_CHOOSE_ALLCOMPRESSORS = 0x0008;

// The dialog's controls.
constexpr int IDC_COMPRESSOR_LIST = 880;
constexpr int IDC_COMPRESSOR_QUALITY = 881;
constexpr int IDC_COMPRESSOR_QUALITY_TEXT = 882;
constexpr int IDC_COMPRESSOR_KEY_CHECK = 883;
constexpr int IDC_COMPRESSOR_KEY = 884;
constexpr int IDC_COMPRESSOR_RATE_CHECK = 885;
constexpr int IDC_COMPRESSOR_RATE = 886;

struct COMPVARS {
    LONG cbSize;
    DWORD dwFlags;
    LPVOID hic;
    DWORD fccType;
    DWORD fccHandler; // 0 for full frames
    LPVOID lpbiIn;
    LPVOID lpbiOut;
    LPVOID lpBitsOut;
    LPVOID lpBitsPrev;
    LONG lFrame;
    LONG lKey;      // a key frame every so many frames; 0 for none asked
    LONG lDataRate; // bytes a second; 0 for none asked
    LONG lQ;        // 0 to 10000
    LONG lKeyCount;
    LPVOID lpState;
    LONG cbState;
};

// Runs the dialog over `owner`, titled `title`, starting from the record's choices when
// ICMF_COMPVARS_VALID is set. TRUE on OK with the choices in the record and the flag set;
// FALSE on Cancel, the record as it was. `input` and `data` (a format and a stream to
// preview) are not looked at: there is no preview.
BOOL ICCompressorChoose(HWND owner, UINT flags, LPVOID input, LPVOID data, COMPVARS* options,
                        LPCSTR title);

} // namespace win
