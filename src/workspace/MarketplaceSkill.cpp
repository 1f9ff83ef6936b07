/*
 * Ranks catalog skills against a search query, derives an install folder name from a skill's name,
 * and converts skills to and from JSON. For a search, the query and the skill's texts pass through
 * the same normalisation, so they can be compared directly. The whole query is then looked for as
 * a phrase in name and summary, and its single words, without stop words, are scored field by
 * field. Too few matching words turn the result into 0, whatever was scored before. Nothing is
 * kept between calls.
 */
#include "workspace/MarketplaceSkill.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace velmo {
namespace {

constexpr std::string_view fallbackDirectoryName = "marketplace-skill";
// Counted in grapheme clusters, not bytes, so a folder name with non-ASCII letters can be longer
// than 64 bytes.
constexpr std::size_t directoryNameLimit = 64;

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position)) {
        text.replace(position, from.size(), to);
        // Continues behind the inserted text; otherwise "github" in its own replacement "github
        // gh" would be found again without end. For the same reason the searched text must not be
        // empty.
        position += to.size();
    }
}

// Folded, lower-cased, with the catalog's synonyms spelled out, reduced to
// words of letters, marks and numbers joined by single blanks.
std::string normalizedSearchText(std::string_view text)
{
    auto folded = Text::lowercased(Text::foldCaseAndDiacritics(text));
    replaceAll(folded, "ci/cd", "ci cd");
    // The short form is added, not swapped in, so either form finds the other. "Pull requests"
    // becomes "pull request prs", and in a query mappedWord then reduces "prs" to "pr".
    replaceAll(folded, "pull request", "pull request pr");
    replaceAll(folded, "github", "github gh");
    std::u32string joined;
    std::u32string word;
    // Ends the current word. A run of separators finds the word empty, so no double or leading
    // blanks arise: "C++ / Go!" becomes "c go".
    const auto flushWord = [&] {
        if (word.empty())
            return;
        if (!joined.empty())
            joined.push_back(U' ');
        joined += word;
        word.clear();
    };
    for (const char32_t codePoint : Text::codePoints(folded)) {
        if (Text::isLetterMarkOrNumber(codePoint))
            word.push_back(codePoint);
        else
            flushWord();
    }
    // The last word may have no separator after it.
    flushWord();
    return Text::utf8(joined);
}

