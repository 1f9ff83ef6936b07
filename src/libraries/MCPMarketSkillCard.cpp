/*
 * Decides by rules of thumb whether a link on the catalog page is a skill, and builds a
 * marketplace entry from it. marketplaceSkill turns away cards that fail looksLikeSkillCard, then
 * works out name, summary, category and stars from the card's texts and puts defaults in the gaps.
 * name is the base of the others: the card test needs it, and the summary leaves it out. Texts
 * shaped like star counts or categories are recognised by two shared tests, so changing either
 * affects several fields. Nothing is stored between calls.
 */
#include "libraries/MCPMarketSkillCard.h"

#include "libraries/MCPMarketText.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <array>
#include <unicode/uchar.h>

namespace velmo {
namespace {

// Matches a whole text such as "845", "1.2k" or "★ 3M"; "845 stars" does not match.
constexpr std::string_view starCountShape = R"(^(\*|★|☆)?\s*\d+(\.\d+)?\s*[kKmM]?$)";
constexpr std::string_view defaultCategory = "MCP Market Skill";
// Both limits are inclusive and count characters, not bytes.
constexpr std::size_t shortestName = 3;
constexpr std::size_t longestName = 90;
constexpr std::size_t mostTags = 5;

// Entries must be lower case and without accents, because they are sought in folded text. Their
// order matters: when more than five occur, the earlier ones are kept.
constexpr std::array<std::string_view, 29> tagKeywords{
    "github",  "discord",   "react",   "google",   "workspace", "mcp",          "api",      "data",
    "analytics", "monitoring", "productivity", "workflow", "automation", "issues", "pull requests", "ci",
    "cd",      "linting",   "debugging", "testing", "review",   "release",      "docs",     "database",
    "cloud",   "sales",     "marketing", "support", "research",
};

// Compared with a lower-cased name, so these must stay lower case.
constexpr std::array<std::string_view, 6> listingNameParts{
    "agent skills", "browse all", "latest agent skills", "top agent skills", "view all", "view leaderboard",
};

bool isStarCountShape(std::string_view normalizedText) {
    return MCPMarketText::matchesWhole(starCountShape, normalizedText);
}

std::vector<std::string> normalizedAll(const std::vector<std::string>& texts) {
    std::vector<std::string> result;
    result.reserve(texts.size());
    for (const auto& text : texts) result.push_back(MCPMarketText::normalized(text));
    return result;
}

std::vector<std::string> concatenated(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Gives one piece more than there are line breaks, empty ones included: "a\n\nb" gives "a", "" and
// "b". textLines drops the empty ones.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> pieces;
    std::u32string current;
    for (const char32_t character : Text::codePoints(text)) {
        if (!Text::isLineBreak(character)) {
            current.push_back(character);
            continue;
        }
        pieces.push_back(Text::utf8(current));
        current.clear();
    }
    pieces.push_back(Text::utf8(current));
    return pieces;
}

// The last component of the decoded path, trailing slashes ignored; "/" for
// the root.
std::string lastPathComponent(const std::string& path) {
    // "/tools/skills/pdf/" gives "pdf". Decoding comes first, so an encoded slash also separates
    // components here.
    const std::string decoded = URLComponents::percentDecoded(path);
    const std::size_t end = decoded.find_last_not_of('/');
    if (end == std::string::npos) return decoded.empty() ? "" : "/";
    const std::string withoutTrailingSlashes = decoded.substr(0, end + 1);
    // Without a slash rfind returns npos, and adding one wraps to zero, so the whole text is
    // returned.
    return withoutTrailingSlashes.substr(withoutTrailingSlashes.rfind('/') + 1);
}

SkillClientCompatibility compatibilityRow(std::string clientName, SkillCompatibilityMode mode, std::string detail) {
    SkillClientCompatibility row;
    row.clientName = std::move(clientName);
    row.mode = mode;
    row.detail = std::move(detail);
    return row;
}

} // namespace

MCPMarketSkillCard MCPMarketSkillCard::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder) {
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The skill card");
    return MCPMarketSkillCard{
        .href = required<std::string>(object, "href", decoder),
        .text = required<std::string>(object, "text", decoder),
        .headings = required<std::vector<std::string>>(object, "headings", decoder),
        .paragraphs = required<std::vector<std::string>>(object, "paragraphs", decoder),
        .badges = required<std::vector<std::string>>(object, "badges", decoder),
    };
}

