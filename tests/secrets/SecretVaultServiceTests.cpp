/*
 * Tests the store that keeps secret records as a JSON array in one file below a given root. Each
 * fixture test has its own temporary directory, changes records through the vault, then reads them
 * back merged with keyring names or inspects the raw file. Names are trimmed and upper-cased on
 * the way in, so differently written names meet in one record. The concurrency test starts this
 * same binary again as child processes and passes them their work through environment variables.
 */
#include "secrets/SecretVaultService.h"

#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Dereferences the parse result unchecked, so pass only well-formed ISO-8601 constants.
Dates::TimePoint at(const char* text) { return *Dates::parseISO8601(text); }

class SecretVaultServiceTests : public ::testing::Test {
protected:
    SecretVaultServiceTests() : vault(root.path()) {}

    fs::path file() const { return root / "api-keys.json"; }

    static ManagedSecret record(const std::string& name, SecretSource source = SecretSource::manual) {
        ManagedSecretFields fields;
        fields.environmentName = name;
        fields.source = source;
        // Both dates start at a fixed past moment, so a test can tell which of them an operation
        // moved.
        fields.createdAt = fields.updatedAt = at("2024-01-01T00:00:00Z");
        return ManagedSecret(std::move(fields));
    }

    // Declared before the vault because the constructor passes its path on. It is also destroyed
    // after the vault.
    testing::TemporaryDirectory root;
    SecretVaultService vault;
};

TEST_F(SecretVaultServiceTests, KeyringNamesWithoutRecordsGetSynthesisedOnes) {
    EXPECT_TRUE(vault.loadMerged({}).empty());
    // Four names give two records: the blank one is dropped, and the padded lower-case name
    // becomes the same as the last one.
    const auto merged = vault.loadMerged({"MY_TOKEN", " anthropic_api_key ", "", "ANTHROPIC_API_KEY"});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].displayName, "Anthropic key");
    EXPECT_EQ(merged[0].environmentName, "ANTHROPIC_API_KEY");
    EXPECT_EQ(merged[0].provider, SecretProvider::anthropic);
    EXPECT_EQ(merged[1].displayName, "My Token");
    EXPECT_EQ(merged[1].provider, SecretProvider::custom);
    for (const auto& secret : merged) {
        EXPECT_EQ(secret.source, SecretSource::keychainOnly);
        EXPECT_EQ(secret.lifecycleEnvironment, SecretEnvironment::personal);
    }
    EXPECT_FALSE(fs::exists(file())) << "merging writes nothing";
}

TEST_F(SecretVaultServiceTests, StoredRecordsAreNormalisedAndCompleted) {
    // A blank display name falls back to the environment name, not to the friendly "OpenAI key".
    // The name is normalised before it is matched with the keyring's, so no second record appears.
    writeFile(file(), R"([{"environmentName": " openai_api_key ", "displayName": "   ", "note": " a/b "}])");
    const auto merged = vault.loadMerged({"OPENAI_API_KEY"});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].environmentName, "OPENAI_API_KEY");
    EXPECT_EQ(merged[0].displayName, "OPENAI_API_KEY");
    EXPECT_EQ(merged[0].provider, SecretProvider::openAI) << "inferred when absent";
    EXPECT_EQ(merged[0].source, SecretSource::manual);
    EXPECT_EQ(merged[0].note, "a/b");
}

// One bad record makes the whole file unreadable. Skipping it instead would let the next write
// drop it for good.
TEST_F(SecretVaultServiceTests, UnreadableFileFailsEveryOperationAndStaysUntouched) {
    const struct {
        const char* description;
        const char* text;
    } files[] = {
        {"envelope object", R"({"schemaVersion": 1, "payload": []})"},
        {"record without environmentName", R"([{"displayName": "x"}])"},
        {"wrong type", R"([{"environmentName": "A", "owner": 5}])"},
        {"unknown enumeration", R"([{"environmentName": "A", "source": "Found"}])"},
        {"malformed UUID", R"([{"environmentName": "A", "id": "nope"}])"},
        {"fractional interval", R"([{"environmentName": "A", "rotationIntervalDays": 1.5}])"},
        {"date that is not ISO-8601", R"([{"environmentName": "A", "expiresAt": "tomorrow"}])"},
        {"not JSON", "[{"},
    };
    // Covers the read and four writes. The writes matter most, since each has to load the existing
    // records before it may replace the file.
    const std::function<void()> operations[] = {
        [&] { vault.loadMerged({}); },
        [&] { vault.noteImportedSecret("A", "Cursor"); },
        [&] { vault.upsert(record("A")); },
        [&] { vault.updateMetadata("A", [](ManagedSecret&) {}); },
        [&] { vault.deleteMetadata("A"); },
    };
    for (const auto& row : files) {
        SCOPED_TRACE(row.description);
        writeFile(file(), row.text);
        for (const auto& operation : operations)
            EXPECT_ANY_THROW(operation());
        // The text must be identical, so a failed operation may neither empty the file nor rewrite
        // it.
        EXPECT_EQ(readFile(file()), row.text);
    }
}

