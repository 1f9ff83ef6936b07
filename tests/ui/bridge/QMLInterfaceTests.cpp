// The views speak to the bridge and the menu target through names that
// only QML resolves, at run time: a name or an argument count that the
// real object lacks fails only when a user reaches that control. This
// reads every QML file of the application and checks each use against the
// real types.
#include "ui/bridge/StoreBridge.h"
#include "ui/shell/ApplicationMenuActions.h"

#include <QMetaMethod>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;

struct Use {
    std::string name;
    std::optional<int> arguments; // none: read or assigned, not called
    std::string file;
};

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The number of arguments of the call whose "(" is at `open`: commas at the
// call's own level, outside strings.
int argumentCount(const std::string& text, size_t open) {
    int depth = 0, commas = 0;
    bool any = false;
    char quote = 0;
    for (size_t at = open + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            if (c == '\\') ++at;
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'' || c == '`') quote = c;
        else if (c == '(' || c == '[' || c == '{') ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        else if (c == ')') return any ? commas + 1 : 0;
        else if (c == ',' && depth == 0) ++commas;
        if (!std::isspace(static_cast<unsigned char>(c))) any = true;
    }
    return commas + 1;
}

// A call that outlives its view names its target and method apart,
// `MainThreadTasks.invokeLater(Store, "method", text, delay)`: the method
// gets the one text.
void addScheduledCalls(const std::string& text, const std::string& object, const std::string& file,
                       std::vector<Use>& uses) {
    const std::regex scheduled(R"(\binvokeLater\(\s*)" + object + R"(\s*,\s*["']([A-Za-z_]\w*)["'])");
    for (std::sregex_iterator match(text.begin(), text.end(), scheduled), end; match != end; ++match)
        uses.push_back({(*match)[1].str(), 1, file});
}

std::vector<Use> usesIn(const std::string& text, const std::string& object, const std::string& file) {
    const std::regex use("\\b" + object + R"(\.([A-Za-z_]\w*)\s*(\()?)");
    std::vector<Use> uses;
    for (std::sregex_iterator match(text.begin(), text.end(), use), end; match != end; ++match) {
        std::optional<int> arguments;
        if ((*match)[2].matched)
            arguments = argumentCount(text, static_cast<size_t>(match->position(2)));
        uses.push_back({(*match)[1].str(), arguments, file});
    }
    addScheduledCalls(text, object, file, uses);
    return uses;
}

std::vector<Use> usesUnder(const fs::path& folder, const std::string& object) {
    std::vector<Use> uses;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".qml") continue;
        auto found = usesIn(readAll(entry.path()), object, entry.path().filename().string());
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

// A property is read, assigned or (a signal) connected; a call needs a
// method of that name taking that many arguments (default arguments make
// one method per count).
bool offers(const QMetaObject& type, const Use& use) {
    const QByteArray name = QByteArray::fromStdString(use.name);
    if (!use.arguments) {
        if (type.indexOfProperty(name.constData()) >= 0) return true;
        for (int index = 0; index < type.methodCount(); ++index)
            if (type.method(index).name() == name) return true;
        return false;
    }
    for (int index = 0; index < type.methodCount(); ++index) {
        const QMetaMethod method = type.method(index);
        if (method.name() == name && method.parameterCount() == *use.arguments) return true;
    }
    return false;
}

std::vector<std::string> missing(const QMetaObject& type, const std::vector<Use>& uses) {
    std::vector<std::string> absent;
    for (const Use& use : uses)
        if (!offers(type, use))
            absent.push_back(use.name + (use.arguments ? "(" + std::to_string(*use.arguments) + " arguments)" : "") +
                             " in " + use.file);
    return absent;
}

const fs::path applicationQML = fs::path(VELMO_SOURCE_DIR) / "src/ui";

TEST(QMLInterface, EveryStoreUseIsOnTheRealBridgeWithItsArgumentCount) {
    const auto uses = usesUnder(applicationQML, "Store");
    ASSERT_GT(uses.size(), 30u) << "the scan finds the views' store names";
    for (const std::string& absent : missing(StoreBridge::staticMetaObject, uses)) ADD_FAILURE() << absent;
}

TEST(QMLInterface, EveryMenuActionsUseIsOnTheRealMenuTarget) {
    const auto uses = usesUnder(applicationQML, "MenuActions");
    ASSERT_FALSE(uses.empty());
    for (const std::string& absent : missing(ApplicationMenuActions::staticMetaObject, uses)) ADD_FAILURE() << absent;
}

// The scan itself: a call the bridge lacks, a wrong argument count and a
// property read are told apart, nested calls and strings aside.
TEST(QMLInterface, TheScanFindsCallsWithTheirArgumentCounts) {
    const std::string text = R"(
        onClicked: Store.beginAddingSecret(row.name)
        visible: Store.showSecretEditor && Store.keychainContains("A, B")
        onAccepted: Store.startServerCheck(Store.selectedServerID, f(1, 2))
        Component.onCompleted: { Store.refreshDiscovery(); Store.forgetEverything(1) }
    )";
    const auto uses = usesIn(text, "Store", "Throwaway.qml");
    ASSERT_EQ(uses.size(), 7u);
    EXPECT_EQ(uses[0].arguments, 1);
    EXPECT_EQ(uses[1].arguments, std::nullopt);
    EXPECT_EQ(uses[2].arguments, 1) << "the comma inside the string does not count";
    EXPECT_EQ(uses[3].arguments, 2) << "the nested call's comma does not count";
    EXPECT_EQ(uses[5].arguments, 0);
    EXPECT_EQ(missing(StoreBridge::staticMetaObject, uses),
              std::vector<std::string>{"forgetEverything(1 arguments) in Throwaway.qml"});
    EXPECT_FALSE(offers(StoreBridge::staticMetaObject, {"beginAddingSecret", 3, "Throwaway.qml"}));
}

TEST(QMLInterface, TheScanFindsACallScheduledOnTheStore) {
    const std::string text = R"(
        onClicked: MainThreadTasks.invokeLater(Store, "beginAddingSecret", modelData, 350)
        onPressed: MainThreadTasks.invokeLater( Store , 'forgetEverything', modelData, 10)
        onReleased: MainThreadTasks.invokeLater(buttons, "dismiss", modelData, 10)
    )";
    const auto uses = usesIn(text, "Store", "Throwaway.qml");
    ASSERT_EQ(uses.size(), 2u) << "another target is not the store";
    EXPECT_EQ(uses[0].name, "beginAddingSecret");
    EXPECT_EQ(uses[0].arguments, 1) << "the method gets the one text";
    EXPECT_EQ(missing(StoreBridge::staticMetaObject, uses),
              std::vector<std::string>{"forgetEverything(1 arguments) in Throwaway.qml"});
}

} // namespace
} // namespace velmo