bool MCPMarketSkillCard::looksLikeSkillCard() const {
    const auto address = URLComponents::parse(href);
    if (!address) return false;
    const std::string path = URLComponents::percentDecoded(address->path);
    // The links to the catalog's own listings share the prefix, so a path with "/all" in it is not
    // a skill.
    if (!path.starts_with("/tools/skills/") || path.find("/all") != std::string::npos) return false;
    if (path == "/tools/skills" || path == "/tools/skills/") return false;
    const auto cardName = name();
    if (!cardName) return false;
    // Texts too short or too long to be a title disqualify the card; name does not go on to look
    // for a better one.
    const std::size_t length = Text::characterCount(*cardName);
    if (length < shortestName || length > longestName) return false;
    const std::string lowered = Text::lowercased(*cardName);
    for (const auto part : listingNameParts) {
        if (lowered.find(part) != std::string::npos) return false;
    }
    return true;
}

// Takes the first usable text, headings before text lines. With no headings and the lines
// "DEVELOPMENT", "PDF Tools" and "1.2k", the first is passed over as a category and "PDF Tools" is
// returned.
std::optional<std::string> MCPMarketSkillCard::name() const {
    for (const auto& candidate : concatenated(normalizedAll(headings), textLines())) {
        if (candidate.empty() || isStarCountShape(candidate) || isLikelyCategory(candidate) ||
            Text::containsCaseInsensitive(candidate, "Agent Skills"))
            continue;
        return candidate;
    }
    return std::nullopt;
}

