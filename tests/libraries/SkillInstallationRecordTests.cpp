/*
 * Checks the JSON index that remembers when, and from which address, each skill in the library was
 * installed. The tests write through recordInstallation and removeInstallationRecord and read back
 * through loadInstallationIndex, looking at the file itself where its form matters. Records are
 * keyed by the normalised skill name, so different spellings meet in one record. A damaged record
 * is dropped on reading, but a damaged document is an error that must also stop writes. The last
 * test covers the date taken from a skill folder.
 */
#include "libraries/SkillSyncService.h"

#include "workspace/JSONCoding.h"

#include "SkillLibraryFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class SkillInstallationRecordTest : public testing::SkillLibraryTest {
protected:
    fs::path indexFile() const { return root() / "skill-installations.json"; }
    static Dates::TimePoint at(std::int64_t milliseconds) { return Dates::fromMillisecondsSince1970(milliseconds); }
};

TEST_F(SkillInstallationRecordTest, FirstRecordCreatesTheEnvelopedFile) {
    // Without an index file, loading gives an empty index and no error.
    EXPECT_EQ(service().loadInstallationIndex(), SkillInstallationIndex{});
    service().recordInstallation("My Skill", "https://github.com/acme/tools", at(1700000000123), false);

    // The whole text is compared, so key order, indentation, slashes escaped as "\/", the date as
    // whole milliseconds and the absence of a final line feed are all fixed. "My Skill" is stored
    // under its slug "my-skill".
    EXPECT_EQ(readFile(indexFile()), "{\n"
                                     "  \"payload\": {\n"
                                     "    \"records\": {\n"
                                     "      \"my-skill\": {\n"
                                     "        \"installedAt\": 1700000000123,\n"
                                     "        \"sourceURL\": \"https:\\/\\/github.com\\/acme\\/tools\"\n"
                                     "      }\n"
                                     "    }\n"
                                     "  },\n"
                                     "  \"schemaVersion\": 1\n"
                                     "}");
    // The mask 0777 leaves just the permission bits, and 0600 lets the owner alone read and write
    // the file.
    struct stat status {};
    ASSERT_EQ(::stat(indexFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::exists(root() / "workspace.json"));
}

TEST_F(SkillInstallationRecordTest, KeepsTheFirstDateAndTheFirstAddress) {
    struct Case {
        const char* description;
        std::optional<std::string> firstURL;
        std::optional<std::string> secondURL;
        bool replaceTimestamp;
        SkillInstallationRecord expected;
    };
    // Each row records the same skill at 1000 and then at 2000. The first date and first address
    // stay, and a later address only fills a gap. With replaceTimestamp the old record goes as a
    // whole: the last row ends with 2000 and no address, although the first call gave one.
    const Case cases[] = {
        {"a second address is ignored", "https://a.example/x", "https://b.example/y", false,
         {at(1000), "https://a.example/x"}},
        {"an address is added to a record without one", std::nullopt, "https://b.example/y", false,
         {at(1000), "https://b.example/y"}},
        {"no address leaves the record alone", "https://a.example/x", std::nullopt, false,
         {at(1000), "https://a.example/x"}},
        {"replacing starts a new record", "https://a.example/x", std::nullopt, true, {at(2000), std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // A record left by the previous row would count as the first one, so the index is removed.
        // On the first row there is no file yet, which fs::remove reports by returning false and
        // not by throwing.
        fs::remove(indexFile());
        const auto skills = service();
        skills.recordInstallation("pdf", c.firstURL, at(1000), false);
        // "PDF" has the same slug as "pdf", so this call meets the record written just before.
        skills.recordInstallation("PDF", c.secondURL, at(2000), c.replaceTimestamp);
        EXPECT_EQ(skills.loadInstallationIndex().records,
                  (std::map<std::string, SkillInstallationRecord>{{"pdf", c.expected}}));
    }
}

TEST_F(SkillInstallationRecordTest, ReadsBareAndDamagedDocumentsTolerantly) {
    // This document has no envelope and is still read. 1500.0 is taken as whole milliseconds and a
    // missing date as 0, but a date or address of the wrong type costs that one record, so two of
    // the four remain.
    writeFile(indexFile(), R"({"records": {
        "good": {"installedAt": 1500.0, "sourceURL": "https://x.example/a"},
        "no-date": {},
        "text-date": {"installedAt": "yesterday"},
        "number-url": {"installedAt": 1, "sourceURL": 7}
    }})");
    const auto skills = service();
    EXPECT_EQ(skills.loadInstallationIndex().records,
              (std::map<std::string, SkillInstallationRecord>{{"good", {at(1500), "https://x.example/a"}},
                                                              {"no-date", {at(0), std::nullopt}}}));

    // Removing a name without a record still rewrites the file, now enveloped.
    skills.removeInstallationRecord("absent");
    // The rewrite holds only what could be read, so the two damaged records are now gone from the
    // file as well.
    const auto written = nlohmann::json::parse(readFile(indexFile()));
    EXPECT_EQ(written.at("schemaVersion"), 1);
    EXPECT_EQ(written.at("payload").at("records").size(), 2u);

    writeFile(indexFile(), R"({"schemaVersion": 1, "payload": {}})");
    EXPECT_EQ(skills.loadInstallationIndex(), SkillInstallationIndex{});
}

TEST_F(SkillInstallationRecordTest, RemovesByTheNormalisedName) {
    const auto skills = service();
    skills.removeInstallationRecord("pdf");
    EXPECT_FALSE(fs::exists(indexFile())) << "no file, nothing to remove";
    skills.recordInstallation("My Skill", std::nullopt, at(1), false);
    skills.recordInstallation("other", std::nullopt, at(1), false);
    // The double space collapses to one hyphen and the exclamation mark is trimmed, which gives
    // "my-skill" again.
    skills.removeInstallationRecord("MY  skill!");
    EXPECT_EQ(skills.loadInstallationIndex().records.count("my-skill"), 0u);
    EXPECT_EQ(skills.loadInstallationIndex().records.count("other"), 1u);
}

TEST_F(SkillInstallationRecordTest, AnUndecodableFileFailsAndStaysAsItWas) {
    writeFile(indexFile(), "{not json");
    const auto skills = service();
    EXPECT_THROW(skills.loadInstallationIndex(), DecodingError);
    EXPECT_THROW(skills.recordInstallation("pdf", std::nullopt, at(1), false), DecodingError);
    EXPECT_THROW(skills.removeInstallationRecord("pdf"), DecodingError);
    // With a skill in the library, listing it consults the index too, and fails instead of showing
    // the skill without its record.
    writeSkill(library() / "pdf", "pdf");
    EXPECT_THROW(skills.loadCanonicalSkills(), DecodingError);
    // Recording or removing must read the index before writing. Starting from an empty index after
    // a failed read would overwrite records that could still be recovered by hand.
    EXPECT_EQ(readFile(indexFile()), "{not json");

    // This is valid JSON, but a list in place of the record map is an error for the whole
    // document, unlike a wrong type inside a single record.
    writeFile(indexFile(), R"({"records": []})");
    EXPECT_THROW(skills.loadInstallationIndex(), DecodingError);
}

TEST(SkillInstallationDate, FallsBackToTheFolderDatesThenTheDistantPast) {
    testing::TemporaryDirectory folder;
    // File timestamps can lag slightly behind the system clock, so the lower bound is set five
    // seconds back.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
    fs::create_directory(folder / "skill");
    EXPECT_GT(SkillSyncService::fallbackInstallationDate(folder / "skill"), before);
    // A missing folder has no dates to offer; the minimum time point sorts before any real
    // installation.
    EXPECT_EQ(SkillSyncService::fallbackInstallationDate(folder / "missing"), Dates::TimePoint::min());
}

} // namespace
} // namespace velmo
