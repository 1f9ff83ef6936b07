/*
 * Tests PromptLibraryService, which keeps prompts in prompts.json and offers seeding, editing with
 * version history, duplication, use counts, import and export. The fixture places the library in a
 * temporary folder, and tests compare what a call returns with what a new load or the raw file
 * shows. Three rules recur: damaged entries are skipped but an unreadable file stops the
 * operation, a save first backs up the file it replaces, and new names are made unique without
 * regard to case.
 */
#include "libraries/PromptLibraryService.h"

#include "TemporaryDirectory.h"
#include "libraries/PromptLibraryError.h"
#include "platform/Dates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <limits>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using velmo::testing::readFile;
using velmo::testing::TemporaryDirectory;
using velmo::testing::writeFile;

const char* const unreadableImportText = "The selected file does not contain an Velmo prompt or prompt library.";

ManagedPrompt prompt(std::string name, std::string body, bool favorite = false) {
    ManagedPromptFields fields;
    fields.name = std::move(name);
    fields.body = std::move(body);
    fields.favorite = favorite;
    return ManagedPrompt(std::move(fields));
}

std::vector<std::string> namesOf(const std::vector<ManagedPrompt>& prompts) {
    std::vector<std::string> names;
    for (const auto& each : prompts) names.push_back(each.name);
    return names;
}

// Keeps the permission, setuid, setgid and sticky bits and drops the file type, so that the result
// can be compared with a plain octal mode.
mode_t permissions(const fs::path& file) {
    struct stat info{};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// Before the first backup there is no folder to iterate over, which counts as 0.
std::size_t backupCount(const fs::path& root) {
    const fs::path folder = root / "backups" / "prompts";
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class PromptLibraryServiceTest : public ::testing::Test {
protected:
    fs::path root() const { return folder.path() / ".corvane"; }
    fs::path libraryFile() const { return root() / "prompts.json"; }
    void writeLibrary(const json& document) const { writeFile(libraryFile(), document.dump(2)); }

    // Has to be declared before the library, whose initialiser calls root() and so reads this
    // member.
    TemporaryDirectory folder;
    PromptLibraryService library{root()};
};

TEST_F(PromptLibraryServiceTest, MissingFileIsAnEmptyLibraryAndCreatesNothing) {
    EXPECT_TRUE(library.loadPrompts().empty());
    // Loading must not create the folder as a side effect; only a save does.
    EXPECT_FALSE(fs::exists(root()));
}

TEST_F(PromptLibraryServiceTest, ReadsBareArrayAndWritesTheEnvelopeOnTheNextSave) {
    // A bare list is the other accepted layout. Loading does not convert the file; it takes the
    // save below to put the list under "payload".
    writeLibrary(json::array({{{"name", "Review"}, {"body", "Check {diff}"}}}));

    auto prompts = library.loadPrompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].body, "Check {diff}");

    library.savePrompts(prompts);
    const json stored = json::parse(readFile(libraryFile()));
    EXPECT_EQ(stored.at("schemaVersion"), 1);
    ASSERT_TRUE(stored.at("payload").is_array());
    EXPECT_EQ(stored.at("payload").at(0).at("name"), "Review");
    EXPECT_EQ(permissions(libraryFile()), 0600);
    // The codec's encoder escapes every slash.
    EXPECT_NE(readFile(libraryFile()).find(R"("~\/.corvane\/prompts.json")"), std::string::npos);
}

