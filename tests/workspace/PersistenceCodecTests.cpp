/*
 * Pins how values are written to and read from JSON files through PersistenceCodec, with a small
 * Note record as payload. Writing wraps a list of notes in an envelope that carries a schema
 * version; reading accepts that envelope or the bare payload and fills a lossy array or
 * dictionary. Those containers leave out a damaged element and count it, while a payload of the
 * wrong shape makes the whole decode throw DecodingError. Encoder and decoder each get their own
 * date strategy, so a round trip needs the same one on both sides.
 */
#include "workspace/PersistenceCodec.h"

#include "TemporaryDirectory.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/LossyDecodableDictionary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// A record shaped like the stores' records: required fields, a date.
struct Note {
    std::string title;
    std::int64_t pages = 0;
    Dates::TimePoint writtenAt;

    // Compares the date at the clock's full resolution, so a note that went through whole-second
    // ISO text equals its original only if the original date had no fraction.
    bool operator==(const Note&) const = default;

    // The date goes through the encoder because its JSON form depends on the strategy: text for
    // iso8601, a number for the millisecond and 2001 strategies.
    nlohmann::json toJSON(const JSONEncoder& encoder) const
    {
        return {{"title", title}, {"pages", pages}, {"writtenAt", encoder.encodeDate(writtenAt)}};
    }
    // A missing or wrongly typed field has to fail here rather than fall back to a default, since
    // that failure is what the lossy containers turn into a skipped element.
    static Note fromJSON(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        const auto& object = JSONFields::requireObject(value, "A note");
        return Note{JSONFields::required<std::string>(object, "title", decoder),
                    JSONFields::required<std::int64_t>(object, "pages", decoder),
                    JSONFields::required<Dates::TimePoint>(object, "writtenAt", decoder)};
    }
};

using Notes = LossyDecodableArray<Note>;

Dates::TimePoint at(std::int64_t secondsSince1970)
{
    return Dates::TimePoint(std::chrono::seconds(secondsSince1970));
}

const JSONDecoder isoDecoder{DateStrategy::iso8601};

mode_t permissionsOf(const std::filesystem::path& path)
{
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // Drops the file type bits but keeps set-user-ID, set-group-ID and sticky, so a comparison
    // with 0600 also fails if one of those is set.
    return info.st_mode & 07777;
}

TEST(PersistenceCodecTest, WritesAVersionOneEnvelopeWithSortedKeysEscapedSlashesAndPrivateFile)
{
    testing::TemporaryDirectory root;
    const auto file = root / "prompts.json";
    // Starting from an existing file that others may read shows that a write replaces the old text
    // and also narrows the old mode, not just that new files are private.
    testing::writeFile(file, "old");
    ::chmod(file.c_str(), 0644);

    const std::vector<Note> notes{{"a/b", 3, at(1736937000)}};
    PersistenceCodec::write(notes, file, PersistenceCodec::makeEncoder(DateStrategy::iso8601));

    const auto text = testing::readFile(file);
    // Sorted keys put the payload before the version. If the version were missing, find would give
    // npos and this check would still pass; the parse below is what catches that.
    EXPECT_LT(text.find("\"payload\""), text.find("\"schemaVersion\""));
    // In a raw string the backslash is literal, so the file must hold the four characters a,
    // backslash, slash, b.
    EXPECT_NE(text.find(R"("a\/b")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("2025-01-15T10:30:00Z")"), std::string::npos) << text;
    EXPECT_EQ(nlohmann::json::parse(text).at("schemaVersion"), 1);
    EXPECT_EQ(permissionsOf(file), 0600);
    // Equality holds because 1736937000 is a whole second, which ISO text keeps without loss.
    EXPECT_EQ(PersistenceCodec::decode<Notes>(text, isoDecoder).elements, notes);
}

