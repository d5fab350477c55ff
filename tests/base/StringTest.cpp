/*
 * Checks String through its text pointer, where null and an allocated empty text are two different
 * states. Tables of cases drive formatting, appending, cutting, comparing and path splitting, and
 * Show turns null into "<null>" so that one comparison covers both states. Allocation failure is
 * staged by refusing the counted heap for the length of a scope: without a recovery guard the
 * operations give up quietly, with one they throw. The path and name pair helpers at the end build
 * on the same String rules.
 */
#include "base/String.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// What a test reads back: the null String shows as nullptr, every other as its text.
std::string Show(const char* p) {
    return p == nullptr ? "<null>" : std::string(p);
}
std::string Show(const String& s) {
    return Show(s.CStr());
}

// Makes the counted heap refuse everything, so a text too large for any pool block in use
// cannot be had, and restores it afterwards.
class HeapRefused {
public:
    HeapRefused() {
        // Returning true refuses the request. The filter is shared by the whole program, and the
        // destructor clears it instead of restoring an earlier one, so these objects must not be
        // nested.
        SetCountedHeapFilter([](std::size_t) { return true; });
    }
    ~HeapRefused() { SetCountedHeapFilter(nullptr); }
    // A copy would lift the refusal when it died, while the scope of the first object was still
    // running.
    HeapRefused(const HeapRefused&) = delete;
    HeapRefused& operator=(const HeapRefused&) = delete;
};

// Larger than a pool block, so it always needs a fresh one from the counted heap.
const std::string kHuge(3 * kPoolBlockMinimum, 'h');

// Null comes from having no text at all, whereas an empty literal or a repeat count of zero or
// less gives real storage that holds just the terminator.
TEST(StringTest, ConstructionKeepsNullAndAllocatedEmptyApart) {
    EXPECT_EQ(String().CStr(), nullptr);
    EXPECT_EQ(String(nullptr).CStr(), nullptr);
    EXPECT_EQ(String::FromString(String()).CStr(), nullptr);

    const String empty("");
    ASSERT_NE(empty.CStr(), nullptr);
    EXPECT_EQ(empty.Length(), 0);
    const String copy(empty);
    ASSERT_NE(copy.CStr(), nullptr);
    // Even an empty text gets storage of its own when copied.
    EXPECT_NE(copy.CStr(), empty.CStr());

    String repeated = String::FromRepeatedChar('x', 0);
    ASSERT_NE(repeated.CStr(), nullptr);
    EXPECT_EQ(Show(repeated), "");
    EXPECT_EQ(Show(String::FromRepeatedChar('x', -3)), "");
    EXPECT_EQ(Show(String::FromRepeatedChar('-', 4)), "----");
    EXPECT_EQ(Show(String::FromChar('q')), "q");
}

TEST(StringTest, CopiesAreDeep) {
    String original("abc");
    String copy(original);
    String assigned;
    assigned = original;
    ASSERT_NE(copy.CStr(), original.CStr());
    ASSERT_NE(assigned.CStr(), original.CStr());
    // If either copy shared the storage of the original, this edit in place would show through in
    // it.
    original.ToUpper();
    EXPECT_EQ(Show(copy), "abc");
    EXPECT_EQ(Show(assigned), "abc");

    // The move hands over the text, by now in upper case, and leaves the source null.
    String moved(std::move(original));
    EXPECT_EQ(Show(moved), "ABC");
    EXPECT_EQ(original.CStr(), nullptr);
}