TEST_F(PromptLibraryServiceTest, ReadsElementsTolerantlyAndSkipsDamagedOnes) {
    const json goodVariant = {{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                              {"clientName", "Cursor"},
                              {"body", "Cursor body"},
                              {"updatedAt", "2025-01-15T10:30:00Z"}};
    // The same variant without its date. One damaged variant is enough to drop the whole prompt
    // that contains it.
    json variantWithoutDate = goodVariant;
    variantWithoutDate.erase("updatedAt");
    // Four of the eight entries load. The others have a number as name, a variant without a date,
    // text where the tag list belongs, or are no object at all.
    writeLibrary({{"schemaVersion", 1},
                  {"payload",
                   json::array({
                       {{"name", "   "}, {"body", "a"}},
                       {{"name", "Tags"}, {"tags", {"Go, CLI,go"}}},
                       {{"name", "Counts"}, {"usageCount", -4}},
                       {{"name", "Variants"}, {"variants", {goodVariant}}},
                       {{"name", 5}},
                       {{"name", "Broken variant"}, {"variants", {variantWithoutDate}}},
                       {{"name", "Tags as text"}, {"tags", "go"}},
                       "not an object",
                   })}});

    const auto prompts = library.loadPrompts();
    // The blank name became "Untitled prompt" and is sorted under that name, which fixes the
    // indexes used below.
    EXPECT_THAT(namesOf(prompts), ElementsAre("Counts", "Tags", "Untitled prompt", "Variants"));
    // A negative count is raised to 0 and does not make the prompt unreadable.
    EXPECT_EQ(prompts[0].usageCount, 0);
    EXPECT_TRUE(prompts[0].enabled);
    // The single tag "Go, CLI,go" is split at the commas, trimmed and lowered to "go", "cli",
    // "go"; removing the duplicate and sorting leaves "cli", "go".
    EXPECT_THAT(prompts[1].tags, ElementsAre("cli", "go"));
    // The variant is stored for "Cursor", so the client name is compared without regard to case.
    EXPECT_EQ(prompts[3].bodyFor(std::string("CURSOR")), "Cursor body");
}

// A file that is not JSON differs from one with damaged entries: nothing in it can be kept, so
// even seeding refuses to treat it as an empty library. No backup appears either, because the
// operations stop before they save.
TEST_F(PromptLibraryServiceTest, UnreadableFileFailsEveryOperationAndIsLeftAlone) {
    writeFile(libraryFile(), "not json");
    EXPECT_THROW(library.loadPrompts(), UserFacingError);
    EXPECT_THROW(library.upsert(prompt("Review", "Check")), UserFacingError);
    EXPECT_THROW(library.seedIfNeeded({prompt("Starter", "Body")}), UserFacingError);
    EXPECT_THROW(library.deletePrompt(UUID::generate()), UserFacingError);
    EXPECT_EQ(readFile(libraryFile()), "not json");
    EXPECT_EQ(backupCount(root()), 0u);
}

TEST_F(PromptLibraryServiceTest, SeedsOnlyAnEmptyLibrary) {
    const auto seeded =
        library.seedIfNeeded({prompt("Release notes", "Summarise"), prompt("Product brief", "Write", true)});
    EXPECT_THAT(namesOf(seeded), ElementsAre("Product brief", "Release notes"));
    EXPECT_THAT(namesOf(library.loadPrompts()), ElementsAre("Product brief", "Release notes"));

    // The library already holds prompts, so the offered one is ignored and the stored list is
    // returned.
    const auto again = library.seedIfNeeded({prompt("Other", "Body")});
    EXPECT_THAT(namesOf(again), ElementsAre("Product brief", "Release notes"));
    EXPECT_EQ(library.loadPrompts().size(), 2u);
}

TEST_F(PromptLibraryServiceTest, SeedsOverALibraryWhosePromptsAreAllUnreadableAfterABackup) {
    // The first entry has a number as name, the second has text for tags. Both are skipped, so the
    // library looks empty to the seeding although the file has content.
    writeLibrary(json::array({{{"name", 1}}, {{"tags", "x"}}}));
    const std::string damaged = readFile(libraryFile());

    library.seedIfNeeded({prompt("Starter", "Body")});

    EXPECT_THAT(namesOf(library.loadPrompts()), ElementsAre("Starter"));
    ASSERT_EQ(backupCount(root()), 1u);
    const auto backup = *fs::directory_iterator(root() / "backups" / "prompts");
    // Seeding has replaced the file, so the backup is the only place where the damaged entries can
    // still be recovered.
    EXPECT_EQ(readFile(backup.path()), damaged);
}

TEST_F(PromptLibraryServiceTest, EverySaveBacksUpThePreviousFile) {
    library.upsert(prompt("Review", "One"));
    EXPECT_EQ(backupCount(root()), 0u) << "nothing to back up before the first save";
    const std::string first = readFile(libraryFile());

    library.upsert(prompt("Other", "Two"));

    ASSERT_EQ(backupCount(root()), 1u);
    const auto backup = *fs::directory_iterator(root() / "backups" / "prompts");
    // The name carries a time stamp down to the second, as in prompts-20250115T103000.json.
    EXPECT_THAT(backup.path().filename().string(), ::testing::MatchesRegex(R"(prompts-[0-9]{8}T[0-9]{6}\.json)"));
    EXPECT_EQ(readFile(backup.path()), first);
}

TEST_F(PromptLibraryServiceTest, NewPromptKeepsOnlyItsInitialVersion) {
    ManagedPrompt created = prompt("Review", "Check {diff}");
    // Gives the new prompt three versions of its own, none of which may reach the library: a
    // prompt with an unknown id starts its history afresh.
    for (int i = 0; i < 3; ++i) {
        created.versions.emplace_back(UUID::generate(), "v9", "old", "carried", std::chrono::system_clock::now());
    }

    const auto stored = library.upsert(created);

    ASSERT_EQ(stored.versions.size(), 1u);
    EXPECT_EQ(stored.versions[0].label, "v1");
    EXPECT_EQ(stored.versions[0].body, "Check {diff}");
    EXPECT_EQ(stored.versions[0].note, "Initial version.");
    EXPECT_EQ(stored.createdAt, stored.updatedAt);
    // Holds only if the returned prompt equals what the file can represent. Times returned with
    // more precision than the file keeps would make the two differ.
    EXPECT_EQ(library.loadPrompts().at(0), stored);
}

TEST_F(PromptLibraryServiceTest, UpdateKeepsTheOldBodyAsAVersionOnlyWhenTheBodyChanged) {
    const auto first = library.upsert(prompt("Review", "First body"));

    // The copy keeps its id, which makes the next upsert an update and not a new prompt.
    auto renamed = first;
    renamed.name = "Review renamed";
    const auto unchangedBody = library.upsert(renamed);
    EXPECT_EQ(unchangedBody.versions.size(), 1u);
    EXPECT_EQ(unchangedBody.name, "Review renamed");
    EXPECT_EQ(unchangedBody.createdAt, first.createdAt);

    auto edited = unchangedBody;
    edited.body = "Second body";
    const auto changed = library.upsert(edited);

    // The newest version comes first. Here "v2" holds "First body", the text that was just
    // replaced, as "v1" does from the initial save; "Second body" is found only in the prompt
    // itself.
    ASSERT_EQ(changed.versions.size(), 2u);
    EXPECT_EQ(changed.versions[0].label, "v2");
    EXPECT_EQ(changed.versions[0].body, "First body");
    EXPECT_EQ(changed.versions[0].note, "Saved before prompt body changed.");
    EXPECT_EQ(changed.createdAt, first.createdAt);

    const auto reloaded = library.loadPrompts();
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0].body, "Second body");
    EXPECT_EQ(reloaded[0].versions.size(), 2u);
}

