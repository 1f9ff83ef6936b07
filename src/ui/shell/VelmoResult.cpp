/*
 * Scores candidates against a query and assembles the command bar's list. The query is put into
 * normal form once, the seven builders score their candidates with matchScore, and their rows are
 * then sorted and stripped of repeated ids. matchScore normalises the candidate texts itself but
 * expects a query that already is in normal form.
 */
#include "ui/shell/VelmoResult.h"

#include "platform/Text.h"

#include <algorithm>
#include <iterator>

namespace velmo {
namespace {

std::vector<std::string> words(std::string_view query) { return Text::splitDroppingEmpty(query, ' '); }

bool anyText(const std::vector<std::string>& haystack, auto matches) {
    return std::any_of(haystack.begin(), haystack.end(),
                       [&](const std::string& text) { return matches(VelmoResult::normalForm(text)); });
}

// Stable: rows equal on both keys keep the builders' order.
void sortBestFirst(std::vector<VelmoResult>& results) {
    std::stable_sort(results.begin(), results.end(), [](const VelmoResult& a, const VelmoResult& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return Text::localizedCaseInsensitiveCompare(a.title, b.title) < 0;
    });
}

// Needs sorted rows: the first row of an id is the one kept, so sorting later could keep a worse
// one.
std::vector<VelmoResult> firstOfEachID(std::vector<VelmoResult> sorted) {
    std::vector<VelmoResult> kept;
    std::set<std::string> seen;
    for (VelmoResult& result : sorted)
        if (seen.insert(result.id).second) kept.push_back(std::move(result));
    return kept;
}

} // namespace

const std::set<AppSection>& VelmoResult::hiddenSections() {
    static const std::set<AppSection> hidden;
    return hidden;
}

std::string VelmoResult::normalForm(std::string_view text) {
    std::string normal = Text::lowercased(text);
    // Separators go before the trimming, so that one at either end disappears too: "-API_KEY"
    // becomes "api key".
    for (const char separator : {'_', '-', '.'}) std::replace(normal.begin(), normal.end(), separator, ' ');
    return Text::trimmed(normal);
}

std::optional<int> VelmoResult::matchScore(std::string_view query, const std::vector<std::string>& haystack,
                                           std::optional<int> emptyScore) {
    // Without this return an empty query would match every candidate, because all_of is true for
    // no words and any text starts with an empty one.
    if (query.empty()) return emptyScore;
    const std::vector<std::string> queryWords = words(query);
    const std::string joined = normalForm(Text::joined(haystack, " "));
    // Words are looked for as substrings and in any order, even across different texts.
    const bool everyWordFound = std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
        return joined.find(word) != std::string::npos;
    });
    if (!everyWordFound) return std::nullopt;
    if (anyText(haystack, [&](const std::string& text) { return text == query; })) return 100;
    if (anyText(haystack, [&](const std::string& text) { return text.starts_with(query); })) return 92;
    if (joined.find(query) != std::string::npos) return 84;
    // Reached with two or more words, as a single word found above has already scored 84. "key
    // add" against "Add API Key" gives 74 - 4 = 70; from six words on the score stays at 62.
    return 74 - std::min(2 * static_cast<int>(queryWords.size()), 12);
}

std::vector<VelmoResult> VelmoResult::build(const CommandBarStoreValues& store, std::string_view query) {
    const std::string normalQuery = normalForm(query);
    std::vector<VelmoResult> results;
    const auto append = [&results](std::vector<VelmoResult> more) {
        std::move(more.begin(), more.end(), std::back_inserter(results));
    };
    append(issueResults(store, normalQuery));
    append(actionResults(store, normalQuery));
    append(sectionResults(normalQuery));
    append(promptResults(store, normalQuery));
    append(serverResults(store, normalQuery));
    append(secretResults(store, normalQuery));
    append(clientResults(store, normalQuery));
    sortBestFirst(results);
    return firstOfEachID(std::move(results));
}

} // namespace velmo