TEST(StringTest, NumbersAreFormattedAsPrintfDoes) {
    EXPECT_EQ(Show(String::FromShort(-5)), "-5");
    EXPECT_EQ(Show(String::FromShort(-32768)), "-32768");
    EXPECT_EQ(Show(String::FromShort(32767)), "32767");

    // The texts are those of printf's %g with six significant digits. 100000 has exponent 5 and
    // stays plain, while 1e6 reaches the precision and turns to exponent form; at the small end
    // 0.0001 stays plain and 1e-05 does not. 123456789 rounds to 1.23457e+08, and negative zero
    // keeps its sign.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},   {1e-5f, "1e-05"},    {123456789.0f, "1.23457e+08"},
        {-0.0f, "-0"},   {0.0f, "0"},         {100000.0f, "100000"},
        {1e6f, "1e+06"}, {0.1f, "0.1"},       {3.14159274f, "3.14159"},
        {-2.5f, "-2.5"}, {0.0001f, "0.0001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(String::FromFloat(c.value)), c.text) << c.value;
}

TEST(StringTest, AssignFollowsTheSource) {
    String s("old");
    // Source and target are the same object, so giving up the old text before reading the source
    // would lose it.
    s.Assign(s);
    EXPECT_EQ(Show(s), "old");

    s.Assign(String("new"));
    EXPECT_EQ(Show(s), "new");

    // An empty source leaves an allocated empty text, but the null source further down makes the
    // target null again.
    s.Assign(String(""));
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_EQ(Show(s), "");

    s.Assign(String());
    EXPECT_EQ(s.CStr(), nullptr);
}

// Appending null changes nothing, so null plus null stays null. Appending an empty text to null
// does allocate, which is why that row expects "" and not null. The String overload, the plain
// text overload and ConcatStrings must agree on each row.
TEST(StringTest, Append) {
    const struct {
        const char* before;
        const char* appended;
        const char* after;
    } cases[] = {
        {"x", nullptr, "x"}, {"x", "", "x"}, {nullptr, "y", "y"},  {nullptr, nullptr, nullptr},
        {nullptr, "", ""},   {"", "y", "y"}, {"ab", "cd", "abcd"},
    };
    for (const auto& c : cases) {
        String viaString(c.before);
        viaString.Append(String(c.appended));
        EXPECT_EQ(Show(viaString), Show(c.after)) << Show(c.before) << " + " << Show(c.appended);

        String viaText(c.before);
        viaText.Append(c.appended);
        EXPECT_EQ(Show(viaText), Show(c.after)) << Show(c.before) << " + " << Show(c.appended);

        EXPECT_EQ(Show(ConcatStrings(String(c.before), String(c.appended))), Show(c.after));
    }

    String twice("ab");
    // The appended text is the one being extended, so it has to be read before its storage is
    // released or overwritten; "ab" must give "abab".
    twice.Append(twice);
    EXPECT_EQ(Show(twice), "abab");
}

// With no recovery guard in place a refused allocation is not an error to the caller: Append
// leaves its target as it was, construction gives null, and ConcatStrings returns its left part
// "a" alone. The inner scope ends the refusal before the results are looked at.
TEST(StringTest, AppendWithoutMemoryKeepsTheText) {
    String s("x");
    String nothing;
    String concatenated;
    String huge;
    {
        HeapRefused refused;
        s.Append(kHuge.c_str());
        nothing.Append(kHuge.c_str());
        huge = String(kHuge.c_str());
        concatenated = ConcatStrings(String("a"), String(kHuge.c_str()));
    }
    EXPECT_EQ(Show(s), "x");
    EXPECT_EQ(nothing.CStr(), nullptr);
    EXPECT_EQ(huge.CStr(), nullptr);
    EXPECT_EQ(Show(concatenated), "a");
}

// Under a MemoryRecoveryGuard the same refusal throws MemoryRecovery out of the String call. The
// source text must exist before the heap is refused, since it is itself too large for a pool
// block.
TEST(StringTest, RecoveryJumpLeavesTheStringIntact) {
    String appended("x");
    String assigned("old");
    const String source(kHuge.c_str());
    HeapRefused refused;
    MemoryRecoveryGuard guard;
    EXPECT_THROW(appended.Append(kHuge.c_str()), MemoryRecovery);
    EXPECT_EQ(Show(appended), "x");
    // Append still had its old text after the throw, but Assign ends null: "old" is gone, and the
    // pointer must not be left on released storage.
    EXPECT_THROW(assigned.Assign(source), MemoryRecovery);
    EXPECT_EQ(assigned.CStr(), nullptr);
}

// Counts are clamped to 0 and to the characters available, so Mid(4, 99) gives "ef". A negative
// start moves to 0 without shortening the count, which makes Mid(-2, 3) "abc" and not "a". Nothing
// left to take gives an allocated empty text; null comes only from a null String.
TEST(StringTest, LeftRightMidClampToTheText) {
    const String abcdef("abcdef");
    const struct {
        String result;
        const char* expected;
    } cases[] = {
        {abcdef.Left(2), "ab"},      {abcdef.Left(0), ""},         {abcdef.Left(6), "abcdef"},
        {abcdef.Left(99), "abcdef"}, {abcdef.Left(-1), ""},        {abcdef.Right(2), "ef"},
        {abcdef.Right(0), ""},       {abcdef.Right(99), "abcdef"}, {abcdef.Right(-4), ""},
        {abcdef.Mid(1, 3), "bcd"},   {abcdef.Mid(4, 99), "ef"},    {abcdef.Mid(6, 1), ""},
        {abcdef.Mid(99, 2), ""},     {abcdef.Mid(-2, 3), "abc"},   {abcdef.Mid(2, -1), ""},
        {String().Left(3), nullptr}, {String().Right(3), nullptr}, {String().Mid(0, 3), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(c.result), Show(c.expected));
}

// Case changes touch the ASCII letters alone. The bytes C9 and E9 would be a case pair in a Latin
// code page, yet they pass through both directions unchanged.
TEST(StringTest, CaseAndBlanksChangeInPlace) {
    String s("Ab z\xC9\xE9 1_");
    s.ToUpper();
    EXPECT_EQ(Show(s), "AB Z\xC9\xE9 1_");
    s.ToLower();
    EXPECT_EQ(Show(s), "ab z\xC9\xE9 1_");
    s.SpacesToUnderscores();
    EXPECT_EQ(Show(s), "ab_z\xC9\xE9_1_");

    String null;
    null.ToUpper();
    null.ToLower();
    null.SpacesToUnderscores();
    EXPECT_EQ(null.CStr(), nullptr);

    char plain[] = " a b ";
    SpacesToUnderscores(plain);
    EXPECT_STREQ(plain, "_a_b_");
    SpacesToUnderscores(nullptr);
}

// Null sorts before the empty text and is not equal to it. Letters fold to lower case before
// ordering: '_' (0x5F) is less than 'a' (0x61), whereas folding to upper case would put 'A' (0x41)
// first. Bytes order as unsigned, so 'z' (0x7A) comes before 0x80.
TEST(StringTest, EqualsAndLessIgnoreCase) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
        bool less; // a.Less(b)
    } cases[] = {
        {nullptr, nullptr, true, false},
        {nullptr, "", false, true},
        {"", nullptr, false, false},
        {nullptr, "a", false, true},
        {"", "", true, false},
        {"ABC", "abc", true, false},
        {"abc", "abd", false, true},
        {"ABD", "abc", false, false},
        {"ab", "abc", false, true},
        {"abc", "AB", false, false},
        // Only A-Z fold: '_' (0x5F) lies between the upper and lower case letters.
        {"_", "A", false, true},
        {"\xC9", "\xE9", false, true},
        {"z", "\x80", false, true},
    };
    for (const auto& c : cases) {
        const String a(c.a);
        const String b(c.b);
        EXPECT_EQ(a.Equals(b), c.equal) << Show(c.a) << " vs " << Show(c.b);
        EXPECT_EQ(a.NotEquals(b), !c.equal) << Show(c.a) << " vs " << Show(c.b);
        EXPECT_EQ(a.Less(b), c.less) << Show(c.a) << " vs " << Show(c.b);
    }
}