TEST_F(SecretVaultServiceTests, WritesASortedPrivateArrayWithEscapedSlashes) {
    auto withNote = record("zeta_key");
    withNote.note = "see https://example.test/keys";
    vault.upsert(withNote);
    vault.upsert(record("Alpha_Key"));

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const std::string text = readFile(file());
    // The doubled backslashes are C++ escapes; the file itself holds one backslash before each
    // slash.
    EXPECT_NE(text.find("https:\\/\\/example.test\\/keys"), std::string::npos);
    // Searches the whole text, which works only while no name or note in these records contains
    // that word.
    EXPECT_EQ(text.find("null"), std::string::npos) << "unset dates are left out";
    EXPECT_EQ(text.find("expiresAt"), std::string::npos);
    // The zeta record was stored first, so this order comes from sorting, not from insertion.
    EXPECT_LT(text.find("ALPHA_KEY"), text.find("ZETA_KEY"));
    const auto parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_array());
    // A JSON parser reads the escaped slash as a plain one, so the escaping never shows in the
    // value.
    EXPECT_EQ(parsed.at(1).at("note"), "see https://example.test/keys");
    EXPECT_EQ(vault.loadMerged({}).at(1).note, "see https://example.test/keys");
}

TEST_F(SecretVaultServiceTests, ImportsAddTheClientAndPromoteKeyringOnlyRecords) {
    auto manual = record("MANUAL_KEY");
    manual.allowedClients = {"Cursor"};
    vault.upsert(manual);
    vault.upsert(record("FOUND_KEY", SecretSource::keychainOnly));

    // This client is already allowed, so the list must not gain a duplicate. A manual record also
    // keeps its source, while a keyring-only one becomes imported.
    vault.noteImportedSecret(" manual_key ", "Cursor");
    vault.noteImportedSecret("FOUND_KEY", "Claude Desktop");
    vault.noteImportedSecret("FOUND_KEY", "Antigravity");
    vault.noteImportedSecret("NEW_TOKEN", "OpenAI Codex");
    // A blank name is ignored, which is why three records are expected below and not four.
    vault.noteImportedSecret("   ", "Cursor");

    const auto secrets = vault.loadMerged({});
    ASSERT_EQ(secrets.size(), 3u);
    EXPECT_EQ(secrets[0].environmentName, "FOUND_KEY");
    EXPECT_EQ(secrets[0].source, SecretSource::imported);
    // Sorted by name: Antigravity comes first although it was noted second.
    EXPECT_EQ(secrets[0].allowedClients, (std::vector<std::string>{"Antigravity", "Claude Desktop"}));
    EXPECT_EQ(secrets[1].environmentName, "MANUAL_KEY");
    EXPECT_EQ(secrets[1].source, SecretSource::manual);
    EXPECT_EQ(secrets[1].allowedClients, std::vector<std::string>{"Cursor"});
    EXPECT_EQ(secrets[1].createdAt, at("2024-01-01T00:00:00Z"));
    // The update time moves even though the client list stayed the same, while the creation time
    // is kept.
    EXPECT_GT(secrets[1].updatedAt, at("2024-01-01T00:00:00Z"));
    EXPECT_EQ(secrets[2].displayName, "New Token");
    EXPECT_EQ(secrets[2].source, SecretSource::imported);
    EXPECT_EQ(secrets[2].allowedClients, std::vector<std::string>{"OpenAI Codex"});
}

TEST_F(SecretVaultServiceTests, UpsertReplacesTheSameNameKeepingIdentity) {
    const auto first = vault.upsert(record("OPENAI_API_KEY"));
    auto edited = record("openai_api_key");
    edited.displayName = "  ";
    edited.owner = " me ";
    // This later date must be discarded: for a name already stored, the id and creation time of
    // the existing record win over the caller's.
    edited.createdAt = at("2030-01-01T00:00:00Z");

    const auto stored = vault.upsert(edited);

    EXPECT_EQ(stored.id, first.id);
    EXPECT_EQ(stored.createdAt, at("2024-01-01T00:00:00Z"));
    EXPECT_EQ(stored.displayName, "OPENAI_API_KEY");
    EXPECT_EQ(stored.owner, "me");
    const auto secrets = vault.loadMerged({});
    ASSERT_EQ(secrets.size(), 1u);
    // The returned record equals the one read back, so a caller can use it without loading again.
    EXPECT_EQ(secrets[0], stored);
}

