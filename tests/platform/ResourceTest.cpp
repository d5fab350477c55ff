// The compiled resources: menus, accelerators, cursors, icons, bitmaps and strings, and a
// check that every resource the code asks for by a literal name or id exists.

#include "WindowTest.h"

#include "platform/Accelerator.h"
#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/Program.h"
#include "platform/Resources.h"
#include "platform/TestSeam.h"

#include "base/StringTable.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace win;

namespace {

class Resources : public WindowTest {};

TEST_F(Resources, TheStartMenuAndKeysAreCompiledIn) {
    HMENU menu = LoadMenu(ProgramInstance(), "MenuInit");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 6);
    char text[64];
    GetMenuString(file, 1996, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 3), 1980u);
    DestroyMenu(menu);

    HACCEL keys = LoadAccelerators(ProgramInstance(), "initaccel");
    ASSERT_NE(keys, nullptr);
    MakeMdiFrame();
    seam::DispatchPending();
    ClearLog();
    seam::TypeKey('N', seam::kControl);
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!TranslateAccelerator(frame, keys, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    std::vector<Received> commands = LogOf(frame, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 1998);
}

TEST_F(Resources, CursorsIconsAndFacesLoad) {
    // The mouse modes name their cursors.
    for (const char* name :
         {"Add", "Bias", "COG", "Extrude", "Glue", "Group", "Help", "Move", "Paste", "Pivot",
          "Quick", "Render", "Rotate", "Scale", "ScaleDecal", "Translate", "Turn", "Zoom"})
        EXPECT_NE(LoadCursor(ProgramInstance(), name), nullptr) << name;
    EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, "Zoom"), nullptr);
    EXPECT_NE(LoadIcon(ProgramInstance(), "Zentor"), nullptr);
    EXPECT_EQ(LoadIcon(ProgramInstance(), "Zentor"), LoadIcon(ProgramInstance(), "ZENTOR"));
    // A draw button's faces: normal, pressed and disabled.
    for (WORD face : {20006, 20009}) {
        for (WORD offset : {0, 4000, 8000}) {
            HBITMAP bitmap = LoadBitmap(ProgramInstance(), MAKEINTRESOURCE(face + offset));
            ASSERT_NE(bitmap, nullptr) << face + offset;
            BITMAP info{};
            EXPECT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
            EXPECT_EQ(info.bmWidth, 24);
            EXPECT_EQ(info.bmHeight, 22);
            DeleteObject(bitmap);
        }
    }
    EXPECT_EQ(LoadBitmap(ProgramInstance(), MAKEINTRESOURCE(20001)), nullptr);
    char text[8];
    EXPECT_EQ(LoadString(ProgramInstance(), 301, text, sizeof text), 6);
    EXPECT_STREQ(text, "Zentor");
    EXPECT_EQ(LoadString(ProgramInstance(), 9999, text, sizeof text), 0);
}

// The calls whose literal name or id names a resource.
struct Asked {
    std::string kind;
    std::string name;
    std::string where;
};

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's sources; the installer has resources of its own, which its tests check.
std::vector<std::filesystem::path> Sources(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"base", "platform", "app", "geometry", "sculpt", "figure", "action",
                               "choreography", "render", "material"}) {
        std::filesystem::path dir = root / folder;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                files.push_back(entry.path());
        }
    }
    return files;
}

// The values a constant of that name is given anywhere ("kName = 28").
std::set<std::string> ValuesOf(const std::vector<std::string>& texts, const std::string& name) {
    std::set<std::string> values;
    for (const std::string& text : texts) {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + 1)) {
            std::size_t i = at + name.size();
            bool whole = (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                       text[at - 1] == '_'));
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (!whole || i >= text.size() || text[i] != '=' || text.compare(i, 2, "==") == 0)
                continue;
            ++i;
            while (i < text.size() && text[i] == ' ')
                ++i;
            std::size_t digits = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
            if (i > digits)
                values.insert(text.substr(digits, i - digits));
        }
    }
    return values;
}

