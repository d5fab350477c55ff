/*
 * Fills the render, preview, output and AVI settings from the ini sections, and writes the
 * dialogs' choices back to the same keys. LoadSettings runs the readers in turn, and they store
 * into the globals below, DefaultLight and the choreography record. The readers turn words into
 * bits or sizes and the Write functions turn them back, so a word changed on one side must change
 * on the other. Writing defaults leaves the settings in use alone; the AVI section is written from
 * the global AviOptions.
 */
#include "render/RenderSettings.h"

#include "base/GlobalSettings.h"
#include "base/Ini.h"
#include "base/Projects.h"
#include "base/String.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "sculpt/TextFont.h"

#include <cstring>
#include <strings.h>

std::uint16_t RenderOptions = 0;
std::uint16_t QuickRenderOptions = 0;
std::uint16_t OutputFormat = 0;
std::uint16_t OutputSizeMode = 0;
std::int16_t RenderWidth = 0;
std::int16_t RenderHeight = 0;
float PixelAspect = 0.0f;
std::uint16_t RenderFrameRate = 0;

float SecondsPerRenderFrame() {
    // RenderFrameRate is 0 until the settings are loaded, so the floor of 1 also avoids a division
    // by zero. At 30 the result is about 0.0333.
    return 1.0f / static_cast<float>(RenderFrameRate < 1 ? 1 : RenderFrameRate);
}
AviOptionsRecord AviOptions;

namespace {

struct Word {
    const char* text;
    std::uint16_t value;
};

constexpr OutputSizePreset kSizePresets[kOutputSizePresets] = {
    {"MINI", 1, 80, 60, 1.0f},    {"LORES", 2, 320, 240, 1.0f}, {"TARGA", 3, 512, 486, 1.266f},
    {"HIRES", 4, 640, 480, 1.0f}, {"D1", 5, 720, 486, 0.909f},  {"FILM", 6, 1440, 972, 0.909f},
};
// An index into the table, not a mode: entry 1 is LORES, whose mode is 2.
constexpr int kLoResPreset = 1;

struct LightSource {
    const char* word;
    Vector3 direction;
};

// The order is the one LightSourceOf counts in, so the direction of entry i leads back to i;
// reordering the rows would break that and kCenterLightSource. The parts are rounded from
// 1/sqrt(3) and 1/sqrt(2), which keeps each direction close to unit length.
constexpr LightSource kLightSources[kLightSourceCount] = {
    {"TOPLEFT", {-0.577f, 0.577f, -0.577f}},
    {"TOP", {0.0f, 0.707f, -0.707f}},
    {"TOPRIGHT", {0.577f, 0.577f, -0.577f}},
    {"LEFT", {-0.707f, 0.0f, -0.707f}},
    {"CENTER", {0.0f, 0.0f, -1.0f}},
    {"RIGHT", {0.707f, 0.0f, -0.707f}},
    {"BOTTOMLEFT", {-0.577f, -0.577f, -0.577f}},
    {"BOTTOM", {0.0f, -0.707f, -0.707f}},
    {"BOTTOMRIGHT", {0.577f, -0.577f, -0.577f}},
};

// Settings words are compared exactly, letter case included, unless said otherwise.
struct Setting {
    char text[kIniBufferSize] = {};