std::vector<std::string> words(const std::string& normalized)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= normalized.size()) {
        const auto blank = normalized.find(' ', start);
        const auto end = blank == std::string::npos ? normalized.size() : blank;
        if (end > start)
            result.push_back(normalized.substr(start, end - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return result;
}

// Applied to query words only; field words keep their form, so the query "fixes" becomes "fix" and
// meets a field's "fixes" as a part, not as a whole word. The result views either the static table
// or the argument's own characters, so it must not outlive them.
std::string_view mappedWord(std::string_view word)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> mapping{{
        {"prs", "pr"},
        {"pulls", "pull"},
        {"failures", "failure"},
        {"failed", "failure"},
        {"failing", "failure"},
        {"issues", "issue"},
        {"reviews", "review"},
        {"fixes", "fix"},
        {"fixed", "fix"},
        {"fixing", "fix"},
    }};
    for (const auto& [from, to] : mapping) {
        if (from == word)
            return to;
    }
    return word;
}

bool isStopWord(std::string_view word)
{
    static const std::set<std::string_view> stopWords{
        "a",  "an",   "and",  "are", "as",   "at",   "be", "by",   "can",  "for",      "from",
        "help", "i",  "in",   "into", "is",  "it",   "me", "my",   "need", "of",       "on",
        "or", "that", "the",  "this", "to",  "want", "with", "workflow", "workflows",
    };
    return stopWords.contains(word);
}

// The distinct query words worth scoring. "help me fix failing PRs" gives failure, fix and pr;
// "fix fixes" gives fix once, so repetition earns nothing.
std::set<std::string> searchTokens(const std::string& normalizedQuery)
{
    std::set<std::string> tokens;
    for (const auto& word : words(normalizedQuery)) {
        const auto token = mappedWord(word);
        // Length is counted in code points, so a single accented letter of two bytes is still too
        // short.
        if (Text::codePoints(token).size() >= 2 && !isStopWord(token))
            tokens.emplace(token);
    }
    return tokens;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string result;
    for (const auto& text : texts) {
        // Comparing addresses finds the first element even when texts repeat; this needs the loop
        // variable to be a reference.
        if (&text != &texts.front())
            result += ' ';
        result += text;
    }
    return result;
}

// One searchable field: its normalised text and that text's words.
struct SearchField {
    explicit SearchField(std::string_view text) : normalized(normalizedSearchText(text)), words(velmo::words(normalized)) {}

    bool contains(std::string_view part) const { return normalized.find(part) != std::string::npos; }
    bool hasWord(std::string_view word) const { return std::ranges::find(words, word) != words.end(); }

    // Must stay declared before words, which is initialised from it.
    std::string normalized;
    std::vector<std::string> words;
};

// Points for a token found as a whole word, else as part of the text.
std::int64_t wordOrContainsPoints(const SearchField& field, std::string_view token, std::int64_t wordPoints,
                                  std::int64_t containsPoints)
{
    // A whole word is also a part of the text, so it is tested first and earns just the higher
    // points.
    if (field.hasWord(token))
        return wordPoints;
    return field.contains(token) ? containsPoints : 0;
}

bool isAddressCharacter(char character)
{
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    const auto byte = static_cast<unsigned char>(character);
    // The byte test keeps non-ASCII out whatever the locale says. A percent sign is missing from
    // the list because isValidAddressText handles escapes itself.
    return byte < 0x80 && (std::isalnum(byte) || allowed.find(character) != std::string_view::npos);
}

// Address text as a URL parser accepts it: printable ASCII of the URL
// grammar, percent escapes complete.
bool isValidAddressText(std::string_view text)
{
    if (text.empty())
        return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%') {
            // Both digits must lie inside the text: "a%4" fails, "a%41" passes.
            if (index + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[index + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[index + 2])))
                return false;
            index += 2;
        } else if (!isAddressCharacter(text[index])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> optionalAddress(const nlohmann::json& object, std::string_view key,
                                           const JSONDecoder& decoder)
{
    auto address = JSONFields::optional<std::string>(object, key, decoder);
    // An absent address is fine, but a present empty one is rejected.
    if (address && !isValidAddressText(*address))
        throw DecodingError("\"" + std::string(key) + "\": The value is not a valid web address.");
    return address;
}

std::string trimmingHyphens(std::string_view text)
{
    return std::string(Text::trimmingCharacters(text, "-"));
}

} // namespace

// Adds phrase points, points per word and a bonus for coverage. For the query "review" and a skill
// whose only text is the name "PR Review", that is 150 for the phrase, 36 for the word and 45 for
// full coverage: 231.
std::int64_t MarketplaceSkill::searchScore(std::string_view query) const
{
    const auto normalizedQuery = normalizedSearchText(query);
    if (normalizedQuery.empty())
        return 1;
    const auto tokens = searchTokens(normalizedQuery);
    // A query of nothing but stop words or single characters, such as "help me", matches nothing,
    // even a skill of that very name.
    if (tokens.empty())
        return 0;

    std::vector<std::string> compatibilityTexts;
    for (const auto& entry : compatibility)
        compatibilityTexts.push_back(entry.clientName + " " + std::string(rawValue(entry.mode)) + " " + entry.detail);
    const SearchField nameField(name);
    const SearchField summaryField(summary);
    const SearchField categoryField(category);
    const SearchField tagsField(joined(tags));
    const SearchField compatibilityField(joined(compatibilityTexts));
    const SearchField markdownField(skillMarkdown);

    std::int64_t score = 0;
    // An exact name earns 240 instead of 150, not both; the summary points come on top. The phrase
    // is the query before mapping and stop-word removal.
    if (nameField.normalized == normalizedQuery)
        score += 240;
    else if (nameField.contains(normalizedQuery))
        score += 150;
    if (summaryField.contains(normalizedQuery))
        score += 90;

    std::size_t matched = 0;
    for (const auto& token : tokens) {
        // Fields add up, so one word found whole in name, tags and summary and also in the other
        // three texts earns 99 points.
        const std::int64_t fieldPoints = wordOrContainsPoints(nameField, token, 36, 24) +
                                         wordOrContainsPoints(tagsField, token, 24, 14) +
                                         (categoryField.contains(token) ? 12 : 0) +
                                         wordOrContainsPoints(summaryField, token, 18, 10) +
                                         (compatibilityField.contains(token) ? 6 : 0);
        // The long text adds little to the rank, yet a hit there alone counts the word as matched.
        const bool inMarkdown = markdownField.contains(token);
        score += fieldPoints + (inMarkdown ? 3 : 0);
        if (fieldPoints > 0 || inMarkdown)
            ++matched;
    }

    // With two or more words, one hit is not enough, and the phrase points are dropped as well.
    const std::size_t needed = tokens.size() == 1 ? 1 : 2;
    if (matched < needed)
        return 0;
    if (matched == tokens.size())
        return score + 45;
    // Integer division rounds down: two of five words earn the middle bonus, while two of six get
    // none.
    if (matched >= tokens.size() / 2)
        return score + 18;
    return score;
}