// Unlike Equals, this ordering treats null and the empty text as the same. The result is exactly
// -1, 0 or 1. With signed characters 0x80 would be negative and sort before 'z', which the last
// rows rule out.
TEST(StringTest, CompareIsCaseSensitiveAndUnsigned) {
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {nullptr, nullptr, 0}, {nullptr, "", 0},  {"", nullptr, 0},   {nullptr, "a", -1},
        {"a", nullptr, 1},     {"abc", "abc", 0}, {"ABC", "abc", -1}, {"abc", "ABC", 1},
        {"ab", "abc", -1},     {"b", "abc", 1},   {"z", "\x80", -1},  {"\xFF", "\x80", 1},
        {"a\x81", "a\x7F", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String::Compare(String(c.a), String(c.b)), c.result)
            << Show(c.a) << " vs " << Show(c.b);
        EXPECT_EQ(String::CompareCStr(String(c.a), c.b), c.result)
            << Show(c.a) << " vs " << Show(c.b);
        EXPECT_EQ(CompareCStrings(c.a, c.b), c.result) << Show(c.a) << " vs " << Show(c.b);
    }
}

// Both backslash and colon end the directory, but a backslash is dropped while a colon after a
// name stays: "Proj:f.seg" gives "Proj:". The extension starts after the last dot of the whole
// text, even one in a directory, so "C:\dir.x\file" has the extension "x\file". BaseName cuts out
// the file name first and is not affected by that dot. No dot gives a null extension, a final dot
// an empty one.
TEST(StringTest, PathParts) {
    const struct {
        const char* name;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* withoutExtension;
        const char* baseName;
    } cases[] = {
        {"C:\\a\\b", "C:\\a", "b", nullptr, "C:\\a\\b", "b"},
        {"C:\\", "C:", "", nullptr, "C:\\", ""},
        {"Proj:file.seg", "Proj:", "file.seg", "seg", "Proj:file", "file"},
        {"Proj:sub\\f.seg", "Proj:sub", "f.seg", "seg", "Proj:sub\\f", "f"},
        {"Proj:f.seg", "Proj:", "f.seg", "seg", "Proj:f", "f"},
        {"f.seg", "", "f.seg", "seg", "f", "f"},
        {"C:\\dir.x\\file", "C:\\dir.x", "file", "x\\file", "C:\\dir", "file"},
        {"C:\\a\\b.c.d", "C:\\a", "b.c.d", "d", "C:\\a\\b.c", "b.c"},
        {"name.", "", "name.", "", "name", "name"},
        {"", "", "", nullptr, "", ""},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const String name(c.name);
        SCOPED_TRACE(Show(c.name));

        // The editing form works on a copy, so that the form returning a new String can be checked
        // against the untouched name and must give the same answer.
        String truncated(name);
        truncated.TruncateToDirectory();
        EXPECT_EQ(Show(truncated), Show(c.directory));
        EXPECT_EQ(Show(name.DirectoryPart()), Show(c.directory));

        EXPECT_EQ(Show(name.FindFileName()), Show(c.fileName));
        EXPECT_EQ(Show(name.FileNamePart()), Show(c.fileName));

        EXPECT_EQ(Show(name.FindExtension()), Show(c.extension));
        EXPECT_EQ(Show(name.ExtensionPart()), Show(c.extension));

        String stripped(name);
        stripped.StripExtension();
        EXPECT_EQ(Show(stripped), Show(c.withoutExtension));
        EXPECT_EQ(Show(name.WithoutExtension()), Show(c.withoutExtension));

        EXPECT_EQ(Show(name.BaseName()), Show(c.baseName));
        EXPECT_EQ(Show(name), Show(c.name)); // the non-editing parts leave the name alone
    }
}

