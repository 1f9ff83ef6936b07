// The SKILL.md format: front matter and body, the derived name and summary,
// the normalised copy the library keeps, and the two naming rules.
#include "libraries/SkillSyncService.h"

#include "libraries/SkillSyncError.h"
#include "libraries/YAMLNode.h"
#include "platform/FileIO.h"
#include "platform/Text.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace {

// Drops a carriage return only when a line feed follows; a lone one stays, so "a\r\nb\rc" keeps
// its second return.
std::string withLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// Gives one more line than there are line feeds. A final line feed yields a last empty line, which
// lets joinLines restore the text exactly.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Joins the half-open range [from, to); an empty range gives empty text.
std::string joinLines(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from) out += '\n';
        out += lines[i];
    }
    return out;
}

// The index of the closing "---" line, when the first line opens a block.
std::optional<size_t> closingLine(const std::vector<std::string>& lines) {
    // The marker must be exactly "---"; with a trailing space it neither opens nor closes a block.
    if (lines.empty() || lines[0] != "---") return std::nullopt;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == "---") return i;
    }
    return std::nullopt;
}

// The front matter as a mapping whose keys are all text, when it is one.
std::optional<YAMLNode> textKeyedMapping(std::string_view raw) {
    YAML::Loaded loaded = YAML::load(raw);
    if (!loaded.ok || !loaded.root || loaded.root->kind != YAMLNode::Kind::mapping) return std::nullopt;
    for (const auto& [key, value] : loaded.root->entries) {
        // One key that is not text rejects the whole mapping, because callers use each key's
        // scalar as its name.
        if (!key.isText()) return std::nullopt;
    }
    return loaded.root;
}

std::string valueText(const YAMLNode& value) {
    if (value.isText()) return value.scalar;
    // An empty value reads as empty text, so "name:" gives no name rather than "null".
    if (value.kind == YAMLNode::Kind::scalar && value.type == YAMLNode::ScalarType::null && value.scalar.empty()) {
        return "";
    }
    // Other values, such as lists, become YAML text, with the canonical scalar as the fallback
    // when nothing can be emitted.
    auto emitted = YAML::emit(value);
    return Text::trimmed(emitted ? *emitted : value.canonicalScalar());
}

std::vector<std::string> orderKeys(const std::map<std::string, std::string>& frontmatter) {
    std::vector<std::string> keys;
    for (const char* first : {"name", "description"}) {
        if (frontmatter.count(first)) keys.emplace_back(first);
    }
    // The map iterates in byte order, which for UTF-8 is also code-point order.
    for (const auto& [key, value] : frontmatter) {
        if (key != "name" && key != "description") keys.push_back(key);
    }
    return keys;
}

// Strips markup from the ends only: "## Plan *first* step" gives "Plan *first* step". A line of
// nothing but markup gives empty text.
std::string trimMarkup(const std::string& piece) {
    std::string text = Text::trimmed(piece);
    const std::string_view markup = "#*-` ";
    size_t start = text.find_first_not_of(markup);
    if (start == std::string::npos) return "";
    size_t end = text.find_last_not_of(markup);
    return text.substr(start, end - start + 1);
}

// Returns the first line with words left after trimMarkup, so a body of "---" followed by "#
// Title" gives "Title".
std::string firstWordsOfBody(std::string_view body) {
    std::u32string piece;
    auto take = [&]() -> std::string {
        const std::string words = trimMarkup(Text::utf8(piece));
        piece.clear();
        return words;
    };
    for (const char32_t c : Text::codePoints(body)) {
        if (!Text::isLineBreak(c)) {
            piece.push_back(c);
            continue;
        }
        if (std::string words = take(); !words.empty()) return words;
    }
    // The last line has no break after it and is handled here; an empty body also ends here with
    // empty text.
    return take();
}

} // namespace

// Never rejects a document: without a closed block the whole text becomes the body. For
// "---\nname: a\n---\nHi\n" the raw block is "name: a" and the body "Hi\n". A block that is no
// text-keyed mapping keeps its raw text but leaves the key map empty.
SkillDocument SkillSyncService::parseSkillDocument(std::string_view text) {
    SkillDocument document;
    std::string normalised = withLineFeeds(text);
    std::vector<std::string> lines = splitLines(normalised);
    auto closing = closingLine(lines);
    if (!closing) {
        document.body = std::move(normalised);
        return document;
    }
    document.rawFrontmatter = joinLines(lines, 1, *closing);
    document.body = joinLines(lines, *closing + 1, lines.size());
    if (auto mapping = textKeyedMapping(*document.rawFrontmatter)) {
        for (const auto& [key, value] : mapping->entries) document.frontmatter[key.scalar] = valueText(value);
    }
    document.orderedKeys = orderKeys(document.frontmatter);
    return document;
}

