// The Program Manager's DDE service, stood in for by the desktop's menu entries: what its
// commands write, that the desktop's own checker accepts them, and that a program of any
// name starts from its entry.

#include "platform/Dde.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace win;

namespace {

// The keys of a desktop entry's group, their values as written.
std::map<std::string, std::string> EntryKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        at = end + 1;
    }
    return keys;
}

// A string value as a desktop reads it.
std::string Unescaped(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char c = value[++i];
        text += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return text;
}

// The arguments of an Exec value, by the quoting rules and the field codes' %%.
std::vector<std::string> ExecArguments(const std::string& value) {
    const std::string text = Unescaped(value);
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            current += '%';
            ++i;
        } else if (c == ' ' && !quoted) {
            if (any || !current.empty())
                arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.empty())
        arguments.push_back(current);
    return arguments;
}

class ProgramManagerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DdeInitialize(&instance, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR); }
    void TearDown() override { DdeUninitialize(instance); }

    bool Execute(const std::string& commands, const char* service = "PROGMAN") {
        HSZ name = DdeCreateStringHandle(instance, service, CP_WINANSI);
        HSZ topic = DdeCreateStringHandle(instance, "PROGMAN", CP_WINANSI);
        HCONV conversation = DdeConnect(instance, name, topic, nullptr);
        bool accepted = false;
        if (conversation != nullptr) {
            DWORD result = 0;
            accepted = DdeClientTransaction(reinterpret_cast<const BYTE*>(commands.data()),
                                            static_cast<DWORD>(commands.size()), conversation,
                                            nullptr, CF_TEXT, XTYP_EXECUTE, 1000,
                                            &result) != nullptr;
            EXPECT_EQ(result, accepted ? DDE_FACK : 0u);
            DdeDisconnect(conversation);
        }
        DdeFreeStringHandle(instance, name);
        DdeFreeStringHandle(instance, topic);
        return accepted;
    }

    std::string Stored(const std::string& below) const { return home.Stored(below).CStr(); }

    test::ScopedSettings settings;
    test::ScratchDirectory home;
    test::ScopedEnvironment data{"XDG_DATA_HOME", (home.path / "data").string()};
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", (home.path / "config").string()};
    DWORD instance = 0;
};

TEST_F(ProgramManagerTest, AGroupBecomesAMenuWithAnEntryPerItem) {
    const std::string destination = "Zentor $'\"%&";
    test::WriteWholeFile(home.path / destination / "zentor", "#!/bin/sh\n");
    test::WriteWholeFile(home.path / destination / "zentor.png", "png");
    const std::string program = Stored(destination + "\\zentor");
    const std::string quoted = "\"" + [&] {
        std::string doubled;
        for (char c : program)
            doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
        return doubled;
    }() + "\"";
    ASSERT_TRUE(Execute("[CreateGroup(Zentor 3,ZENTOR.GRP)]"
                        "[AddItem(" + quoted + ",Zentor," + Stored(destination + "\\zentor.png") +
                        ",0)]"
                        "[AddItem(" + quoted + ",\"Zentor (again)\"," +
                        Stored(destination + "\\zentor.ico") + ",3)]"));
    const test::fs::path entry = home.path / "data" / "applications" / "zentor-zentor.desktop";
    const test::fs::path second = home.path / "data" / "applications" / "zentor-zentor-again.desktop";
    const test::fs::path directory = home.path / "data" / "desktop-directories" / "zentor.directory";
    const test::fs::path menu = home.path / "config" / "menus" / "applications-merged" / "zentor.menu";
    for (const test::fs::path& file : {entry, second, directory, menu})
        ASSERT_TRUE(test::fs::exists(file)) << file;

    const auto keys = EntryKeys(test::ReadWholeFile(entry));
    EXPECT_EQ(keys.at("Name"), "Zentor");
    EXPECT_EQ(ExecArguments(keys.at("Exec")),
              std::vector<std::string>{(home.path / destination / "zentor").string()});
    EXPECT_EQ(Unescaped(keys.at("Path")), (home.path / destination).string());
    EXPECT_EQ(Unescaped(keys.at("Icon")), (home.path / destination / "zentor.png").string());
    // An icon that is no picture, here one that does not exist, gives no Icon key.
    EXPECT_EQ(EntryKeys(test::ReadWholeFile(second)).count("Icon"), 0u);
    EXPECT_EQ(EntryKeys(test::ReadWholeFile(directory)).at("Name"), "Zentor 3");
    const std::string menuText = test::ReadWholeFile(menu);
    EXPECT_NE(menuText.find("<Name>Zentor 3</Name>"), std::string::npos);
    EXPECT_NE(menuText.find("<Filename>zentor-zentor.desktop</Filename>"), std::string::npos);
    EXPECT_NE(menuText.find("<Filename>zentor-zentor-again.desktop</Filename>"), std::string::npos);

    // The desktop's own checker finds nothing wrong.
    for (const test::fs::path& file : {entry, second, directory}) {
        const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string said;
        char block[256];
        while (std::fgets(block, sizeof block, pipe) != nullptr)
            said += block;
        EXPECT_EQ(pclose(pipe), 0) << said;
        EXPECT_EQ(said.find("error"), std::string::npos) << said;
    }
}

TEST_F(ProgramManagerTest, CommandsItDoesNotUnderstandWriteNothing) {
    const char* const refused[] = {
        "[AddItem(C:\\zentor,Zentor,C:\\zentor.png,0)]",
        "[CreateGroup(Zentor)][ShowGroup(Zentor,1)]",
        "[CreateGroup(Zentor)",
        "CreateGroup(Zentor)",
        "[CreateGroup(\"Zentor)]",
        "[CreateGroup()]",
    };
    for (const char* commands : refused) {
        EXPECT_FALSE(Execute(commands)) << commands;
        EXPECT_FALSE(test::fs::exists(home.path / "data")) << commands;
        EXPECT_FALSE(test::fs::exists(home.path / "config" / "menus")) << commands;
    }
    EXPECT_FALSE(Execute("[CreateGroup(Zentor)]", "SOMEONE"));
}

TEST_F(ProgramManagerTest, AnEntryThatCannotBeWrittenFailsTheCommands) {
    test::WriteWholeFile(home.path / "data", "a file where the folder would be");
    EXPECT_FALSE(Execute("[CreateGroup(Zentor)][AddItem(" + Stored("zentor") + ",Zentor,,0)]"));
    EXPECT_FALSE(test::fs::exists(home.path / "config" / "menus" / "applications-merged" / "zentor.menu"));
}

} // namespace