TEST(StringTest, FoundPartsPointIntoTheText) {
    const String name("Proj:sub\\f.seg");
    // The results are borrowed pointers into the String's own text: in "Proj:sub\f.seg" the file
    // name starts at offset 9 and the extension at 11, just past the dot.
    EXPECT_EQ(name.FindFileName(), name.CStr() + 9);
    EXPECT_EQ(name.FindExtension(), name.CStr() + 11);
}

TEST(StringTest, AppendPathAddsASeparator) {
    String path("C:\\a");
    AppendPathPart(&path, "b");
    EXPECT_EQ(Show(path), "C:\\a\\b");
    AppendPathString(&path, String("c.seg"));
    EXPECT_EQ(Show(path), "C:\\a\\b\\c.seg");

    // The separator is added even when there is nothing before it, so a null path becomes "\x".
    String empty;
    AppendPathPart(&empty, "x");
    EXPECT_EQ(Show(empty), "\\x");

    String kept("C:\\a");
    {
        HeapRefused refused;
        AppendPathPart(&kept, kHuge.c_str());
    }
    // Separator and part arrive together or not at all; a failed append must not leave a trailing
    // backslash behind.
    EXPECT_EQ(Show(kept), "C:\\a");
}

TEST(StringTest, NamePairStartsAndEndsEmpty) {
    NamePair pair;
    pair.first = String("camera");
    pair.second = String("light");
    pair.position = 7;

    // Clearing also resets the position, while the check after FreeNamePair looks just at the two
    // Strings, which must be null and not left on released text.
    ClearNamePair(&pair);
    EXPECT_EQ(pair.first.CStr(), nullptr);
    EXPECT_EQ(pair.second.CStr(), nullptr);
    EXPECT_EQ(pair.position, 0);

    pair.first = String("camera");
    pair.second = String("light");
    FreeNamePair(&pair);
    EXPECT_EQ(pair.first.CStr(), nullptr);
    EXPECT_EQ(pair.second.CStr(), nullptr);
}

} // namespace
