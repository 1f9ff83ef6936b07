#include "adapters/ManagedSectionDigest.h"

#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "workspace/JSONConfiguration.h"
#include "workspace/JSONRootMember.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <vector>

namespace velmo::ManagedSectionDigest {

namespace {

constexpr std::string_view serverTablePrefix = "mcp_servers.";

// Only double quotation marks open strings here, and a quotation mark right
// after a backslash does not count; this is the rule stored digests were
// made with, so it stays even where TOML itself would differ.
std::string_view strippingComment(std::string_view line) {
    bool inString = false;
    for (size_t index = 0; index < line.size(); ++index) {
        const char character = line[index];
        if (character == '"' && (index == 0 || line[index - 1] != '\\'))
            inString = !inString;
        else if (character == '#' && !inString)
            return line.substr(0, index);
    }
    return line;
}

// The dotted path of a table header: quotation marks group and are dropped,
// empty components are dropped.
std::vector<std::string> pathComponents(std::string_view path) {
    std::vector<std::string> components;
    std::string current;
    bool inQuotes = false;
    const auto endComponent = [&] {
        if (!current.empty()) components.push_back(std::move(current));
        current.clear();
    };
    for (const char character : path) {
        if (character == '"')
            inQuotes = !inQuotes;
        else if (character == '.' && !inQuotes)
            endComponent();
        else
            current += character;
    }
    endComponent();
    return components;
}

std::string joinedWith(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (size_t index = 0; index < pieces.size(); ++index) {
        if (index > 0) text += separator;
        text += pieces[index];
    }
    return text;
}

// Reads the table headers and key lines of the server tables, line by line.
class TOMLSectionReader {
public:
    void read(std::string_view rawLine) {
        const std::string_view line = Text::trimmingSpaceSeparators(strippingComment(rawLine));
        if (line.empty()) return;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            enterTable(line.substr(1, line.size() - 2));
        else
            addKeyLine(line);
    }

    EntryMap entries() const {
        EntryMap result;
        for (auto [name, keyLines] : lines_) {
            std::sort(keyLines.begin(), keyLines.end());
            result.emplace(name, joinedWith(keyLines, "\n"));
        }
        return result;
    }

private:
    void enterTable(std::string_view header) {
        server_.reset();
        keyPrefix_.clear();
        if (!header.starts_with(serverTablePrefix)) return;
        std::vector<std::string> components = pathComponents(header.substr(serverTablePrefix.size()));
        if (components.empty()) return;
        server_ = components.front();
        components.erase(components.begin());
        keyPrefix_ = joinedWith(components, ".");
        lines_.try_emplace(*server_);
    }

    // Lines without "=" (the continuation of a value spread over several
    // lines, for one) are not key lines.
    void addKeyLine(std::string_view line) {
        if (!server_) return;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        std::string entryLine = keyPrefix_.empty() ? std::string() : keyPrefix_ + ".";
        entryLine += Text::trimmingSpaceSeparators(line.substr(0, equals));
        entryLine += '=';
        entryLine += Text::trimmingSpaceSeparators(line.substr(equals + 1));
        lines_[*server_].push_back(std::move(entryLine));
    }

    std::optional<std::string> server_;
    std::string keyPrefix_;
    std::map<std::string, std::vector<std::string>> lines_;
};

// The value wrapped in an array, so that a bare string or number is
// written too; members sorted, slashes plain, no whitespace.
std::string canonicalJSON(const nlohmann::json& value) {
    return JSONText::compact(nlohmann::json::array({value}), JSONText::Slashes::unescaped);
}

bool isTOMLFile(const std::filesystem::path& location) {
    return Text::lowercased(location.extension().string()) == ".toml";
}

std::optional<std::string> readableText(const std::filesystem::path& location) {
    try {
        return FileIO::readTextIfExists(location);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "servers" is read second, so its value wins for a name in both.
constexpr std::array<const char*, 2> serverMembers{"mcpServers", "servers"};

void addEntries(EntryMap& entries, const nlohmann::json& section) {
    if (!section.is_object()) return;
    for (const auto& [name, entry] : section.items()) entries.insert_or_assign(name, canonicalJSON(entry));
}

// The digest as the whole document gives it: the rule for every text the
// member scan does not read alone.
EntryMap entriesFromDocument(std::string_view text) {
    const std::string normalized = JSONConfiguration::normalizedBytes(text, true);
    const nlohmann::json document = JSONDepth::parseBoundedOrDiscarded(normalized);
    if (document.is_discarded() || !document.is_object()) return {};
    EntryMap result;
    for (const char* member : serverMembers) {
        if (const auto section = document.find(member); section != document.end()) addEntries(result, *section);
    }
    return result;
}

} // namespace

EntryMap entriesFromTOML(std::string_view text) {
    TOMLSectionReader reader;
    for (std::string_view line : Text::nonEmptyLines(text)) reader.read(line);
    return reader.entries();
}

EntryMap entriesFromJSON(std::string_view text) {
    EntryMap result;
    for (const char* member : serverMembers) {
        const std::optional<nlohmann::json> section = JSONRootMember::value(text, member);
        if (!section) return entriesFromDocument(text);
        addEntries(result, *section);
    }
    return result;
}

EntryMap entries(std::string_view text, const std::filesystem::path& location) {
    return isTOMLFile(location) ? entriesFromTOML(text) : entriesFromJSON(text);
}

EntryMap entries(const std::filesystem::path& location) {
    const std::optional<std::string> text = readableText(location);
    return text ? entries(*text, location) : EntryMap{};
}

std::vector<std::string> names(const EntryMap& entries) {
    std::vector<std::string> result;
    result.reserve(entries.size());
    for (const auto& entry : entries) result.push_back(entry.first);
    return result;
}

std::string digest(const EntryMap& entries) {
    std::string input;
    bool first = true;
    for (const auto& [name, text] : entries) {
        if (!first) input += '\x01';
        first = false;
        input += name;
        input += '\0';
        input += text;
    }
    return Digest::sha256Hex(input);
}

std::string digest(const std::filesystem::path& location) { return digest(entries(location)); }

} // namespace velmo::ManagedSectionDigest