DiscoveredSkill SkillSyncService::readSkillMetadata(const std::filesystem::path& skillFolder,
                                                    const std::string& sourceClient) const {
    auto bytes = FileIO::readTextIfExists(skillFolder / "SKILL.md");
    if (!bytes) FileIO::read(skillFolder / "SKILL.md");  // reports the missing file as a read error
    std::string text = withLineFeeds(*bytes);
    // Stricter than parseSkillDocument: a file that opens a block must close it and hold a
    // text-keyed mapping, or the read fails. Files that start otherwise are accepted without front
    // matter.
    if (text.rfind("---\n", 0) == 0) {
        std::vector<std::string> lines = splitLines(text);
        auto closing = closingLine(lines);
        if (!closing || !textKeyedMapping(joinLines(lines, 1, *closing))) throw SkillSyncError::invalidFrontmatter();
    }
    SkillDocument document = parseSkillDocument(text);
    DiscoveredSkill skill;
    auto name = document.frontmatter.find("name");
    // The folder name is used only when the key is absent. A "name:" without a value gives empty
    // text, which normalizedSkillName turns into "imported-skill".
    skill.name = normalizedSkillName(name != document.frontmatter.end() ? name->second
                                                                        : skillFolder.filename().string());
    auto description = document.frontmatter.find("description");
    skill.summary = normalizedDescription(
        description != document.frontmatter.end() ? std::optional(description->second) : std::nullopt,
        document.body, sourceClient);
    skill.sourceClient = sourceClient;
    std::string folder = skillFolder.string();
    std::string homeText = home().string();
    // The character after the home path must be a slash, so with home "/home/a" the folder
    // "/home/a/x" becomes "~/x" while "/home/ab/x" stays whole.
    bool underHome = !homeText.empty() && folder.rfind(homeText, 0) == 0 &&
                     (folder.size() == homeText.size() || folder[homeText.size()] == '/');
    skill.sourcePath = underHome ? "~" + folder.substr(homeText.size()) : folder;
    skill.url = skillFolder;
    return skill;
}

std::string SkillSyncService::normalizedDescription(const std::optional<std::string>& description,
                                                    std::string_view body, std::string_view sourceClient) {
    // A description consisting only of a block indicator carries no words and is treated as
    // absent, so the body's first words are used instead.
    static const std::set<std::string> blockIndicators{">", ">-", ">+", "|", "|-", "|+"};
    if (description) {
        std::string trimmedDescription = Text::trimmed(*description);
        if (!trimmedDescription.empty() && !blockIndicators.count(trimmedDescription)) return trimmedDescription;
    }
    if (std::string words = firstWordsOfBody(body); !words.empty()) return words;
    return "Imported from " + std::string(sourceClient) + ". Use when this workflow is relevant.";
}

// Each run of other characters, hyphens included, becomes one hyphen: "My  Skill (v2)!" gives
// "my-skill-v2-", then "my-skill-v2" after trimming.
std::string SkillSyncService::normalizedSkillName(std::string_view text) {
    std::u32string slug;
    bool lastWasHyphen = false;
    for (const char32_t c : Text::codePoints(Text::lowercased(text))) {
        if (Text::isLowercaseLetterOrDecimalDigit(c)) {
            slug.push_back(c);
            lastWasHyphen = false;
        } else if (!lastWasHyphen) {
            slug.push_back('-');
            lastWasHyphen = true;
        }
    }
    auto trimHyphens = [](std::u32string& scalars, bool front) {
        if (front) {
            auto first = std::find_if(scalars.begin(), scalars.end(), [](char32_t c) { return c != '-'; });
            scalars.erase(scalars.begin(), first);
        }
        while (!scalars.empty() && scalars.back() == '-') scalars.pop_back();
    };
    trimHyphens(slug, true);
    if (slug.empty()) return "imported-skill";
    // Counts code points, not bytes. The cut may leave a hyphen at the end, hence the second trim;
    // the front was already trimmed, so the name cannot become empty here.
    if (slug.size() > 64) slug.resize(64);
    trimHyphens(slug, false);
    return Text::utf8(slug);
}

// Tries three forms in turn: the original block unchanged, a new name and description followed by
// the other keys as YAML, and a block rebuilt from plain text values.
std::string SkillSyncService::renderNormalizedSkillDocument(const SkillDocument& document, const std::string& name,
                                                            const std::string& description) {
    auto valueOf = [&](const char* key) -> std::optional<std::string> {
        auto found = document.frontmatter.find(key);
        return found == document.frontmatter.end() ? std::nullopt : std::optional(found->second);
    };
    // When both values already match, the raw block is reused, which preserves its comments,
    // quoting and key order.
    if (document.rawFrontmatter && !document.frontmatter.empty() && valueOf("name") == name &&
        valueOf("description") == description) {
        return "---\n" + *document.rawFrontmatter + "\n---\n" + document.body;
    }
    std::string head = "---\nname: " + quotedFrontmatterValue(name) +
                       "\ndescription: " + quotedFrontmatterValue(description) + "\n";
    if (document.rawFrontmatter) {
        // Loads the block again because the key map holds only text; emitting the nodes keeps
        // lists and nested mappings as structures instead of quoted strings.
        if (auto mapping = textKeyedMapping(*document.rawFrontmatter)) {
            std::erase_if(mapping->entries, [](const auto& entry) {
                return entry.first.scalar == "name" || entry.first.scalar == "description";
            });
            std::string others;
            // An emptied mapping is not emitted, so nothing comes between the head and the closing
            // line. Emitted text has to end with a line feed, because "---" is appended directly.
            if (!mapping->entries.empty()) others = YAML::emit(*mapping).value_or("");
            return head + others + "---\n" + document.body;
        }
    }
    // Reached without a raw block or when it is not a text-keyed mapping; such a raw block is not
    // carried over. Documents from parseSkillDocument have an empty key map here, so only name and
    // description are written.
    std::map<std::string, std::string> values = document.frontmatter;
    values["name"] = name;
    values["description"] = description;
    std::vector<std::string> keys{"name", "description"};
    for (const auto& key : document.orderedKeys) {
        if (key != "name" && key != "description") keys.push_back(key);
    }
    // Picks up keys that orderedKeys does not list, so a document assembled by other means loses
    // none.
    for (const auto& [key, value] : values) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    std::string lines;
    for (const auto& key : keys) lines += key + ": " + quotedFrontmatterValue(values[key]) + "\n";
    return "---\n" + lines + "---\n" + document.body;
}

// Writes a YAML double-quoted scalar, so values such as "a: b" or "true" read back as text.
// Backslashes, quotes and line feeds are escaped to keep the value on one line.
std::string SkillSyncService::quotedFrontmatterValue(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

} // namespace velmo