    Setting(const char* section, const char* key, const char* defaultValue) {
        ReadIniBuffer(section, key, defaultValue, text);
    }
    bool Is(const char* word) const { return std::strcmp(text, word) == 0; }
};

// The value of the first word the text equals; the fallback when none.
std::uint16_t WordValue(const Setting& setting, const Word* words, int count,
                        std::uint16_t fallback) {
    for (int i = 0; i < count; ++i) {
        if (setting.Is(words[i].text)) {
            return words[i].value;
        }
    }
    return fallback;
}

// GOURAUD and NONE have no entry in these tables. They come out as the fallback that
// ReadSharedOptions passes, and so does a misspelt word.
constexpr Word kShadingWords[] = {{"FLAT", kRenderFlat}, {"PHONG", kRenderPhong}};
constexpr Word kAntiAliasWords[] = {{"LOW", kRenderAntiAliasLow}, {"HIGH", kRenderAntiAliasHigh}};

// The keys both settings words share.
std::uint16_t ReadSharedOptions(const char* section) {
    // The shading word gives exactly one bit, and the switches add theirs to it. FLAT with shadows
    // on, LOW anti-aliasing and the rest off gives 0x0200 | 0x0020 | 0x0040 = 0x0260.
    std::uint16_t options =
        WordValue(Setting(section, "ZBufferMode", "GOURAUD"), kShadingWords, 2, kRenderGouraud);
    if (ReadIniSwitch(section, "Shadows", false)) {
        options |= kRenderShadows;
    }
    if (ReadIniSwitch(section, "Reflections", false)) {
        options |= kRenderReflections;
    }
    options |= WordValue(Setting(section, "AntiAliasMode", "NONE"), kAntiAliasWords, 2, 0);
    if (ReadIniSwitch(section, "ShowDecals", false)) {
        options |= kRenderShowDecals;
    }
    return options;
}

// The default goes through the same path resolution as a stored value, so an absent key also
// yields a resolved path.
String ResolvedSetting(const char* section, const char* key, const char* defaultValue) {
    String stored;
    ReadIniString(String(section), String(key), String(defaultValue), &stored);
    String resolved;
    ResolveProjectPath(stored, &resolved);
    return resolved;
}

void LoadNetworkSettings() {
    SetCurrentProjectPath(ResolvedSetting("NETWORK", "TempPath", "Temp:"));
}

void LoadQuickRenderSettings() {
    // Any word but RAYTRACE selects the z-buffer here, WIREFRAME included; section RENDER is the
    // one that knows a wireframe mode.
    const Setting mode("QUICKRENDER", "RenderMode", "ZBUFFER");
    QuickRenderOptions =
        static_cast<std::uint16_t>((mode.Is("RAYTRACE") ? kRenderRayTrace : kRenderZBuffer) |
                                   ReadSharedOptions("QUICKRENDER"));
}

void LoadDefaultLight() {
    const Setting source("QUICKRENDER", "DefaultLightSource", "CENTER");
    // An unknown word leaves the light at the centre.
    int chosen = kCenterLightSource;
    for (int i = 0; i < kLightSourceCount; ++i) {
        if (source.Is(kLightSources[i].word)) {
            chosen = i;
        }
    }
    SetDefaultLightSource(chosen);
    // SetDefaultLightSource sets direction and colour but not the type, so the type is set here.
    DefaultLight.type = kLightSun;
}

void LoadOutputSize() {
    const Setting preset("RENDER", "OutputSizePreset", "LORES");
    if (preset.Is("CUSTOM")) {
        OutputSizeMode = kOutputSizeCustom;
        ReadIniShort("RENDER", "OutputWidth", 0, &RenderWidth);
        ReadIniShort("RENDER", "OutputHeight", 0, &RenderHeight);
        // An absent width is read as 0 and becomes 1, as does a negative one; the height is
        // treated alike, so neither ends below 1.
        RenderWidth = RenderWidth < 2 ? 1 : RenderWidth;
        RenderHeight = RenderHeight < 2 ? 1 : RenderHeight;
        ReadIniFloat("RENDER", "OutputAspectRatio", 0.0f, &PixelAspect);
        // Keeps the aspect above zero; an absent key reads as 0 and ends as 0.001.
        PixelAspect = PixelAspect < 0.001f ? 0.001f : PixelAspect;
    } else {
        // A word that matches no preset keeps LORES. Case counts, so "hires" gives 320 x 240, not
        // 640 x 480.
        const OutputSizePreset* chosen = &kSizePresets[kLoResPreset];
        for (const OutputSizePreset& size : kSizePresets) {
            if (preset.Is(size.word)) {
                chosen = &size;
            }
        }
        OutputSizeMode = chosen->mode;
        RenderWidth = chosen->width;
        RenderHeight = chosen->height;
        PixelAspect = chosen->aspect;
    }
    // Has to follow the size above, because it replaces the mode alone. HIRES with SELECTION ends
    // as mode 10 with width 640, height 480 and aspect 1.0 still in place.
    if (Setting("RENDER", "OutputMode", "SPECIFIC").Is("SELECTION")) {
        OutputSizeMode = kOutputSizeSelection;
    }
}

void LoadRenderSettings() {
    ChoreographyRecord* scene = GetChoreography();
    scene->OutputName = ResolvedSetting("RENDER", "Filename", "Anim:preview.avi");

    const Setting mode("RENDER", "RenderMode", "WIREFRAME");
    // Exactly one of the three mode bits is set, wireframe for an unknown word; the shading bit is
    // added even then.
    std::uint16_t options = mode.Is("RAYTRACE")  ? kRenderRayTrace
                            : mode.Is("ZBUFFER") ? kRenderZBuffer
                                                 : kRenderWireframe;
    options |= ReadSharedOptions("RENDER");
    if (ReadIniSwitch("RENDER", "ShowFrameNumber", false)) {
        options |= kRenderShowFrameNumber;
    }
    RenderOptions = options;
    if (ReadIniSwitch("RENDER", "AlphaBuffer", false)) {
        scene->OutputBits |= kOutputAlpha;
    } else {
        // The bit is cleared explicitly, since the scene's other output bits are kept and an
        // earlier alpha bit would otherwise stay set. The cast is there because ~ works on an int.
        scene->OutputBits &= static_cast<std::uint8_t>(~kOutputAlpha);
    }

    LoadOutputSize();

    // Read as a signed value so that the floor below can catch a negative rate; -5 converted
    // straight to 16 unsigned bits would be 65531.
    std::int16_t frameRate = 30;
    ReadIniShort("RENDER", "FrameRate", 30, &frameRate);
    // A rate below 1 would give a frame no time at all.
    RenderFrameRate = static_cast<std::uint16_t>(frameRate < 1 ? 1 : frameRate);
    float step = 1.0f;
    ReadIniFloat("RENDER", "Step", 1.0f, &step);
    // Zero alone is replaced; a negative step is kept as read.
    scene->RenderStep = step == 0.0f ? 1.0f : step;

    const Setting format("RENDER", "RenderFormat", "AVI");
    constexpr Word kFormats[] = {
        {"AVI", kOutputAvi}, {"TGA", kOutputTga}, {"DXF", kOutputDxf},
        {"QTM", kOutputQtm}, {"QT", kOutputQt},
    };
    OutputFormat = kOutputAvi;
    for (const Word& word : kFormats) {
        // Letter case is ignored for this key, so "tga" and "TGA" both match. A word that matches
        // nothing leaves AVI.
        if (strcasecmp(format.text, word.text) == 0) {
            OutputFormat = word.value;
        }
    }

    const Setting stereo("RENDER", "StereoMode", "MONO");
    // Both eye bits are cleared first, so MONO or an unknown word leaves neither and at most one
    // is set afterwards.
    scene->RenderFlags &= ~(kRenderRightEye | kRenderLeftEye);
    if (stereo.Is("RIGHTEYE")) {
        scene->RenderFlags |= kRenderRightEye;
    } else if (stereo.Is("LEFTEYE")) {
        scene->RenderFlags |= kRenderLeftEye;
    }
}

} // namespace

