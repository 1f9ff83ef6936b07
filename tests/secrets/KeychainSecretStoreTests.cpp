/*
 * Covers the secret store at two levels. The fixture's tests save, read and delete real items
 * through KeychainSecretStore, and sometimes go around it with secret-tool or SecretBackend to see
 * or create what the store itself would not show. The batch tests hand a read function of their
 * own to the static resolveUniqueValues, so they can count reads and raise chosen errors without a
 * keyring. Names that get saved pass through track first, which lets TearDown remove them.
 */
#include "secrets/KeychainSecretStore.h"

#include "PrivateKeyring.h"
#include "platform/SecretBackend.h"
#include "platform/Subprocess.h"
#include "platform/Text.h"
#include "platform/UUID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace velmo {
namespace {

class KeychainSecretStoreTests : public testing::PrivateKeyring {
protected:
    // Runs after a failed assertion too. A name the test has already removed does no harm, because
    // removing an absent item does not throw.
    void TearDown() override {
        for (const auto& name : created)
            store.remove(name);
    }

    // Records the name before anything is saved under it, so an item is cleaned up even if the
    // test stops right after the save. Returning the name allows the call to sit inside another.
    std::string track(std::string name) {
        created.push_back(name);
        return name;
    }

    // Narrows the list to this test's own items and keeps the order of store.names(), which the
    // ordering test depends on.
    std::vector<std::string> namesStartingWith(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (const auto& name : store.names())
            if (name.starts_with(prefix))
                matching.push_back(name);
        return matching;
    }

    // Looks the item up with a separate program, so a mistake shared by the store's own save and
    // read cannot hide. Both output streams are joined, so the attributes are found whichever one
    // they are printed on.
    static std::string secretToolSearch(const std::string& account) {
        Subprocess::Options options;
        options.executable = "/usr/bin/secret-tool";
        options.arguments = {"search", "--all", "service", "com.corvane.mcp-secrets", "account", account};
        const auto result = Subprocess::run(options, std::chrono::seconds(20));
        return result.standardOutput + result.standardError;
    }

    KeychainSecretStore store;
    std::vector<std::string> created;
};

TEST_F(KeychainSecretStoreTests, SavesUnderTheTrimmedNameAndDeletes) {
    const std::string name = track(uniqueName("SPACED"));
    // Saving trims the name but not the value; the spaces around the value must come back.
    store.save(" " + name + " \n", " value with its spaces ");

    EXPECT_EQ(namesStartingWith(name), std::vector<std::string>{name});
    EXPECT_NE(secretToolSearch(name).find("attribute.account = " + name), std::string::npos);
    EXPECT_EQ(store.value(name), " value with its spaces ") << "values are stored as passed";
    EXPECT_EQ(store.value(" " + name + " "), std::nullopt) << "reads use the name as given";

    // The padded name matches no item, because only save trims. The call must leave the stored
    // item alone and must not throw.
    store.remove(" " + name + " ");
    EXPECT_EQ(store.value(name), " value with its spaces ") << "deletes use the name as given";
    store.remove(name);
    EXPECT_EQ(store.value(name), std::nullopt);
    EXPECT_NO_THROW(store.remove(name));
    EXPECT_EQ(secretToolSearch(name).find("attribute.account"), std::string::npos);
}

TEST_F(KeychainSecretStoreTests, BlankNameIsIgnored) {
    // Nothing is left of this name after trimming, so save has to return without creating an item.
    // There is no name to look up afterwards, so the whole list is searched for a blank one.
    store.save(" \n\t ", "value");
    for (const auto& name : store.names())
        EXPECT_FALSE(Text::trimmed(name).empty()) << "an item with a blank name was created";
}

TEST_F(KeychainSecretStoreTests, SavingAgainReplacesTheValue) {
    const std::string name = track(uniqueName("REPLACED"));
    store.save(name, "old");
    store.save(name, "new");
    EXPECT_EQ(store.value(name), "new");
    // Reading the new value is not proof enough: a second item under the same name could sit
    // beside the old one.
    EXPECT_EQ(namesStartingWith(name).size(), 1u);
}

TEST_F(KeychainSecretStoreTests, NamesAreInCodePointOrderWithOAuthRecords) {
    const std::string prefix = uniqueName("order");
    for (const auto& suffix : {"_b", "_a", "_OAUTH_X", "_B"})
        store.save(track(prefix + suffix), "v");
    // Upper case sorts before lower case by code point, so _B and _OAUTH_X precede _a and _b. An
    // order that ignores case would start with _a.
    EXPECT_EQ(namesStartingWith(prefix),
              (std::vector<std::string>{prefix + "_B", prefix + "_OAUTH_X", prefix + "_a", prefix + "_b"}));
}

TEST_F(KeychainSecretStoreTests, SecretNamesLeaveOutOAuthRecords) {
    const std::string oauth = track("OAUTH_" + UUID::generate().text());
    // This name is built from text containing OAUTH_ but is an ordinary secret. A filter that
    // looked only for that text would hide it from the user.
    const std::string lookalike = track(uniqueName("OAUTH_CLIENT_SECRET"));
    store.save(oauth, "{}");
    store.save(lookalike, "value");
    const auto names = store.secretNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), oauth), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), lookalike), 1);
    // The record is left out of secretNames() alone; names() must still list it.
    const auto all = store.names();
    EXPECT_EQ(std::count(all.begin(), all.end(), oauth), 1);
}

TEST_F(KeychainSecretStoreTests, DataThatIsNotUTF8ReadsAsMissing) {
    const std::string name = track(uniqueName("BINARY"));
    // Written through the backend directly, as raw bytes. 0xFF and 0xFE never occur in UTF-8, so
    // the store has to answer as if there were no item instead of returning broken text.
    SecretBackend().store(name, "\xff\xfe");
    EXPECT_EQ(store.value(name), std::nullopt);
}

