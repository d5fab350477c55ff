#pragma once
// The fonts fontconfig knows: the TrueType families that text can be turned into splines
// with, which the font dialog lists, and the face fontconfig picks for a family.
//
// Family names are Windows-1252, as the program keeps its texts. A family whose name the
// code page cannot hold, or that is longer than a face name holds (31 bytes), is not listed.

#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kFaceNameMaximum = 31;

// A face as fontconfig lists it: the file and the face's index in it.
struct FontFaceFile {
    std::string file;
    int index = 0;
};

struct FontFamilyFace {
    std::string family;
    // The family's face nearest to a roman face of normal weight and width.
    FontFaceFile face;
};

// The families in TrueType format, sorted by name, each once.
std::vector<FontFamilyFace> ListTrueTypeFamilies();

struct FontFaceMatch {
    FontFaceFile face;
    // fontconfig's word for the file's format ("TrueType", "CFF" ...).
    std::string format;
};

// fontconfig's match for the family at weight 400 or 700, roman or italic, of normal width.
// A family that is not installed gets fontconfig's substitute. False when there is none.
bool MatchFontFace(const char* family, bool bold, bool italic, FontFaceMatch* match);
