#pragma once
// The render and preview settings, the output settings and the AVI compression options,
// read once at start-up from zentor.ini together with the other sections start-up reads.

#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

// RenderOptions and QuickRenderOptions bits.
inline constexpr std::uint16_t kRenderWireframe = 0x0001;
inline constexpr std::uint16_t kRenderGouraud = 0x0004;
inline constexpr std::uint16_t kRenderShowDecals = 0x0008;
inline constexpr std::uint16_t kRenderRayTrace = 0x0010;
inline constexpr std::uint16_t kRenderShadows = 0x0020;
inline constexpr std::uint16_t kRenderAntiAliasLow = 0x0040;
inline constexpr std::uint16_t kRenderPhong = 0x0100;
inline constexpr std::uint16_t kRenderFlat = 0x0200;
inline constexpr std::uint16_t kRenderZBuffer = 0x0400;
inline constexpr std::uint16_t kRenderShowFrameNumber = 0x0800;
inline constexpr std::uint16_t kRenderReflections = 0x1000;
inline constexpr std::uint16_t kRenderAntiAliasHigh = 0x2000;

extern std::uint16_t RenderOptions;
extern std::uint16_t QuickRenderOptions;

// OutputFormat values.
inline constexpr std::uint16_t kOutputAvi = 1;
inline constexpr std::uint16_t kOutputTga = 2;
inline constexpr std::uint16_t kOutputDxf = 4;
inline constexpr std::uint16_t kOutputQtm = 5;
inline constexpr std::uint16_t kOutputQt = 6;

// OutputSizeMode values: the presets 1 to 6, custom, and the dragged rectangle.
inline constexpr std::uint16_t kOutputSizeCustom = 0;
inline constexpr std::uint16_t kOutputSizeSelection = 10;

extern std::uint16_t OutputFormat;
extern std::uint16_t OutputSizeMode;
extern std::int16_t RenderWidth;
extern std::int16_t RenderHeight;
extern float PixelAspect;
extern std::uint16_t RenderFrameRate;
// The seconds of a frame at RenderFrameRate, a rate of at least 1: the time a rendered frame
// lasts and a step of the particles.
float SecondsPerRenderFrame();

// The compressor and its settings for AVI output, kept in section AVI.
struct AviOptionsRecord {
    std::int32_t handler = 0; // the compressor's four-character code; 0: none
    std::int32_t key = 0;     // a key frame every so many frames
    std::int32_t quality = 0;
    std::int32_t bytes = 0; // data rate in bytes per second
    std::int32_t flags = 0;
};

extern AviOptionsRecord AviOptions;

// Handler 0, Key 15, Quality 7500, Bytes 0, Flags 0 when absent.
void LoadAviOptions();
// Writes the five keys of section AVI from AviOptions as they are.
bool SaveAviOptions();

// The sections in start-up order: NETWORK, QUICKRENDER (with the default light), RENDER, then
// GLOBAL, AVI, FONT and CUSTOMCOLORS through their own readers. Missing keys take their
// defaults; nothing is written.
void LoadSettings();

// ---- what the settings dialogs show and write --------------------------------------------

// The output-size presets, by OutputSizeMode 1 to 6.
struct OutputSizePreset {
    const char* word; // OutputSizePreset in section RENDER
    std::uint16_t mode;
    std::int16_t width;
    std::int16_t height;
    float aspect;
};
inline constexpr int kOutputSizePresets = 6;
// Mode 1 to 6; null for any other.
const OutputSizePreset* FindOutputSizePreset(std::uint16_t mode);

// The positions of the default light: 0 top left, row by row, to 8 bottom right.
inline constexpr int kLightSourceCount = 9;
inline constexpr int kCenterLightSource = 4;
const char* LightSourceWord(int source);
Vector3 LightSourceDirection(int source);
// The position whose direction has the signs of this one: the row by y (positive top), the
// column by x (negative left).
int LightSourceOf(const Vector3& direction);
// Points DefaultLight from that position, with its colour 0.7 grey.
void SetDefaultLightSource(int source);

// What "Make Default" of the render settings writes: the dialog's controls, not the settings
// in use.
struct RenderDefaults {
    String fileName;
    std::uint16_t mode = kRenderWireframe;   // kRenderWireframe, kRenderZBuffer or kRenderRayTrace
    std::uint16_t shading = 0;               // kRenderFlat, kRenderGouraud, kRenderPhong; 0 writes none
    bool shadows = false;
    bool reflections = false;
    bool alphaBuffer = false;
    std::uint16_t antiAlias = 0;             // 0, kRenderAntiAliasLow or kRenderAntiAliasHigh
    bool showDecals = false;
    bool selection = false;
    std::uint16_t sizePreset = 0;            // 1 to 6; 0 is CUSTOM
    std::int16_t width = 0;
    std::int16_t height = 0;
    float aspect = 0.0f;
    float frameRate = 0.0f;
    float step = 0.0f;
    bool showFrameNumber = false;
    String format;                           // the render-format extension, compared exactly
    std::uint32_t eyes = 0;                  // kRenderRightEye or kRenderLeftEye, or neither
};
// Section RENDER, then section AVI; false when a key could not be written.
bool WriteRenderDefaults(const RenderDefaults& defaults);

struct QuickRenderDefaults {
    bool photo = false;
    std::uint16_t shading = 0; // 0 writes none
    bool shadows = false;
    bool reflections = false;
    std::uint16_t antiAlias = 0;
    bool showDecals = false;
    int lightSource = -1; // -1 writes none
};
bool WriteQuickRenderDefaults(const QuickRenderDefaults& defaults);