TEST_F(KeychainSecretStoreTests, BatchReadReportsEveryMissingName) {
    const std::string present = track(uniqueName("PRESENT"));
    // Not tracked, because the absent names are never saved.
    const std::string absentA = uniqueName("ABSENT_A");
    const std::string absentB = uniqueName("ABSENT_B");
    store.save(present, "value");

    // The missing names stand on both sides of the present one, so a batch that stopped at the
    // first failure would lose a result.
    const auto resolution = store.resolveUniqueValues({absentB, present, absentA});

    EXPECT_EQ(resolution.values, (std::map<std::string, std::string>{{present, "value"}}));
    ASSERT_EQ(resolution.failures.size(), 2u);
    for (const auto& name : {absentA, absentB}) {
        SCOPED_TRACE(name);
        // An assertion and not an expectation, because at() below throws when the name is absent.
        ASSERT_TRUE(resolution.failures.contains(name));
        EXPECT_EQ(resolution.failures.at(name), KeychainSecretAccessFailure::missing());
        EXPECT_EQ(resolution.failures.at(name).message(name), "Keyring secret " + name + " is missing.");
    }
}

TEST_F(KeychainSecretStoreTests, RepairAccessChangesNothing) {
    const std::string name = track(uniqueName("REPAIRED"));
    store.save(name, "value");
    // A lower bound, since the keyring may hold items besides this one.
    EXPECT_GE(store.repairAccess(), 1u);
    EXPECT_EQ(store.value(name), "value");
}

TEST(KeychainBatchReadTests, ReadsEachDistinctTrimmedNameOnceInCaseInsensitiveOrder) {
    std::vector<std::string> reads;
    // Of the seven inputs, the two blank ones drop out and " alpha " merges with "alpha", which
    // leaves alpha, beta, Beta and GAMMA: four reads. Case is ignored for the order but still
    // tells names apart.
    const auto resolution = KeychainSecretStore::resolveUniqueValues(
        {"beta", " alpha ", "", "alpha", "  ", "Beta", "GAMMA"}, [&](const std::string& name) {
            reads.push_back(name);
            return std::optional<std::string>(name + "-value");
        });
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0], "alpha");
    // beta and Beta are equal in an order that ignores case, so either may come first; lowercasing
    // accepts both.
    EXPECT_EQ(Text::lowercased(reads[1]), "beta");
    EXPECT_EQ(Text::lowercased(reads[2]), "beta");
    EXPECT_EQ(reads[3], "GAMMA");
    EXPECT_EQ(resolution.values.size(), 4u);
    EXPECT_TRUE(resolution.failures.empty());
}

TEST(KeychainBatchReadTests, SortsEachFailureByItsCause) {
    // Each row's read returns nothing or throws. Four of the statuses mean that approval is
    // required; another status, a KeychainError with its own message, and any other standard
    // exception become unavailable and carry their text along.
    const struct {
        const char* description;
        std::function<std::optional<std::string>()> read;
        KeychainSecretAccessFailure expected;
        std::string message;
    } cases[] = {
        {"no item", [] { return std::nullopt; }, KeychainSecretAccessFailure::missing(),
         "Keyring secret NAME is missing."},
        {"interaction not allowed", []() -> std::optional<std::string> { throw KeychainError(-25308); },
         KeychainSecretAccessFailure::approvalRequired(), "Keyring approval required for NAME."},
        {"authorisation failed", []() -> std::optional<std::string> { throw KeychainError(-25293); },
         KeychainSecretAccessFailure::approvalRequired(), "Keyring approval required for NAME."},
        {"not available", []() -> std::optional<std::string> { throw KeychainError(-25291); },
         KeychainSecretAccessFailure::approvalRequired(), "Keyring approval required for NAME."},
        {"user cancelled", []() -> std::optional<std::string> { throw KeychainError(-128); },
         KeychainSecretAccessFailure::approvalRequired(), "Keyring approval required for NAME."},
        {"other status", []() -> std::optional<std::string> { throw KeychainError(-25299); },
         KeychainSecretAccessFailure::unavailable("Keyring operation failed with status -25299."),
         "Keyring secret NAME could not be read: Keyring operation failed with status -25299."},
        {"no keyring", []() -> std::optional<std::string> {
             // This error brings its own message, which must be shown in place of the usual
             // sentence with the status number.
             throw KeychainError(KeychainError::noDefaultKeychain, std::string(SecretBackend::noKeyringMessage));
         },
         KeychainSecretAccessFailure::unavailable(std::string(SecretBackend::noKeyringMessage)),
         "Keyring secret NAME could not be read: " + std::string(SecretBackend::noKeyringMessage)},
        {"another error", []() -> std::optional<std::string> { throw std::runtime_error("disk on fire"); },
         KeychainSecretAccessFailure::unavailable("disk on fire"), "Keyring secret NAME could not be read: disk on fire"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The reader ignores the name it is given and plays the row's outcome. Its exceptions must
        // end up in failures; one that escaped would fail the test.
        const auto resolution =
            KeychainSecretStore::resolveUniqueValues({"NAME"}, [&](const std::string&) { return row.read(); });
        EXPECT_TRUE(resolution.values.empty());
        ASSERT_TRUE(resolution.failures.contains("NAME"));
        EXPECT_EQ(resolution.failures.at("NAME"), row.expected);
        // The failure does not hold the name, so the caller passes it in again to form the
        // sentence.
        EXPECT_EQ(resolution.failures.at("NAME").message("NAME"), row.message);
    }
}

} // namespace
} // namespace velmo