TEST_F(PromptLibraryServiceTest, DuplicateGetsAUniqueNameAndAFreshHistory) {
    auto original = library.upsert(prompt("Review", "Check"));
    // Occupies the name the copy would get first. "Review Copy" clashes with "review copy" when
    // case is ignored, so the copy moves on to "Review Copy 2".
    library.upsert(prompt("review copy", "Other"));
    // Gives the original a use, so that the zero count and the missing date checked on the copy
    // show a real reset.
    original = *library.recordUse(original.id, std::chrono::system_clock::now());

    const auto copy = library.duplicate(original);

    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(copy.name, "Review Copy 2");
    EXPECT_EQ(copy.usageCount, 0);
    EXPECT_FALSE(copy.lastUsedAt.has_value());
    ASSERT_EQ(copy.versions.size(), 1u);
    EXPECT_EQ(copy.versions[0].note, "Initial version.");
    EXPECT_EQ(library.loadPrompts().size(), 3u);
}

TEST_F(PromptLibraryServiceTest, ImportsASinglePromptObjectUnderAUniqueName) {
    library.upsert(prompt("review", "Stored"));
    const fs::path file = folder.path() / "shared review.json";
    // A lone prompt object without a list or an envelope. The count of 7 and the date belong to
    // whoever shared the file and must not be carried over.
    writeFile(file, json{{"name", "Review"}, {"body", "Imported"}, {"usageCount", 7},
                         {"lastUsedAt", "2025-01-15T10:30:00Z"}}
                        .dump());

    const auto imported = library.importPrompts(file);

    ASSERT_EQ(imported.size(), 1u);
    // "Review" is taken by the stored "review", so the import gets a number and the existing
    // prompt stays as it is.
    EXPECT_EQ(imported[0].name, "Review 2");
    EXPECT_EQ(imported[0].source, "Imported from shared review.json");
    EXPECT_EQ(imported[0].usageCount, 0);
    EXPECT_FALSE(imported[0].lastUsedAt.has_value());
    EXPECT_EQ(library.loadPrompts().size(), 2u);
}

