/*
 * Checks that the enumerations QML sees agree with the store's in name, number and count, and that
 * a value from QML is taken by number alone. A shared template walks one pair of enumerations,
 * turning each value into its key, its number and back. The first test feeds it a table of
 * expected names per enumeration; the second parses single variants.
 */
#include "ui/bridge/BridgeEnumerations.h"

#include "ui/bridge/BridgeValue.h"

#include <QMetaEnum>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace velmo {
namespace {

// "routedCalls" as QML names the case: "RoutedCalls".
std::string capitalised(std::string_view name) {
    std::string text(name);
    // toupper is undefined for a negative char, hence the step through unsigned char.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Every case of the store's enumeration has a QML case of its number, and
// the QML enumeration has no case more: a case added to one side only fails
// here instead of showing the wrong page.
template <QmlCaseEnumeration Enum>
void expectMirrored(const std::map<Enum, std::string>& qmlNames) {
    // Index 0 is the first enumeration of the mirror's meta-object, so the mirrored one has to
    // stand there.
    const QMetaEnum mirror = QmlCases<Enum>::metaObject().enumerator(0);
    EXPECT_EQ(static_cast<std::size_t>(mirror.keyCount()), allCases<Enum>().size());
    for (const Enum value : allCases<Enum>()) {
        SCOPED_TRACE(std::string(rawValue(value)));
        const int number = static_cast<int>(value);
        // ASSERT leaves this helper before at() could throw on a missing name; the calling test
        // goes on with its next enumeration.
        ASSERT_TRUE(qmlNames.contains(value));
        EXPECT_EQ(mirror.valueToKey(number), qmlNames.at(value));
        EXPECT_EQ(qmlCase<Enum>(number), value);
        EXPECT_EQ(BridgeValue::toVariant(value), QVariant(number));
        EXPECT_EQ(BridgeValue::Parser<Enum>::parse(QVariant(number)), value);
    }
    // The numbers just outside both ends must give no case: with twelve sections, -1 and 12.
    EXPECT_FALSE(qmlCase<Enum>(-1));
    EXPECT_FALSE(qmlCase<Enum>(static_cast<int>(allCases<Enum>().size())));
}

TEST(BridgeEnumerations, EachQmlEnumerationMirrorsItsStoreEnumerationCaseForCase) {
    expectMirrored<AppSection>({
        {AppSection::overview, "Overview"}, {AppSection::servers, "Servers"}, {AppSection::clients, "Clients"},
        {AppSection::secrets, "Secrets"}, {AppSection::audit, "Audit"}, {AppSection::skills, "Skills"},
        {AppSection::prompts, "Prompts"}, {AppSection::hotkeys, "Hotkeys"},
        {AppSection::instructions, "Instructions"}, {AppSection::activity, "Activity"},
        {AppSection::profiles, "Profiles"}, {AppSection::settings, "Settings"},
    });
    expectMirrored<WorkspaceActivityFeed>({
        {WorkspaceActivityFeed::issues, "Issues"},
        {WorkspaceActivityFeed::configuration, "Configuration"},
        {WorkspaceActivityFeed::routedCalls, "RoutedCalls"},
    });
    // Here the expected names follow from the raw values, so a QML case must be its raw value with
    // a capital first letter.
    std::map<LegalDocument, std::string> documents;
    for (const auto value : allCases<LegalDocument>()) documents[value] = capitalised(rawValue(value));
    expectMirrored<LegalDocument>(documents);
    std::map<SupportRequestCategory, std::string> requests;
    for (const auto value : allCases<SupportRequestCategory>()) requests[value] = capitalised(rawValue(value));
    expectMirrored<SupportRequestCategory>(requests);
}

TEST(BridgeEnumerations, AQmlCaseIsTakenByItsNumberOnly) {
    // `profiles` is number 10: both the int 10 and the double 10.0 parse to it, while the text
    // "10" does not.
    const struct {
        const char* name;
        QVariant value;
        std::optional<AppSection> parsed;
    } rows[] = {
        {"a number", QVariant(static_cast<int>(AppSection::profiles)), AppSection::profiles},
        {"a number as JavaScript gives it", QVariant(10.0), AppSection::profiles},
        {"the title shown", QVariant(QStringLiteral("Profiles")), std::nullopt},
        {"the number as text", QVariant(QStringLiteral("10")), std::nullopt},
        {"a number of no case", QVariant(12), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BridgeValue::Parser<AppSection>::parse(row.value), row.parsed);
    }
}

} // namespace
} // namespace velmo