// Prefers the first paragraph that is neither a star count nor the name, and otherwise joins the
// remaining text lines. The lines "PDF Tools", "Reads forms.", "1.2k" and "Fills them." give
// "Reads forms. Fills them."
std::optional<std::string> MCPMarketSkillCard::summary() const {
    const auto cardName = name();
    const auto isName = [&](const std::string& text) { return cardName && text == *cardName; };
    for (const auto& paragraph : normalizedAll(paragraphs)) {
        if (!paragraph.empty() && !isStarCountShape(paragraph) && !isName(paragraph)) return paragraph;
    }
    const std::vector<std::string> allLines = textLines();
    // The first line is left out below, so a single line leaves nothing to join.
    if (allLines.size() < 2) return std::nullopt;
    std::string joined;
    for (std::size_t index = 1; index < allLines.size(); ++index) {
        const std::string line = MCPMarketText::normalized(allLines[index]);
        if (line.empty() || isName(line) || isStarCountShape(line) || isLikelyCategory(line) ||
            Text::containsCaseInsensitive(line, "View"))
            continue;
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    if (joined.empty()) return std::nullopt;
    return joined;
}

std::optional<std::string> MCPMarketSkillCard::category() const {
    // Badges come first, so a category found in a badge wins over one in the text.
    for (const auto& candidate : concatenated(normalizedAll(badges), textLines())) {
        if (isLikelyCategory(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<MCPMarketStarMetric> MCPMarketSkillCard::stars() const {
    std::optional<MCPMarketStarMetric> best;
    for (const auto& candidate : concatenated(badges, textLines())) {
        const auto found = MCPMarketStarParser::metric(candidate);
        // The highest count wins, and the earlier of two equal ones stays. The badges go to the
        // parser as they came, without the normalizing done for category.
        if (found && (!best || found->count > best->count)) best = found;
    }
    return best;
}

std::vector<std::string> MCPMarketSkillCard::textLines() const {
    std::vector<std::string> result;
    for (const auto& line : lines(text)) {
        std::string normalizedLine = MCPMarketText::normalized(line);
        if (!normalizedLine.empty()) result.push_back(std::move(normalizedLine));
    }
    return result;
}

std::optional<MarketplaceSkill> MCPMarketSkillCard::marketplaceSkill() const {
    if (!looksLikeSkillCard()) return std::nullopt;
    const auto cardName = name();
    const auto address = URLComponents::parse(href);
    if (!cardName || !address) return std::nullopt;

    // The filled values also feed the tags and the markdown below, so the entry's parts agree with
    // each other.
    const std::string filledSummary = summary().value_or("MCP Market skill from " + href + ".");
    const std::string filledCategory = category().value_or(std::string(defaultCategory));
    const std::string component = lastPathComponent(address->path);
    const auto metric = stars();

    MarketplaceSkill skill;
    // The identifier comes from the link, so it stays the same when the catalog renames the skill;
    // the name serves only when the link gives no component.
    skill.id = std::string(liveIdentifierPrefix) + (component.empty() ? slug(*cardName) : component);
    skill.name = *cardName;
    skill.summary = filledSummary;
    skill.category = filledCategory;
    skill.sourceName = std::string(sourceName);
    skill.sourceURL = href;
    skill.installURL = href;
    // The defaults are searched too: the default category contains "mcp", so that keyword matches
    // whenever no category was found.
    skill.tags = tags(*cardName + " " + filledSummary + " " + filledCategory);
    skill.compatibility = compatibility();
    skill.skillMarkdown = skillMarkdown(*cardName, filledSummary, href);
    // Without a star count the two fields keep the values a new MarketplaceSkill has.
    if (metric) {
        skill.starsLabel = metric->label;
        skill.starsCount = metric->count;
    }
    return skill;
}

const std::vector<SkillClientCompatibility>& MCPMarketSkillCard::compatibility() {
    // Built on the first call and shared afterwards; the rows are the same for all cards and do
    // not depend on their content.
    static const std::vector<SkillClientCompatibility> rows{
        compatibilityRow("Claude Code", SkillCompatibilityMode::native, "Uses SKILL.md directly after download."),
        compatibilityRow("OpenAI Codex", SkillCompatibilityMode::converted, "Synced into the Codex skills folder."),
        compatibilityRow("ChatGPT", SkillCompatibilityMode::promptOnly, "Available through Ask Velmo render/copy."),
    };
    return rows;
}

// Takes a text of 4 to 42 characters as a category when more than three quarters of its letters
// are capitals. "DATA TOOLS" has 9 of 9 and passes; "APIs" has 3 of 4, exactly 0.75, and does not.
// Spaces and digits are not counted as letters.
bool MCPMarketSkillCard::isLikelyCategory(std::string_view text) {
    const std::string normalizedText = MCPMarketText::normalized(text);
    const std::size_t length = Text::characterCount(normalizedText);
    if (length < 4 || length > 42) return false;
    std::size_t letters = 0;
    std::size_t upperCase = 0;
    for (const char32_t character : Text::codePoints(normalizedText)) {
        if (!u_isalpha(static_cast<UChar32>(character))) continue;
        ++letters;
        if (u_isUUppercase(static_cast<UChar32>(character))) ++upperCase;
    }
    // The letter count is tested first, so a text without letters is refused before the division.
    return letters > 0 && static_cast<double>(upperCase) / static_cast<double>(letters) > 0.75;
}

// Finds keywords anywhere in the text, inside longer words too, and returns them in table order.
// "GitHub database review" gives github, data, review and database.
std::vector<std::string> MCPMarketSkillCard::tags(std::string_view text) {
    const std::string folded = Text::lowercased(Text::foldCaseAndDiacritics(text));
    std::vector<std::string> found;
    for (const auto keyword : tagKeywords) {
        if (found.size() == mostTags) break;
        if (folded.find(keyword) != std::string::npos) found.emplace_back(keyword);
    }
    // The result is never empty; this tag stands in when no keyword occurs.
    if (found.empty()) found.emplace_back("marketplace");
    return found;
}

// Joins the runs of letters and digits with single dashes: "PDF & Forms 2" becomes "pdf-forms-2".
// Letters outside ASCII are kept, and a text with no letters or digits gives an empty slug.
std::string MCPMarketSkillCard::slug(std::string_view text) {
    std::string result;
    std::u32string piece;
    const auto flush = [&] {
        // Several separators in a row call this with nothing collected; returning here prevents
        // double dashes.
        if (piece.empty()) return;
        if (!result.empty()) result += '-';
        result += Text::utf8(piece);
        piece.clear();
    };
    for (const char32_t character : Text::codePoints(Text::lowercased(text))) {
        if (u_isalnum(static_cast<UChar32>(character))) piece.push_back(character);
        else flush();
    }
    // The last run has no separator after it and would be lost without this call.
    flush();
    return result;
}

std::string MCPMarketSkillCard::skillMarkdown(std::string_view name, std::string_view summary,
                                              std::string_view sourceURL) {
    // Builds the document from the card alone, so its body is the summary followed by general
    // guidance that is the same for each skill.
    return "# " + std::string(name) + "\n\nSource: " + std::string(sourceURL) + "\n\n" + std::string(summary) +
           "\n\nUse this skill when a user request matches the workflow described above.\n\nFocus on:\n"
           "- the user's exact goal\n- required context, files, services, or credentials\n"
           "- safe read/write boundaries\n- a concise plan before risky actions\n- clear next steps and verification"
           "\n\nIf the task needs external access, confirm the connected tool or MCP server is available before "
           "proceeding.";
}

} // namespace velmo