TEST_F(PromptLibraryServiceTest, NamesWithinOneImportStayUnique) {
    const fs::path file = folder.path() / "two.json";
    // The library is empty, so the clash exists only inside the file: the second name has to be
    // checked against the first one just imported, too. It becomes "REVIEW 2" and keeps its own
    // spelling.
    writeFile(file, json::array({{{"name", "Review"}, {"body", "A"}}, {{"name", "REVIEW"}, {"body", "B"}},
                                 {{"name", "Empty"}, {"body", "  "}}})
                        .dump());

    const auto imported = library.importPrompts(file);

    // The third entry has a blank body and is left out, which does not fail the import as long as
    // another prompt is usable.
    EXPECT_THAT(namesOf(imported), ElementsAre("Review", "REVIEW 2"));
}

TEST_F(PromptLibraryServiceTest, RefusesFilesWithoutAUsablePromptAndWritesNothing) {
    library.upsert(prompt("Kept", "Body"));
    const std::string before = readFile(libraryFile());
    // Four ways to end up without a usable prompt: bodies that are empty or missing, text that
    // does not parse, valid JSON that is neither list nor object, and an object without prompt
    // fields. All lead to the same error.
    const std::vector<std::pair<std::string, std::string>> files{
        {"empty bodies", json::array({{{"name", "A"}, {"body", ""}}, {{"name", "B"}}}).dump()},
        {"not JSON", "name: Review"},
        {"a number", "42"},
        {"an unrelated object", json{{"tool", "x"}}.dump()},
    };
    for (const auto& [label, bytes] : files) {
        SCOPED_TRACE(label);
        const fs::path file = folder.path() / "import.json";
        writeFile(file, bytes);
        // Caught by hand, because EXPECT_THROW would check the type alone and not the case or the
        // message shown to the user.
        try {
            library.importPrompts(file);
            ADD_FAILURE() << "expected unreadableImport";
        } catch (const PromptLibraryError& error) {
            EXPECT_EQ(error.errorCase(), PromptLibraryError::Case::unreadableImport);
            EXPECT_STREQ(error.what(), unreadableImportText);
        }
        EXPECT_EQ(readFile(libraryFile()), before);
    }
}

TEST_F(PromptLibraryServiceTest, ExportThenImportRoundTrips) {
    ManagedPromptFields fields;
    fields.name = "Review";
    fields.body = "Check {diff} for {goal}";
    fields.summary = "Code review";
    fields.tags = {"review", "git"};
    fields.availableClients = {"Cursor"};
    // Cut to whole seconds so that the variant can compare equal after its date has been written
    // as text and read back.
    const auto now = Dates::wholeSeconds(std::chrono::system_clock::now());
    fields.variants = {PromptVariant(UUID::generate(), "Cursor", "Cursor {diff}", now)};
    const auto stored = library.upsert(ManagedPrompt(fields));
    // The folder "out" does not exist yet; the export has to create it.
    const fs::path exported = folder.path() / "out" / "review.json";

    library.exportPrompts({stored}, exported);

    EXPECT_EQ(permissions(exported), 0600);
    const json document = json::parse(readFile(exported));
    ASSERT_TRUE(document.is_array()) << "exports are bare lists";
    EXPECT_NE(readFile(exported).find(R"(~\/.corvane\/prompts.json)"), std::string::npos);

    // A second, empty library receives the import. In the first one "Review" is taken, and the
    // name would come back as "Review 2".
    PromptLibraryService other{folder.path() / "other"};
    const auto imported = other.importPrompts(exported);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].name, stored.name);
    EXPECT_EQ(imported[0].body, stored.body);
    EXPECT_EQ(imported[0].summary, stored.summary);
    EXPECT_EQ(imported[0].tags, stored.tags);
    EXPECT_EQ(imported[0].availableClients, stored.availableClients);
    EXPECT_EQ(imported[0].variants, stored.variants);
    // The history travels with an import, unlike in duplicate(), which starts a new one.
    EXPECT_EQ(imported[0].versions, stored.versions);
    EXPECT_EQ(imported[0].source, "Imported from review.json");
}