std::string MarketplaceSkill::installDirectoryName() const
{
    std::u32string slug;
    bool previousWasSeparator = false;
    for (const char32_t codePoint : Text::codePoints(Text::lowercased(name))) {
        if (Text::isLowercaseLetterOrDecimalDigit(codePoint)) {
            slug.push_back(codePoint);
            previousWasSeparator = false;
        } else if (!previousWasSeparator) {
            slug.push_back(U'-');
            previousWasSeparator = true;
        }
    }
    // Trimmed before the cut, so outer separators do not use up the limit. "C++ & Go: Tips!" gives
    // "c-go-tips-" and then "c-go-tips".
    const auto trimmed = trimmingHyphens(Text::utf8(slug));
    if (trimmed.empty())
        return std::string(fallbackDirectoryName);
    // The cut can fall right behind a hyphen, hence the second trim. The result cannot become
    // empty, as the text starts with a letter or digit.
    return trimmingHyphens(Text::graphemePrefix(trimmed, directoryNameLimit).text);
}

nlohmann::json MarketplaceSkill::toJSON(const JSONEncoder& encoder) const
{
    // These nine keys are the ones fromJSON requires, so they are written even when empty or zero.
    nlohmann::json object{
        {"id", id},
        {"name", name},
        {"summary", summary},
        {"category", category},
        {"sourceName", sourceName},
        {"tags", tags},
        {"compatibility", JSONCoding<std::vector<SkillClientCompatibility>>::encode(compatibility, encoder)},
        {"skillMarkdown", skillMarkdown},
        {"starsCount", starsCount},
    };
    if (sourceURL)
        object["sourceURL"] = *sourceURL;
    if (installURL)
        object["installURL"] = *installURL;
    if (starsLabel)
        object["starsLabel"] = *starsLabel;
    return object;
}

MarketplaceSkill MarketplaceSkill::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The marketplace skill");
    // The initialisers run in this order, so with several bad keys the first one here is reported.
    // They must follow the declaration order of the fields.
    return MarketplaceSkill{
        .id = required<std::string>(object, "id", decoder),
        .name = required<std::string>(object, "name", decoder),
        .summary = required<std::string>(object, "summary", decoder),
        .category = required<std::string>(object, "category", decoder),
        .sourceName = required<std::string>(object, "sourceName", decoder),
        .sourceURL = optionalAddress(object, "sourceURL", decoder),
        .installURL = optionalAddress(object, "installURL", decoder),
        .tags = required<std::vector<std::string>>(object, "tags", decoder),
        .compatibility = required<std::vector<SkillClientCompatibility>>(object, "compatibility", decoder),
        .skillMarkdown = required<std::string>(object, "skillMarkdown", decoder),
        .starsLabel = JSONFields::optional<std::string>(object, "starsLabel", decoder),
        .starsCount = required<std::int64_t>(object, "starsCount", decoder),
    };
}

} // namespace velmo