TEST_F(SecretVaultServiceTests, UseAndFailureAreNotedOnStoredRecordsOnly) {
    vault.upsert(record("GITHUB_TOKEN"));
    // The lower-case name finds the stored record, so these calls normalise names as upsert does.
    vault.noteSecretFailure("github_token", "Keyring secret GITHUB_TOKEN is missing.", at("2025-01-01T00:00:00Z"));
    auto secret = vault.loadMerged({}).at(0);
    EXPECT_EQ(secret.lastFailureAt, at("2025-01-01T00:00:00Z"));
    EXPECT_EQ(secret.lastFailureMessage, "Keyring secret GITHUB_TOKEN is missing.");
    EXPECT_FALSE(secret.lastUsedAt.has_value());

    // A successful use clears both the failure time and its message, so an old error does not
    // outlive the recovery.
    vault.noteSecretUsed("GITHUB_TOKEN", at("2025-02-01T00:00:00Z"));
    secret = vault.loadMerged({}).at(0);
    EXPECT_EQ(secret.lastUsedAt, at("2025-02-01T00:00:00Z"));
    EXPECT_FALSE(secret.lastFailureAt.has_value());
    EXPECT_EQ(secret.lastFailureMessage, "");

    const std::string before = readFile(file());
    // A name without a record creates none: the file stays the same to the byte.
    vault.noteSecretUsed("ONLY_IN_KEYRING", at("2025-03-01T00:00:00Z"));
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(SecretVaultServiceTests, DeleteRemovesEveryRecordOfTheName) {
    // Deleting before any file exists is no error and leaves an empty array behind.
    vault.deleteMetadata("ANYTHING");
    EXPECT_EQ(nlohmann::json::parse(readFile(file())), nlohmann::json::array());

    vault.upsert(record("KEEP_ME"));
    vault.upsert(record("DROP_ME"));
    vault.deleteMetadata(" drop_me ");
    const auto secrets = vault.loadMerged({});
    ASSERT_EQ(secrets.size(), 1u);
    EXPECT_EQ(secrets[0].environmentName, "KEEP_ME");
}

TEST(SecretVaultFriendlyNameTests, ProposesReadableNames) {
    // A recognised provider decides the whole name, so GOOGLE_MAPS_KEY loses its "Maps". Otherwise
    // underscores and spaces split the words, empty pieces vanish and each word is capitalised:
    // "__MY__TOKEN__" gives "My Token", and "___" gives an empty name.
    const struct {
        const char* name;
        const char* display;
    } cases[] = {
        {"OPENAI_API_KEY", "OpenAI key"},     {"GH_TOKEN", "GitHub key"},
        {"GOOGLE_MAPS_KEY", "Google Gemini key"}, {"STRIPE_SECRET_KEY", "Stripe Secret Key"},
        {"__MY__TOKEN__", "My Token"},        {"___", ""},
        {"XAI_KEY", "xAI key"},               {"mixed_CASE word", "Mixed Case Word"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SecretVaultService::friendlyDisplayName(row.name), row.display);
    }
}

// Every launcher notes use of its secrets while the application edits the
// same file; the lock keeps each process's change.
TEST_F(SecretVaultServiceTests, TwentyProcessesNotingUseLoseNoRecord) {
    constexpr int count = 20;
    // The records must exist first, because noting use of an unknown name stores nothing.
    for (int index = 0; index < count; ++index)
        vault.upsert(record("KEY_" + std::to_string(index)));

    std::vector<std::unique_ptr<Subprocess>> children;
    for (int index = 0; index < count; ++index) {
        Subprocess::Options options;
        // On Linux this path leads to the running test binary, so each child is this same program,
        // narrowed by the filter to one test.
        options.executable = "/proc/self/exe";
        options.arguments = {"--gtest_filter=SecretVaultChild.NotesUse"};
        // Starts from the current environment, so the child keeps the usual settings and gains
        // only its two variables.
        auto environment = Subprocess::currentEnvironment();
        environment["VELMO_VAULT_CHILD_ROOT"] = root.path().string();
        environment["VELMO_VAULT_CHILD_NAME"] = "KEY_" + std::to_string(index);
        options.environment = environment;
        options.pipeStdout = options.pipeStderr = false;
        children.push_back(std::make_unique<Subprocess>(options));
    }
    // Waiting begins only after all children have started, so their updates can overlap. Waiting
    // inside the first loop would run them one by one and test no contention.
    for (auto& child : children)
        EXPECT_EQ(child->wait().exitCode, 0);

    const auto secrets = vault.loadMerged({});
    ASSERT_EQ(secrets.size(), static_cast<size_t>(count));
    for (const auto& secret : secrets) {
        SCOPED_TRACE(secret.environmentName);
        // A child that overwrote another's change would leave that record without its time,
        // although the number of records would still be right.
        EXPECT_EQ(secret.lastUsedAt, at("2025-06-01T12:00:00Z"));
    }
}

TEST(SecretVaultChild, NotesUse) {
    const char* root = std::getenv("VELMO_VAULT_CHILD_ROOT");
    const char* name = std::getenv("VELMO_VAULT_CHILD_NAME");
    // In an ordinary run the variables are unset and the test is skipped. A skipped test also
    // exits with 0, so the parent relies on the stored times, not just on exit codes.
    if (!root || !name)
        GTEST_SKIP() << "runs only as a child of TwentyProcessesNotingUseLoseNoRecord";
    // The child builds its own vault on the shared directory, so the processes have only the files
    // there in common.
    SecretVaultService(fs::path(root)).noteSecretUsed(name, at("2025-06-01T12:00:00Z"));
}

} // namespace
} // namespace velmo