TEST_F(PromptLibraryServiceTest, ExportMakesAnExistingFilePrivateAndReportsAFailedWrite) {
    const fs::path exported = folder.path() / "shared.json";
    writeFile(exported, "old");
    ::chmod(exported.c_str(), 0644);
    // The file was set to 0644 with chmod, which the umask does not affect, so the mode checked
    // next must come from the export and not from how the file was created.
    library.exportPrompts({prompt("A", "B")}, exported);
    EXPECT_EQ(permissions(exported), 0600);

    // A regular file stands where the export needs a folder, so the folder cannot be created and
    // the write has to fail.
    writeFile(folder.path() / "a-file", "x");
    EXPECT_THROW(library.exportPrompts({prompt("A", "B")}, folder.path() / "a-file" / "out.json"), UserFacingError);
    EXPECT_FALSE(fs::exists(libraryFile())) << "an export never touches the library";
}

TEST_F(PromptLibraryServiceTest, DisplayOrderPutsFavouritesThenRecentUseThenNames) {
    const auto now = std::chrono::system_clock::now();
    auto usedRecently = prompt("Used recently", "x");
    usedRecently.lastUsedAt = now - std::chrono::minutes(1);
    auto usedEarlier = prompt("Used earlier", "x");
    usedEarlier.lastUsedAt = now - std::chrono::hours(5);
    // Mixed on purpose. The favourite leads although it was never used, then the use a minute ago
    // comes before the one five hours ago. Prompts without a use follow by name, where ignoring
    // case puts "alpha" before "Beta".
    std::vector<ManagedPrompt> prompts{prompt("zeta", "x"), usedEarlier, prompt("Beta", "x"), usedRecently,
                                       prompt("Favourite", "x", true), prompt("alpha", "x")};

    library.savePrompts(prompts);

    EXPECT_THAT(namesOf(library.loadPrompts()),
                ElementsAre("Favourite", "Used recently", "Used earlier", "alpha", "Beta", "zeta"));
}

TEST_F(PromptLibraryServiceTest, RecordsAUseAndWritesNothingForAnUnknownId) {
    const auto stored = library.upsert(prompt("Review", "Check"));
    const std::string before = readFile(libraryFile());
    const std::size_t backupsBefore = backupCount(root());

    // An unknown id is answered with an empty optional and no save, unlike deletePrompt(), which
    // rewrites the file even when nothing matches.
    EXPECT_FALSE(library.recordUse(UUID::generate(), std::chrono::system_clock::now()).has_value());
    EXPECT_EQ(readFile(libraryFile()), before);
    EXPECT_EQ(backupCount(root()), backupsBefore);

    // Whole seconds again, because the times below are compared for equality.
    const auto at = Dates::wholeSeconds(std::chrono::system_clock::now());
    const auto used = library.recordUse(stored.id, at);
    ASSERT_TRUE(used.has_value());
    EXPECT_EQ(used->usageCount, 1);
    EXPECT_EQ(used->lastUsedAt, at);
    // Recording a use moves the change date as well, to the time that was passed in and not to the
    // clock.
    EXPECT_EQ(used->updatedAt, at);
    EXPECT_EQ(library.loadPrompts().at(0).usageCount, 1);
}

TEST_F(PromptLibraryServiceTest, UseCountSaturatesAtItsLargestValue) {
    auto busy = prompt("Busy", "x");
    // Adding 1 to this value would overflow a signed integer, which is undefined in C++, so the
    // count has to stop here.
    busy.usageCount = std::numeric_limits<std::int64_t>::max();
    library.savePrompts({busy});

    const auto used = library.recordUse(busy.id, std::chrono::system_clock::now());

    ASSERT_TRUE(used.has_value());
    EXPECT_EQ(used->usageCount, std::numeric_limits<std::int64_t>::max());
}

TEST_F(PromptLibraryServiceTest, DeleteRemovesThePromptAndAlwaysRewrites) {
    const auto kept = library.upsert(prompt("Kept", "x"));
    const auto removed = library.upsert(prompt("Removed", "y"));

    library.deletePrompt(removed.id);
    EXPECT_THAT(namesOf(library.loadPrompts()), ElementsAre("Kept"));

    // The earlier saves left backups; without them the count below reflects the delete of the
    // unknown id alone.
    fs::remove_all(root() / "backups");
    library.deletePrompt(UUID::generate());
    EXPECT_THAT(namesOf(library.loadPrompts()), ElementsAre("Kept"));
    EXPECT_EQ(backupCount(root()), 1u) << "an unchanged delete still saves, after a backup";
    EXPECT_EQ(library.loadPrompts().at(0).id, kept.id);
}

} // namespace
} // namespace velmo