std::vector<Asked> AskedFor(const std::vector<std::filesystem::path>& files,
                            std::vector<std::string>* texts) {
    static const std::regex named(
        R"re(\b(LoadCursor|LoadIcon|LoadMenu|LoadAccelerators|DialogBox|DialogBoxParam|SetCursorByName)\s*\([^;"]*?"([^"]+)")re");
    static const std::regex numbered(
        R"re(\b(LoadBitmap|LoadIcon|LoadCursor|DialogBox|DialogBoxParam)\s*\([^;]*?MAKEINTRESOURCE\s*\(\s*(\d+)\s*\))re");
    static const std::regex strings(
        R"re(\b(ResString|LoadResString|LoadResBuffer)\s*\(\s*(\w+))re");
    static const std::regex byId(R"re(\bMessage(?:Box)?ById\s*\(\s*(\w+)\s*,\s*(\w+))re");
    std::vector<Asked> asked;
    for (const auto& file : files) {
        std::string text = Read(file);
        texts->push_back(text);
        std::string where = file.filename().string();
        bool asks = false;
        for (const char* call :
             {"Load", "DialogBox", "SetCursorByName", "ResString", "ResBuffer", "ById"})
            asks = asks || text.find(call) != std::string::npos;
        if (!asks)
            continue;
        auto each = [&text](const std::regex& pattern, auto&& take) {
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
                take(*it);
        };
        each(named, [&](const std::smatch& m) {
            std::string call = m[1];
            std::string kind = call == "SetCursorByName" ? "LoadCursor" : call;
            if (call == "SetCursorByName" && (m[2] == "WakeUp" || m[2] == "Snooze"))
                return;
            asked.push_back({kind, m[2], where});
        });
        each(numbered, [&](const std::smatch& m) {
            asked.push_back({m[1], "#" + m[2].str(), where});
        });
        each(strings, [&](const std::smatch& m) { asked.push_back({"string", m[2], where}); });
        each(byId, [&](const std::smatch& m) {
            asked.push_back({"string", m[1], where});
            asked.push_back({"string", m[2], where});
        });
    }
    return asked;
}

bool Exists(const std::string& kind, const std::string& name) {
    std::string id = name[0] == '#' ? name.substr(1) : "";
    LPCSTR resource = id.empty() ? name.c_str() : MAKEINTRESOURCE(static_cast<WORD>(std::stoi(id)));
    if (kind == "LoadCursor")
        return LoadCursor(ProgramInstance(), resource) != nullptr;
    if (kind == "LoadIcon")
        return LoadIcon(ProgramInstance(), resource) != nullptr;
    if (kind == "LoadMenu") {
        HMENU menu = LoadMenu(ProgramInstance(), resource);
        DestroyMenu(menu);
        return menu != nullptr;
    }
    if (kind == "LoadAccelerators")
        return LoadAccelerators(ProgramInstance(), resource) != nullptr;
    if (kind == "LoadBitmap") {
        HBITMAP bitmap = LoadBitmap(ProgramInstance(), resource);
        DeleteObject(bitmap);
        return bitmap != nullptr;
    }
    // A dialog exists when it runs: its script ends it at once.
    seam::AnswerDialog({[](HWND dialog) { EndDialog(dialog, 7); }});
    LONG_PTR result = DialogBox(ProgramInstance(), resource, nullptr,
                                [](HWND, UINT, WPARAM, LPARAM) -> LONG_PTR { return FALSE; });
    if (result != 7)
        seam::ForgetAnswers();
    return result == 7;
}

TEST_F(Resources, EveryResourceTheCodeAsksForExists) {
    std::filesystem::path root =
        std::filesystem::path(ZENTOR_TEST_FIXTURES).parent_path().parent_path();
    std::vector<std::filesystem::path> files = Sources(root);
    ASSERT_FALSE(files.empty());
    std::vector<std::string> texts;
    std::vector<Asked> asked = AskedFor(files, &texts);
    int checked = 0;
    for (const Asked& a : asked) {
        if (a.kind != "string") {
            EXPECT_TRUE(Exists(a.kind, a.name)) << a.kind << " " << a.name << " in " << a.where;
            ++checked;
            continue;
        }
        std::set<std::string> ids;
        if (std::isdigit(static_cast<unsigned char>(a.name[0])))
            ids.insert(a.name);
        else if (a.name.size() > 1 && a.name[0] == 'k' &&
                 std::isupper(static_cast<unsigned char>(a.name[1])))
            ids = ValuesOf(texts, a.name);
        for (const std::string& id : ids) {
            EXPECT_NE(FindResString(static_cast<std::uint16_t>(std::stoi(id))), nullptr)
                << "string " << id << " (" << a.name << ") in " << a.where;
            ++checked;
        }
    }
    // The scan finds the layer's own asking, at least.
    EXPECT_GT(checked, 0);
}

} // namespace
