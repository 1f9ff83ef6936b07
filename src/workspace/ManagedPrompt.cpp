/*
 * Normalises prompts, picks the body for a client and finds the placeholders in a template. The
 * constructor does the cleaning, and fromJSON ends in it, so loaded and newly built prompts follow
 * the same rules: trimmed texts, sorted lists, newest version first. These rules hold at
 * construction only; a field changed later is not cleaned again until a new prompt is built from
 * it. The helpers above the class methods each handle one list or one placeholder.
 */
#include "workspace/ManagedPrompt.h"

#include "platform/Text.h"

#include <algorithm>

namespace velmo {
namespace {

constexpr std::string_view untitledName = "Untitled prompt";
constexpr std::string_view globalScope = "Global";

// Sorted by plain string order, upper case before lower case. Duplicates stay, unlike in
// normalizedTags.
std::vector<std::string> normalizedClients(const std::vector<std::string>& clients)
{
    std::vector<std::string> result;
    for (const auto& client : clients) {
        auto name = Text::trimmed(client);
        if (!name.empty())
            result.push_back(std::move(name));
    }
    std::sort(result.begin(), result.end());
    return result;
}

// A variant without a client could not be chosen sensibly, and one without a body would hide the
// prompt's own body, so both are dropped. The fields are compared as they are: a body of blanks
// alone counts as filled. The stable sort leaves variants with equal names in their given order,
// which matters because bodyFor takes the first match.
std::vector<PromptVariant> normalizedVariants(std::vector<PromptVariant> variants)
{
    std::erase_if(variants, [](const PromptVariant& variant) {
        return variant.clientName.empty() || variant.body.empty();
    });
    std::stable_sort(variants.begin(), variants.end(), [](const PromptVariant& first, const PromptVariant& second) {
        return Text::localizedCaseInsensitiveCompare(first.clientName, second.clientName) < 0;
    });
    return variants;
}

// Empty pieces are skipped, but blanks stay for the caller to trim: "a,, b" gives "a" and " b".
std::vector<std::string> commaSeparatedPieces(const std::vector<std::string>& tags)
{
    std::vector<std::string> pieces;
    for (const auto& tag : tags) {
        std::string_view rest = tag;
        while (true) {
            const auto comma = rest.find(',');
            const auto piece = rest.substr(0, comma);
            if (!piece.empty())
                pieces.emplace_back(piece);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    return pieces;
}

bool isNameStart(char character)
{
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') || character == '_';
}

bool isNameCharacter(char character)
{
    return isNameStart(character) || (character >= '0' && character <= '9');
}

// The placeholder "{name}" starting at `open`, or none.
std::optional<std::string_view> placeholderAt(std::string_view text, std::size_t open)
{
    // The caller must pass an `open` inside the text, since that character is read before any
    // length check. A name starts with a letter or "_", so "{1a}" and "{}" are plain text.
    if (text[open] != '{' || open + 1 >= text.size() || !isNameStart(text[open + 1]))
        return std::nullopt;
    std::size_t end = open + 2;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    if (end >= text.size() || text[end] != '}')
        return std::nullopt;
    // Leaves out both braces: for "{a1}" at 0, `end` is 3 and the two characters from 1 are "a1".
    return text.substr(open + 1, end - open - 1);
}

// ASCII folding is enough here, because isNameCharacter admits no other letters into a name.
bool equalsIgnoringASCIICase(std::string_view first, std::string_view second)
{
    return std::ranges::equal(first, second, [](char a, char b) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

} // namespace

ManagedPrompt::ManagedPrompt(ManagedPromptFields fields) : ManagedPromptFields(std::move(fields))
{
    // Trimming comes before the empty check, so a name of blanks also becomes the untitled one.
    // The scope below works the same way.
    name = Text::trimmed(name);
    if (name.empty())
        name = untitledName;
    summary = Text::trimmed(summary);
    body = Text::trimmed(body);
    tags = normalizedTags(tags);
    scope = Text::trimmed(scope);
    if (scope.empty())
        scope = globalScope;
    source = Text::trimmed(source);
    availableClients = normalizedClients(availableClients);
    variants = normalizedVariants(std::move(variants));
    // Newest first; versions with the same time keep their given order.
    std::stable_sort(versions.begin(), versions.end(), [](const PromptVersion& first, const PromptVersion& second) {
        return first.createdAt > second.createdAt;
    });
    // A negative count, for instance from a stored record, becomes 0.
    usageCount = std::max<std::int64_t>(usageCount, 0);
}

// Falls back to the prompt's own body when no client is given or no variant matches. The result
// refers into this prompt, so it must not be used after the prompt is changed or destroyed.
const std::string& ManagedPrompt::bodyFor(const std::optional<std::string>& clientName) const
{
    if (!clientName)
        return body;
    const auto variant = std::ranges::find_if(variants, [&](const PromptVariant& candidate) {
        return Text::equalsIgnoringCase(candidate.clientName, *clientName);
    });
    return variant == variants.end() ? body : variant->body;
}

// Splits at commas, trims, lowercases, sorts and removes duplicates: "Work, code" and "CODE" give
// "code" and "work".
std::vector<std::string> ManagedPrompt::normalizedTags(const std::vector<std::string>& tags)
{
    std::vector<std::string> result;
    for (const auto& piece : commaSeparatedPieces(tags)) {
        auto tag = Text::lowercased(Text::trimmed(piece));
        if (!tag.empty())
            result.push_back(std::move(tag));
    }
    std::sort(result.begin(), result.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Names come in order of first appearance, and the first spelling stays: "{City} {city}" gives
// only "City".
std::vector<std::string> ManagedPrompt::extractVariableNames(std::string_view templateText)
{
    std::vector<std::string> names;
    std::size_t position = 0;
    while (position < templateText.size()) {
        const auto name = placeholderAt(templateText, position);
        if (!name) {
            // Moves on by a single character, so a placeholder inside a failed one is still found:
            // in "{{city}}" the first brace fails and the second yields "city".
            ++position;
            continue;
        }
        const bool known = std::ranges::any_of(names, [&](const std::string& existing) {
            return equalsIgnoringASCIICase(existing, *name);
        });
        if (!known)
            names.emplace_back(*name);
        // Skips the name and its two braces.
        position += name->size() + 2;
    }
    return names;
}

nlohmann::json ManagedPrompt::toJSON(const JSONEncoder& encoder) const
{
    nlohmann::json object{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"name", name},
        {"summary", summary},
        {"body", body},
        {"tags", tags},
        {"scope", scope},
        {"source", source},
        {"availableClients", availableClients},
        {"variants", JSONCoding<std::vector<PromptVariant>>::encode(variants, encoder)},
        {"versions", JSONCoding<std::vector<PromptVersion>>::encode(versions, encoder)},
        {"favorite", favorite},
        {"enabled", enabled},
        {"usageCount", usageCount},
        {"createdAt", encoder.encodeDate(createdAt)},
        {"updatedAt", encoder.encodeDate(updatedAt)},
    };
    // The key is left out for a prompt that was never used, and fromJSON reads its absence back as
    // no value.
    if (lastUsedAt)
        object["lastUsedAt"] = encoder.encodeDate(*lastUsedAt);
    return object;
}

// No key is required. The values are passed on as read, and the constructor cleans them, so a
// record without a name becomes "Untitled prompt".
ManagedPrompt ManagedPrompt::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::valueOr;
    const auto& object = JSONFields::requireObject(json, "The prompt");
    ManagedPromptFields fields;
    fields.id = valueOr<UUID>(object, "id", decoder, fields.id);
    fields.name = valueOr<std::string>(object, "name", decoder, {});
    fields.summary = valueOr<std::string>(object, "summary", decoder, {});
    fields.body = valueOr<std::string>(object, "body", decoder, {});
    fields.tags = valueOr<std::vector<std::string>>(object, "tags", decoder, {});
    fields.scope = valueOr<std::string>(object, "scope", decoder, fields.scope);
    fields.source = valueOr<std::string>(object, "source", decoder, fields.source);
    fields.availableClients = valueOr<std::vector<std::string>>(object, "availableClients", decoder, {});
    fields.variants = valueOr<std::vector<PromptVariant>>(object, "variants", decoder, {});
    fields.versions = valueOr<std::vector<PromptVersion>>(object, "versions", decoder, {});
    fields.favorite = valueOr<bool>(object, "favorite", decoder, fields.favorite);
    fields.enabled = valueOr<bool>(object, "enabled", decoder, fields.enabled);
    fields.usageCount = valueOr<std::int64_t>(object, "usageCount", decoder, fields.usageCount);
    fields.lastUsedAt = JSONFields::optional<Dates::TimePoint>(object, "lastUsedAt", decoder);
    fields.createdAt = valueOr<Dates::TimePoint>(object, "createdAt", decoder, fields.createdAt);
    fields.updatedAt = valueOr<Dates::TimePoint>(object, "updatedAt", decoder, fields.updatedAt);
    return ManagedPrompt(std::move(fields));
}

} // namespace velmo
