#include "base/FontCatalog.h"

#include "base/CodePage.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>

namespace {

const FcChar8* Utf8(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

// The first family name of the pattern in the code page, or empty when it cannot be held.
std::string FamilyName(FcPattern* pattern) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    bool lossless = false;
    std::string name = Utf8ToWindows1252(reinterpret_cast<const char*>(family), &lossless);
    if (!lossless || name.size() > kFaceNameMaximum)
        return {};
    return name;
}

int IntegerOf(FcPattern* pattern, const char* object, int absent) {
    int value = absent;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

FontFaceFile FaceFile(FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return {};
    return {reinterpret_cast<const char*>(file), IntegerOf(pattern, FC_INDEX, 0)};
}

// How far a face lies from a roman face of normal weight and width.
int Distance(FcPattern* pattern) {
    return std::abs(IntegerOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR) +
           IntegerOf(pattern, FC_SLANT, FC_SLANT_ROMAN) +
           std::abs(IntegerOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL);
}

} // namespace

std::vector<FontFamilyFace> ListTrueTypeFamilies() {
    std::map<std::string, std::pair<int, FontFaceFile>> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* fonts = nullptr;
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_FONTFORMAT, Utf8("TrueType")))
        fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        std::string name = FamilyName(font);
        FontFaceFile face = FaceFile(font);
        if (name.empty() || face.file.empty())
            continue;
        const int distance = Distance(font);
        auto [at, added] = families.try_emplace(name, distance, face);
        // fontconfig lists in no particular order: the same family gives the same face.
        if (!added && (distance < at->second.first ||
                       (distance == at->second.first && face.file < at->second.second.file)))
            at->second = {distance, face};
    }
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    std::vector<FontFamilyFace> list;
    list.reserve(families.size());
    for (auto& [name, chosen] : families)
        list.push_back({name, chosen.second});
    return list;
}

bool MatchFontFace(const char* family, bool bold, bool italic, FontFaceMatch* match) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    const std::string name = Windows1252ToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, Utf8(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr)
        return false;
    match->face = FaceFile(found);
    FcChar8* format = nullptr;
    match->format = FcPatternGetString(found, FC_FONTFORMAT, 0, &format) == FcResultMatch
                        ? reinterpret_cast<const char*>(format)
                        : "";
    FcPatternDestroy(found);
    return !match->face.file.empty();
}
