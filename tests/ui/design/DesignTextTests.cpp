/*
 * Checks short texts and symbols that the interface shows, and the saved list of dismissed hints.
 * Most tests are tables: a row holds an input with its exact expected result, and SCOPED_TRACE
 * names the row when one fails. The hint list is tested first as a plain lookup in stored text,
 * then through the shared HintStore, which reads and writes that text through two callbacks. The
 * store outlives the test, so the callbacks have to be taken away again at the end.
 */
#include "ui/design/AppBrand.h"
#include "ui/design/HintDismissals.h"
#include "ui/design/HintStore.h"
#include "ui/design/SavingsMilestone.h"
#include "ui/design/WorkspaceNoticeToast.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// The build number is shown only beside a version: build "27" on its own still gives "Development
// build", the same as having neither.
TEST(AppBrand, VersionDisplayFromTheVersionAndBuild) {
    const struct {
        std::optional<std::string> shortVersion;
        std::optional<std::string> build;
        const char* display;
    } rows[] = {
        {"1.4", "27", "Version 1.4 (27)"},
        {"1.4", std::nullopt, "Version 1.4"},
        {std::nullopt, "27", "Development build"},
        {std::nullopt, std::nullopt, "Development build"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.display);
        EXPECT_EQ(AppBrand::versionDisplay(row.shortVersion, row.build), row.display);
    }
    // The literals are joined at compile time, so VELMO_PROJECT_VERSION has to expand to a string
    // literal.
    EXPECT_EQ(AppBrand::versionDisplay(), "Version " VELMO_PROJECT_VERSION) << "this build has no build number";
}

// Thousands are cut, not rounded, so 999'999 stays "999k". Millions are rounded to one decimal:
// 1'999'999 becomes "2.0M", while an exact 2'000'000 drops the decimal and reads "2M".
TEST(SavingsMilestone, LabelsInThousandsAndMillions) {
    const struct {
        std::int64_t count;
        const char* label;
    } rows[] = {
        {0, "0k"},           {500, "0k"},         {12'345, "12k"},      {999'999, "999k"},
        {1'000'000, "1M"},   {1'500'000, "1.5M"}, {1'999'999, "2.0M"},  {2'000'000, "2M"},
        {2'500'000, "2.5M"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(SavingsMilestone::label(row.count), row.label);
    }
}

// The kind is weighed before the wording: an error or warning keeps the triangle even when its
// message speaks of a key. For a success, a message about a key, keyring or token gets the key
// symbol whatever its case, and an empty one gets the check mark.
TEST(WorkspaceNoticeToast, SymbolByKindAndMessage) {
    using Kind = WorkspaceNoticeToast::Kind;
    const struct {
        const char* message;
        Kind kind;
        const char* symbol;
    } rows[] = {
        {"Codex is synced. A restore point was created first.", Kind::success, "checkmark.circle.fill"},
        {"API key saved to the Keychain", Kind::success, "key.fill"},
        {"Saved in the KEYRING", Kind::success, "key.fill"},
        {"GITHUB_TOKEN attached to GitHub", Kind::success, "key.fill"},
        {"The key could not be read", Kind::error, "exclamationmark.triangle.fill"},
        {"Cursor needs attention before syncing.", Kind::warning, "exclamationmark.triangle.fill"},
        {"The key store is busy", Kind::warning, "exclamationmark.triangle.fill"},
        {"", Kind::success, "checkmark.circle.fill"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(WorkspaceNoticeToast::symbol(row.message, row.kind), row.symbol);
    }
}

TEST(HintDismissals, EntriesMatchExactlyAndStrayCommasAreHarmless) {
    // An entry has to equal the id in full, so case, spaces and extra letters all prevent a match.
    const struct {
        const char* stored;
        bool secretsDismissed;
    } rows[] = {
        {"", false},          {"secrets", true},          {",secrets", true},   {"secrets,", true},
        {"audit,,secrets", true}, {" secrets", false},    {"Secrets", false},   {"secretsaudit", false},
        {"instructions,audit", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("stored \"") + row.stored + "\"");
        EXPECT_EQ(HintDismissals::isDismissed(row.stored, "secrets"), row.secretsDismissed);
    }
}

TEST(HintStore, DismissalsAppendInOrderAndResetClears) {
    HintStore& hints = HintStore::shared();
    QString stored;
    int writes = 0;
    // Both callbacks refer to locals of this test, so they must not be called once it has
    // returned.
    hints.attach([&stored] { return stored; }, [&stored, &writes](const QString& text) {
        stored = text;
        ++writes;
    });
    QSignalSpy changes(&hints, &HintStore::dismissedIDsChanged);

    EXPECT_FALSE(hints.isDismissed(QStringLiteral("secrets"))) << "nothing stored: every banner shows";
    hints.dismiss(QStringLiteral("secrets"));
    EXPECT_EQ(stored, QStringLiteral("secrets"));
    hints.dismiss(QStringLiteral("audit"));
    EXPECT_EQ(stored, QStringLiteral("secrets,audit"));
    EXPECT_TRUE(hints.isDismissed(QStringLiteral("audit")));

    hints.reset();
    EXPECT_EQ(stored, QString());
    EXPECT_FALSE(hints.isDismissed(QStringLiteral("secrets")));
    hints.dismiss(QStringLiteral("instructions"));
    EXPECT_EQ(stored, QStringLiteral("instructions")) << "no leading comma after a reset";
    // Three dismissals and one reset, each with one write and one signal.
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(changes.count(), 4);

    // A change made elsewhere (the settings page) reaches every banner.
    stored = QStringLiteral("audit");
    // The text was changed without going through the store, so the store has to be told before the
    // banners can hear of it.
    hints.storedTextChanged();
    EXPECT_EQ(changes.count(), 5);
    EXPECT_TRUE(hints.isDismissed(QStringLiteral("audit")));
    // Empty callbacks replace the ones that refer to stored and writes before those go out of
    // scope.
    hints.attach({}, {});
}

} // namespace
} // namespace velmo
