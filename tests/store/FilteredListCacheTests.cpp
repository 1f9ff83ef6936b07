/*
 * Compares a cache of filtered rows with a plain filter of the whole source, and counts filter
 * calls to tell reuse or a partial update from a full pass. Each test fills the cache at a
 * starting pair of revisions, changes an input and asks again with a newer pair. A callback passed
 * with the request answers which source positions changed since a given revision, or null when
 * that is not known. The tests edit the source vector themselves, so an edit has to come with a
 * raised revision.
 */
#include "store/FilteredListCache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmo {
namespace {

using Cache = FilteredListCache<std::string>;

// The filter of these tests: the words that do not begin with "x".
bool keeps(const std::string& word) { return word.empty() || word.front() != 'x'; }

// The expected result, worked out afresh from the source and in its order, so it owes nothing to
// the cache's state.
std::vector<std::string> filtered(const std::vector<std::string>& source) {
    std::vector<std::string> kept;
    for (const auto& word : source)
        if (keeps(word)) kept.push_back(word);
    return kept;
}

// Null means the changed positions are not known, which leaves the cache no choice but to filter
// the whole source.
const std::vector<std::size_t>* unknown(Cache::Revision) { return nullptr; }

TEST(FilteredListCacheTest, TheRowsAreMadeOncePerRevisionOfTheirInputs) {
    Cache cache;
    int calls = 0;
    const auto counted = [&calls](const std::string& word) {
        ++calls;
        return keeps(word);
    };
    std::vector<std::string> source{"a", "xb", "c"};
    EXPECT_EQ(cache.rows(source, {1, 0}, unknown, counted), filtered(source));
    EXPECT_EQ(calls, 3);
    cache.rows(source, {1, 0}, unknown, counted);
    EXPECT_EQ(calls, 3) << "same inputs: the kept rows, by reference";

    const struct {
        const char* change;
        Cache::Inputs inputs;
    } changes[] = {
        {"the source's revision moved", {2, 0}},
        {"the other input's revision moved", {2, 1}},
    };
    // The first number stays 2 in the second round, so only the other input's revision tells the
    // cache that its rows are old. The source grows to 4 and then 5 records, and the filter has to
    // run that many times.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        source.push_back("d");
        calls = 0;
        EXPECT_EQ(cache.rows(source, change.inputs, unknown, counted), filtered(source));
        EXPECT_EQ(calls, static_cast<int>(source.size())) << "made anew";
    }
}

// Changes at known positions are looked at alone, and the rows stay what a
// filter of the whole source gives: records replaced, leaving and joining.
TEST(FilteredListCacheTest, ChangesAtKnownPositionsGiveWhatTheWholeFilterGives) {
    std::mt19937 random(54);
    std::vector<std::string> source;
    // Multiples of 3 begin with "x", so 14 of the 40 records start left out and 26 are kept.
    for (int index = 0; index < 40; ++index) source.push_back((index % 3 ? "w" : "x") + std::to_string(index));
    Cache cache;
    Cache::Revision revision = 1;
    cache.rows(source, {revision, 0}, unknown, keeps);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::size_t> positions;
        for (std::size_t position = 0; position < source.size(); ++position) {
            if (random() % 8 != 0) continue;
            // The new record may begin with either letter whatever the old one did, so it can
            // replace a row, leave, join or stay out. Positions are gathered in ascending order
            // without duplicates.
            source[position] = (random() % 2 ? "x" : "w") + std::to_string(random() % 100);
            positions.push_back(position);
        }
        const Cache::Revision before = revision++;
        int looked = 0;
        const auto counted = [&looked](const std::string& word) {
            ++looked;
            return keeps(word);
        };
        // Answers only for the revision of the previous request. Any other gets null, and the full
        // pass that follows would look at 40 records and fail the count below.
        const auto changedSince = [&](Cache::Revision since) { return since == before ? &positions : nullptr; };
        ASSERT_EQ(cache.rows(source, {revision, 0}, changedSince, counted), filtered(source));
        EXPECT_EQ(looked, static_cast<int>(positions.size()));
    }
}

