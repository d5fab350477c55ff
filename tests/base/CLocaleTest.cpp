#include "base/CLocale.h"
#include "base/Ini.h"
#include "base/TextFile.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using namespace test;

// Switches the process to a German locale, whose decimal point is a comma, as the window
// layer does with the user's locale. When the system has no such locale it is built into a
// scratch directory from the system's locale sources.
class GermanLocale {
public:
    GermanLocale() {
        if (TrySet())
            return;
        const std::string command = "localedef -i de_DE -f UTF-8 '" +
                                    (built.path / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            locPath.emplace("LOCPATH", built.path.string());
            TrySet();
        }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool active = false;

private:
    bool TrySet() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                char probe[16];
                std::snprintf(probe, sizeof probe, "%g", 1.5);
                active = std::string(probe) == "1,5";
                if (active)
                    return true;
            }
        }
        return false;
    }

    ScratchDirectory built;
    std::optional<ScopedEnvironment> locPath;
};

TEST(CLocaleTest, NumbersKeepTheDecimalPointUnderAGermanLocale) {
    GermanLocale german;
    if (!german.active)
        GTEST_SKIP() << "no German locale: localedef could not build de_DE.UTF-8 (is the "
                        "'locales' package installed?)";

    char text[64];
    CLocaleFormat(text, sizeof text, "%g %f %hd", 1.5, 0.25, static_cast<short>(-7));
    EXPECT_STREQ(text, "1.5 0.250000 -7");
    EXPECT_EQ(Show(CLocaleString("%g", 1e-5)), "1e-05");

    float f = 0;
    std::int16_t s = 0;
    EXPECT_EQ(CLocaleScan("2.75 12", "%f %hd", &f, &s), 2);
    EXPECT_EQ(f, 2.75f);
    EXPECT_EQ(s, 12);

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    CLocalePrint(stream, "%g", 0.5);
    WriteNewline(stream);
    std::rewind(stream);
    char line[kTextLineSize];
    ASSERT_NE(ReadTextLine(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "0.5");
    std::fclose(stream);

    ScopedSettings settings;
    WriteIniFloat("RENDER", "Aspect", 1.25f);
    EXPECT_EQ(settings.Read(), "[RENDER]\nAspect=1.25\n");
    float aspect = 0;
    ReadIniFloat("RENDER", "Aspect", 0, &aspect);
    EXPECT_EQ(aspect, 1.25f);

    // The user's locale stays in force outside.
    std::snprintf(text, sizeof text, "%g", 1.5);
    EXPECT_STREQ(text, "1,5");
}

} // namespace