TEST(PersistenceCodecTest, EncodesDatesInTheStrategyOfTheStore)
{
    // The extra 250 ms tell the strategies apart: ISO text drops them, milliseconds give
    // 1736937000250, and seconds since 2001 give 1736937000.25 - 978307200 = 758629800.25.
    const auto time = at(1736937000) + std::chrono::milliseconds(250);
    EXPECT_EQ(PersistenceCodec::makeEncoder(DateStrategy::iso8601).encodeDate(time), "2025-01-15T10:30:00Z");
    EXPECT_EQ(PersistenceCodec::makeEncoder(DateStrategy::millisecondsSince1970).encodeDate(time),
              1736937000250);
    EXPECT_DOUBLE_EQ(PersistenceCodec::makeEncoder(DateStrategy::secondsSince2001).encodeDate(time).get<double>(),
                     1736937000.25 - 978307200);
    const JSONDecoder milliseconds{DateStrategy::millisecondsSince1970};
    EXPECT_EQ(milliseconds.decodeDate(1736937000250), time);
}

TEST(PersistenceCodecTest, RoundsFractionalMillisecondsHalfAwayFromZero)
{
    struct Case {
        const char* description;
        double stored;
        std::int64_t milliseconds;
    };
    // Each row rules out a simpler rounding. Adding 0.5 and taking the floor would turn
    // 0.49999999999999994 into 1, because the sum itself rounds up to 1.0, and would turn -0.5
    // into 0. Rounding halves to even would also give 0 for -0.5, although it agrees on
    // 1736937000249.5.
    const Case cases[] = {
        {"below a half", 1736937000250.25, 1736937000250},
        {"a half", 1736937000249.5, 1736937000250},
        {"above a half", 2.75, 3},
        {"just below a half", 0.49999999999999994, 0},
        {"a negative half", -0.5, -1},
        {"a negative fraction below a half", -2.25, -2},
        {"whole", 1736937000250.0, 1736937000250},
    };
    const JSONDecoder decoder{DateStrategy::millisecondsSince1970};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(decoder.decodeDate(row.stored), Dates::fromMillisecondsSince1970(row.milliseconds));
    }
    // Past the clock's range, however far: no integer holds 1e300.
    for (const double far : {4503599627370497.0, 1e300})
        EXPECT_EQ(decoder.decodeDate(far), Dates::TimePoint::max()) << far;
    // The lower end saturates like the upper one. Converting a double to an integer type that
    // cannot hold it is undefined behaviour, so the range has to be checked before the conversion.
    EXPECT_EQ(decoder.decodeDate(-1e300), Dates::TimePoint::min());
}

