// The shell's QML speaks to the store through names: every name it uses
// must be the real bridge's (and the menu target's), every text it assigns
// must be one the bridge accepts, and the Qt Quick tests' fakes must offer
// the same names.
#include "app/ApplicationMenuActions.h"
#include "app/StoreBridge.h"

#include "TemporaryDirectory.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <QMetaMethod>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error: a missing fake then offers
// no name, and the tests that look in it fail there.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Looks at the folder itself, not at folders below it, and in no fixed order.
std::vector<fs::path> shellQMLFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(VELMO_SOURCE_DIR) / "src/ui/shell"))
        if (entry.path().extension() == ".qml") files.push_back(entry.path());
    return files;
}

// Every `Object.name` the shell's QML reads, writes or calls, with a file
// that does.
std::map<std::string, std::string> namesUsed(const std::string& object) {
    // The word boundary keeps `FakeStore.title` from counting as a use of `Store`. The name ends
    // at the first character that is not a letter, so `Store.rows.length` yields `rows`. Comments
    // and strings in the QML are scanned too.
    const std::regex use("\\b" + object + R"(\.([A-Za-z]+))");
    std::map<std::string, std::string> names;
    for (const fs::path& file : shellQMLFiles()) {
        const std::string text = readAll(file);
        // The matches point into `text`, which is why it is a named variable that outlives the
        // loop. `emplace` keeps the first file seen for a name.
        for (std::sregex_iterator match(text.begin(), text.end(), use), end; match != end; ++match)
            names.emplace((*match)[1].str(), file.filename().string());
    }
    return names;
}

// Inherited members count. Methods are compared by bare name because the QML scan knows no
// parameter types, which `indexOfMethod` would need.
bool offers(const QMetaObject& type, const std::string& name) {
    if (type.indexOfProperty(name.c_str()) >= 0) return true;
    for (int index = 0; index < type.methodCount(); ++index)
        if (type.method(index).name() == QByteArray::fromStdString(name)) return true;
    return false;
}

// The fake declares each name as a property or a function.
bool fakeOffers(const std::string& fake, const std::string& name) {
    // For `title`, both `property string title` and `function title(` match, while the closing
    // boundary rejects `titleText`. A signal is not matched.
    const std::regex declared(R"(\b(?:property\s+\w+|function)\s+)" + name + R"(\b)");
    return std::regex_search(readAll(fs::path(VELMO_SOURCE_DIR) / "tests/app/shell" / fake), declared);
}

TEST(ShellStoreInterface, EveryStoreNameTheShellUsesIsTheBridgesAndTheFakes) {
    const auto used = namesUsed("Store");
    ASSERT_GT(used.size(), 30u) << "the scan finds the shell's store names";
    for (const auto& [name, file] : used) {
        SCOPED_TRACE(name + " in " + file);
        EXPECT_TRUE(offers(StoreBridge::staticMetaObject, name));
        EXPECT_TRUE(fakeOffers("FakeStore.qml", name));
    }
}

TEST(ShellStoreInterface, EveryMenuTargetNameIsTheRealTargetsAndTheFakes) {
    const auto used = namesUsed("MenuActions");
    // The exact count also fails when the QML starts using another name, so it changes together
    // with the shell.
    ASSERT_EQ(used.size(), 3u);
    for (const auto& [name, file] : used) {
        SCOPED_TRACE(name + " in " + file);
        EXPECT_TRUE(offers(ApplicationMenuActions::staticMetaObject, name));
        EXPECT_TRUE(fakeOffers("FakeMenuActions.qml", name));
    }
}

TEST(ShellStoreInterface, EveryTextTheShellAssignsIsOneTheBridgeTakes) {
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};
    // Takes only quoted literals: `Store.page = "skills"` matches, while the comparison
    // `Store.page == "skills"` does not. The `re` delimiter is needed because the pattern itself
    // contains `)"`.
    const std::regex assignment(R"re(\bStore\.([A-Za-z]+)\s*=\s*"([^"]*)")re");
    int assignments = 0;
    for (const fs::path& file : shellQMLFiles()) {
        const std::string text = readAll(file);
        for (std::sregex_iterator match(text.begin(), text.end(), assignment), end; match != end; ++match) {
            const std::string name = (*match)[1].str();
            const QString value = QString::fromStdString((*match)[2].str());
            SCOPED_TRACE(name + " = \"" + value.toStdString() + "\" in " + file.filename().string());
            // `setProperty` on an undeclared name creates a dynamic property that reads back
            // equal, so a misspelt name is caught by the store names test above, not here.
            bridge.setProperty(name.c_str(), value);
            // Reading back reveals a setter that ignored or altered the text.
            EXPECT_EQ(bridge.property(name.c_str()).toString(), value);
            ++assignments;
        }
    }
    // Without a minimum, a pattern that matched nothing would pass.
    EXPECT_GE(assignments, 3);
}

} // namespace
} // namespace velmo