// A list that shows the rows learns which of them changed in place, and
// only for the step it last saw; a row that came or went tells nothing.
TEST(FilteredListCacheTest, TheRowsChangedInPlaceAreToldForTheLastStepOnly) {
    std::vector<std::string> source{"a", "xb", "c", "d"};
    Cache cache;
    cache.rows(source, {1, 0}, unknown, keeps);
    EXPECT_EQ(cache.rowsChangedInPlaceSince({0, 0}), nullptr) << "made anew";

    std::vector<std::size_t> positions{2, 3};
    source[2] = "c2";
    source[3] = "d2";
    // Hands out the same vector whatever revision is asked for, so its contents have to be set
    // before each request.
    const auto since = [&positions](Cache::Revision) { return &positions; };
    cache.rows(source, {2, 0}, since, keeps);
    ASSERT_NE(cache.rowsChangedInPlaceSince({1, 0}), nullptr);
    // The rows are "a", "c2" and "d2". Because "xb" at position 1 is left out, source positions 2
    // and 3 are rows 1 and 2.
    EXPECT_EQ(*cache.rowsChangedInPlaceSince({1, 0}), (std::vector<std::size_t>{1, 2})) << "rows, not positions";
    EXPECT_EQ(cache.rowsChangedInPlaceSince({0, 0}), nullptr) << "another step";

    const struct {
        const char* change;
        std::string record;
    } comings[] = {{"a row leaves", "xa"}, {"a row comes", "a"}};
    Cache::Revision revision = 2;
    for (const auto& coming : comings) {
        SCOPED_TRACE(coming.change);
        positions = {0};
        source[0] = coming.record;
        cache.rows(source, {revision + 1, 0}, since, keeps);
        EXPECT_EQ(cache.rowsChangedInPlaceSince({revision, 0}), nullptr);
        ++revision;
    }

    // An empty list differs from null here: the step is known, and no visible row changed in it.
    positions = {1};
    source[1] = "xb2";
    cache.rows(source, {revision + 1, 0}, since, keeps);
    ASSERT_NE(cache.rowsChangedInPlaceSince({revision, 0}), nullptr) << "a record left out, and still out";
    EXPECT_TRUE(cache.rowsChangedInPlaceSince({revision, 0})->empty());
}

TEST(FilteredListCacheTest, PositionsOfAnotherRevisionAreNotUsed) {
    std::vector<std::string> source{"a", "b"};
    Cache cache;
    cache.rows(source, {1, 0}, unknown, keeps);
    // Both records change but the callback lists only position 1. Using that list would keep the
    // old "a" in front of "c", where the right answer is "c" alone.
    source = {"xa", "c"};
    const std::vector<std::size_t> onlyTheSecond{1};
    // They describe the change from revision 2, not from 1, which the rows were made at.
    const auto changedSince = [&](Cache::Revision since) { return since == 2 ? &onlyTheSecond : nullptr; };
    EXPECT_EQ(cache.rows(source, {3, 0}, changedSince, keeps), filtered(source));
}

TEST(FilteredListCacheTest, AChangeOfTheOtherInputMakesTheRowsAnewDespiteKnownPositions) {
    std::vector<std::string> source{"a", "b"};
    Cache cache;
    cache.rows(source, {1, 0}, unknown, keeps);
    const std::vector<std::size_t> none;
    // Claims that no record changed, which is true of the source. The filter is what differs, so
    // relying on the empty list would return both old rows instead of "b".
    const auto changedSince = [&](Cache::Revision) { return &none; };
    bool keepsOnlyB = true;
    const auto query = [&](const std::string& word) { return !keepsOnlyB || word == "b"; };
    EXPECT_EQ(cache.rows(source, {2, 1}, changedSince, query), std::vector<std::string>{"b"});
}

} // namespace
} // namespace velmo