TEST(PersistenceCodecTest, RecognisesOnlyObjectsWithAnIntegerVersionAndAPayload)
{
    struct Case {
        const char* description;
        const char* bytes;
        bool enveloped;
    };
    // The version may be any integer, even one no writer here produces, and the payload may be
    // anything including null; only the presence of both keys and the integer type of the version
    // decide. Unparsable or empty bytes give false instead of an exception.
    const Case cases[] = {
        {"version 1", R"({"schemaVersion":1,"payload":[]})", true},
        {"another integer version", R"({"schemaVersion":2,"payload":[]})", true},
        {"negative version", R"({"schemaVersion":-7,"payload":{}})", true},
        {"null payload", R"({"schemaVersion":1,"payload":null})", true},
        {"version as text", R"({"schemaVersion":"1","payload":[]})", false},
        {"fractional version", R"({"schemaVersion":1.5,"payload":[]})", false},
        {"no payload", R"({"schemaVersion":1})", false},
        {"no version", R"({"payload":[]})", false},
        {"bare array", R"([{"schemaVersion":1,"payload":[]}])", false},
        {"not JSON", "schemaVersion", false},
        {"empty", "", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(PersistenceCodec::isEnveloped(row.bytes), row.enveloped);
    }
}

TEST(PersistenceCodecTest, ReadsEnvelopedAndBarePayloadsAlike)
{
    const char* note = R"({"title":"t","pages":1,"writtenAt":"2025-01-15T10:30:00Z"})";
    // The second form has version 2 and still decodes, so the version number selects no different
    // reading of the payload.
    const std::string forms[] = {
        std::string(R"({"schemaVersion":1,"payload":[)") + note + "]}",
        std::string(R"({"schemaVersion":2,"payload":[)") + note + "]}",
        std::string("[") + note + "]",
    };
    for (const auto& bytes : forms) {
        SCOPED_TRACE(bytes);
        const auto notes = PersistenceCodec::decode<Notes>(bytes, isoDecoder);
        // Stops the test here on a wrong size, because the next line indexes element 0.
        ASSERT_EQ(notes.elements.size(), 1u);
        EXPECT_EQ(notes.elements[0].title, "t");
        EXPECT_EQ(notes.skippedCount, 0);
    }
}

TEST(PersistenceCodecTest, FailsWholeDocumentsOfTheWrongShape)
{
    struct Case {
        const char* description;
        std::string bytes;
        const char* message;
    };
    // The first two rows are not envelopes, so the whole object is taken as the payload and
    // rejected as no list. With a null payload the envelope is recognised, and the error names the
    // "payload" key in front. The last row nests 100000 lists, far past the limit of 512 levels,
    // and must end in an ordinary error rather than exhaust the stack.
    const Case cases[] = {
        {"version as text is read bare, and an object is no list", R"({"schemaVersion":"1","payload":[]})",
         "The value is not a list."},
        {"no payload is read bare", R"({"schemaVersion":1})", "The value is not a list."},
        {"null payload", R"({"schemaVersion":1,"payload":null})", "\"payload\": The value is not a list."},
        {"empty file", "", "The document is not valid JSON"},
        {"not JSON", "{oops", "The document is not valid JSON"},
        {"nested too deep", R"({"schemaVersion":1,"payload":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "The document is not valid JSON: [json.exception.parse_error.101] parse error: nesting deeper than 512 levels"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        try {
            PersistenceCodec::decode<Notes>(row.bytes, isoDecoder);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            // Compares only the start of the message, so that whatever the JSON parser appends
            // about position or cause does not matter.
            EXPECT_TRUE(std::string(error.what()).starts_with(row.message)) << error.what();
        }
    }
}

TEST(LossyDecodableArrayTest, SkipsAndCountsDamagedElementsKeepingFileOrder)
{
    // Of the six elements the second lacks a title, the fourth has text for its page count and the
    // fifth is null, which leaves three notes and a count of three.
    const auto notes = PersistenceCodec::decode<Notes>(R"({"schemaVersion":1,"payload":[
        {"title":"one","pages":1,"writtenAt":"2025-01-15T10:30:00Z"},
        {"pages":2,"writtenAt":"2025-01-15T10:30:00Z"},
        {"title":"three","pages":3,"writtenAt":"2025-01-15T10:30:00Z"},
        {"title":"four","pages":"many","writtenAt":"2025-01-15T10:30:00Z"},
        null,
        {"title":"six","pages":6,"writtenAt":"2025-01-15T10:30:00Z"}]})",
                                                       isoDecoder);
    std::vector<std::string> titles;
    for (const auto& note : notes.elements)
        titles.push_back(note.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"one", "three", "six"}));
    EXPECT_EQ(notes.skippedCount, 3);

    const auto empty = PersistenceCodec::decode<Notes>("[]", isoDecoder);
    EXPECT_TRUE(empty.elements.empty());
    EXPECT_EQ(empty.skippedCount, 0);
}

TEST(LossyDecodableDictionaryTest, LeavesOutAndCountsDamagedMembers)
{
    using NotesByID = LossyDecodableDictionary<Note>;
    // Only "B" is damaged, by a date that is not ISO text. An empty key is an ordinary JSON member
    // name and must be kept, so two values remain and one is skipped.
    const auto notes = PersistenceCodec::decode<NotesByID>(R"({"schemaVersion":1,"payload":{
        "A":{"title":"a","pages":1,"writtenAt":"2025-01-15T10:30:00Z"},
        "B":{"title":"b","pages":1,"writtenAt":"yesterday"},
        "":{"title":"c","pages":1,"writtenAt":"2025-01-15T10:30:00Z"}}})",
                                                           isoDecoder);
    EXPECT_EQ(notes.values.size(), 2u);
    EXPECT_TRUE(notes.values.contains("A"));
    EXPECT_TRUE(notes.values.contains(""));
    EXPECT_EQ(notes.skippedCount, 1);

    // Leniency covers single members, not the container: a list where an object is expected throws
    // even when it is empty.
    EXPECT_THROW(PersistenceCodec::decode<NotesByID>("[]", isoDecoder), DecodingError);
}

} // namespace
} // namespace velmo