void LoadAviOptions() {
    ReadIniInt("AVI", "Handler", 0, &AviOptions.handler);
    ReadIniInt("AVI", "Key", 15, &AviOptions.key);
    ReadIniInt("AVI", "Quality", 7500, &AviOptions.quality);
    ReadIniInt("AVI", "Bytes", 0, &AviOptions.bytes);
    ReadIniInt("AVI", "Flags", 0, &AviOptions.flags);
}

bool SaveAviOptions() {
    // Every key is tried, whatever an earlier one gave.
    bool written = WriteIniInt("AVI", "Handler", AviOptions.handler);
    written &= WriteIniInt("AVI", "Key", AviOptions.key);
    written &= WriteIniInt("AVI", "Quality", AviOptions.quality);
    written &= WriteIniInt("AVI", "Bytes", AviOptions.bytes);
    written &= WriteIniInt("AVI", "Flags", AviOptions.flags);
    return written;
}

void LoadSettings() {
    LoadNetworkSettings();
    LoadQuickRenderSettings();
    LoadDefaultLight();
    LoadRenderSettings();
    LoadGlobalSettings();
    LoadAviOptions();
    LoadFontSettings();
    LoadCustomColors();
}

const OutputSizePreset* FindOutputSizePreset(std::uint16_t mode) {
    for (const OutputSizePreset& preset : kSizePresets) {
        if (preset.mode == mode) {
            return &preset;
        }
    }
    return nullptr;
}

// The index is used as it comes, so the caller must pass 0 to 8.
const char* LightSourceWord(int source) {
    return kLightSources[source].word;
}

Vector3 LightSourceDirection(int source) {
    return kLightSources[source].direction;
}

int LightSourceOf(const Vector3& direction) {
    // Only signs count, and z is ignored. {0.577, 0.577, -0.577} gives row 0 and column 2, hence
    // 2, TOPRIGHT. The middle row and column need an exact zero: an x of -0.01 is already the left
    // column.
    const int row = direction.y > 0.0f ? 0 : direction.y == 0.0f ? 1 : 2;
    const int column = direction.x < 0.0f ? 0 : direction.x == 0.0f ? 1 : 2;
    return row * 3 + column;
}

// Takes 0 to 8 like the lookups above, and leaves the light's type as it was.
void SetDefaultLightSource(int source) {
    DefaultLight.direction = kLightSources[source].direction;
    DefaultLight.colour = Vector3{0.7f, 0.7f, 0.7f};
}

