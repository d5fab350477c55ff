#pragma once
// The text tool's glyphs from the installed TrueType fonts: fontconfig finds the fonts,
// FreeType reads their outlines and kerning.
//
// The families are those the font catalog lists, each with the em size of its face. A font
// record gets fontconfig's match for its face name at weight 400 or 700 (bold from 550 up),
// roman or italic, of normal width, so a family that is not installed gets its substitute;
// a match that is not TrueType, or that FreeType cannot open, makes no font. Characters are
// Windows-1252 bytes, looked up by their Unicode characters. Kerning comes from the face's
// kerning table alone.

#include "sculpt/FontOutlineSource.h"

struct FT_LibraryRec_;

class FreeTypeFontSource final : public FontOutlineSource {
public:
    FreeTypeFontSource();
    ~FreeTypeFontSource() override;
    FreeTypeFontSource(const FreeTypeFontSource&) = delete;
    FreeTypeFontSource& operator=(const FreeTypeFontSource&) = delete;

    void EnumerateFamilies(const std::function<bool(const FontFamily&)>& visit) override;
    std::unique_ptr<FontOutlines> CreateFont(const TextFontRecord& font) override;

private:
    FT_LibraryRec_* library = nullptr;
};

// The source the program's text tool uses.
FontOutlineSource& SystemFontSource();