namespace {

// The reverse of the reader's shading table; a value that is neither flat nor Phong is written as
// GOURAUD, the word the reader falls back to.
const char* ShadingWord(std::uint16_t shading) {
    return shading == kRenderFlat ? "FLAT" : shading == kRenderPhong ? "PHONG" : "GOURAUD";
}

const char* AntiAliasWord(std::uint16_t antiAlias) {
    return antiAlias == kRenderAntiAliasLow    ? "LOW"
           : antiAlias == kRenderAntiAliasHigh ? "HIGH"
                                               : "NONE";
}

// The keys both sections write alike. Every key is tried, whatever an earlier one gave.
bool WriteSharedDefaults(const char* section, std::uint16_t shading, bool shadows,
                         bool reflections) {
    bool written = true;
    // With 0 the key is skipped, so the ini keeps the shading it had.
    if (shading != 0) {
        written &= WriteIniString(section, "ZBufferMode", ShadingWord(shading));
    }
    written &= WriteIniSwitch(section, "Shadows", shadows);
    written &= WriteIniSwitch(section, "Reflections", reflections);
    return written;
}

} // namespace

// Each result is joined with &=, which unlike && still makes the next call after a failure; false
// therefore means at least one key failed, while others may have been written.
bool WriteRenderDefaults(const RenderDefaults& d) {
    bool written = WriteIniEntry(String("RENDER"), String("Filename"), d.fileName);
    written &= WriteIniString("RENDER", "RenderMode",
                              d.mode == kRenderRayTrace  ? "RAYTRACE"
                              : d.mode == kRenderZBuffer ? "ZBUFFER"
                                                         : "WIREFRAME");
    written &= WriteSharedDefaults("RENDER", d.shading, d.shadows, d.reflections);
    written &= WriteIniSwitch("RENDER", "AlphaBuffer", d.alphaBuffer);
    written &= WriteIniString("RENDER", "AntiAliasMode", AntiAliasWord(d.antiAlias));
    written &= WriteIniSwitch("RENDER", "ShowDecals", d.showDecals);
    written &= WriteIniString("RENDER", "OutputMode", d.selection ? "SELECTION" : "SPECIFIC");
    const OutputSizePreset* preset = FindOutputSizePreset(d.sizePreset);
    // A sizePreset of 2 is written as LORES; 0 finds no preset and is written as CUSTOM. The
    // width, height and aspect are written either way, but LoadOutputSize reads them only for
    // CUSTOM.
    written &= WriteIniString("RENDER", "OutputSizePreset", preset ? preset->word : "CUSTOM");
    written &= WriteIniShort("RENDER", "OutputWidth", d.width);
    written &= WriteIniShort("RENDER", "OutputHeight", d.height);
    written &= WriteIniFloat("RENDER", "OutputAspectRatio", d.aspect);
    written &= WriteIniFloat("RENDER", "FrameRate", d.frameRate);
    written &= WriteIniFloat("RENDER", "Step", d.step);
    written &= WriteIniSwitch("RENDER", "ShowFrameNumber", d.showFrameNumber);
    struct FormatWord {
        const char* extension;
        const char* word;
    };
    // Maps the dialog's lower-case extension to the word the reader knows. AVI needs no row, being
    // the result when nothing matches.
    constexpr FormatWord kFormatWords[] = {
        {"tga", "TGA"}, {"dxf", "DXF"}, {"qtm", "QTM"}, {"qt", "QT"}};
    const char* format = "AVI";
    for (const FormatWord& f : kFormatWords) {
        if (String::CompareCStr(d.format, f.extension) == 0) {
            format = f.word;
        }
    }
    written &= WriteIniString("RENDER", "RenderFormat", format);
    // The right eye wins if both bits are set, because the key holds a single word.
    written &= WriteIniString("RENDER", "StereoMode",
                              (d.eyes & kRenderRightEye)  ? "RIGHTEYE"
                              : (d.eyes & kRenderLeftEye) ? "LEFTEYE"
                                                          : "MONO");
    // These come from the global AviOptions and not from d, so compression choices must be stored
    // there before this call.
    written &= SaveAviOptions();
    return written;
}

bool WriteQuickRenderDefaults(const QuickRenderDefaults& d) {
    bool written = WriteIniString("QUICKRENDER", "RenderMode", d.photo ? "RAYTRACE" : "ZBUFFER");
    written &= WriteSharedDefaults("QUICKRENDER", d.shading, d.shadows, d.reflections);
    written &= WriteIniString("QUICKRENDER", "AntiAliasMode", AntiAliasWord(d.antiAlias));
    written &= WriteIniSwitch("QUICKRENDER", "ShowDecals", d.showDecals);
    // Any index outside 0 to 8, the default -1 included, leaves the stored light word untouched
    // and does not count as a failure.
    if (d.lightSource >= 0 && d.lightSource < kLightSourceCount) {
        written &= WriteIniString("QUICKRENDER", "DefaultLightSource",
                                  kLightSources[d.lightSource].word);
    }
    return written;
}
