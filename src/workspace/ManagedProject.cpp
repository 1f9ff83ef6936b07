/*
 * Keeps a project record in one normal form, both in memory and as JSON. Reading goes through
 * fromJSON, which cleans the path and fills in missing names, then through the constructor, which
 * sorts the key bindings. The constructor does not touch the path, so code that builds a project
 * from fields directly has to call standardizedPath itself. Writing takes the fields as they
 * stand.
 */
#include "workspace/ManagedProject.h"

#include "platform/Text.h"
#include "workspace/RawValueEnum.h"

#include <vector>

namespace velmo {
namespace {

// Only "~" alone or "~/" at the start is expanded; "~name/x" stays as it is. Dropping just the "~"
// keeps the slash, so "~/code" with home "/Users/a" gives "/Users/a/code".
std::string expandingTilde(std::string_view path, const std::filesystem::path& home)
{
    if (path == "~" || path.starts_with("~/"))
        return home.string() + std::string(path.substr(1));
    return std::string(path);
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The parts are views into the given text,
// which must outlive them.
std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// "/" is returned whole, since the text after its only slash would be empty and leave a project
// without a name.
std::string lastComponent(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos || path == "/")
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

} // namespace

ManagedProject::ManagedProject(ManagedProjectFields fields) : ManagedProjectFields(std::move(fields))
{
    ProjectSecretBinding::sortInBindingOrder(keyBindings);
}

std::string ManagedProject::standardizedPath(std::string_view path, const std::filesystem::path& home)
{
    // Kept in a named variable because the parts collected below point into it.
    const auto expanded = expandingTilde(path, home);
    const bool isAbsolute = expanded.starts_with('/');
    std::vector<std::string_view> kept;
    for (const auto part : components(expanded)) {
        if (part == ".")
            continue;
        // ".." can only be resolved against a known start; relative paths
        // keep it.
        if (part == ".." && isAbsolute) {
            // At the root ".." has nothing to remove and is dropped: "/../a" gives "/a", and
            // "/a/b/../c" gives "/a/c".
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string result = isAbsolute ? "/" : "";
    for (std::size_t index = 0; index < kept.size(); ++index) {
        if (index > 0)
            result += '/';
        result += kept[index];
    }
    // A relative path such as "." loses all its parts; it comes back as given rather than as an
    // empty path.
    return result.empty() ? expanded : result;
}

nlohmann::json ManagedProject::toJSON(const JSONEncoder& encoder) const
{
    nlohmann::json object{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"name", name},
        {"path", path},
        {"lifecycleEnvironment", JSONCoding<SecretEnvironment>::encode(lifecycleEnvironment, encoder)},
        {"envFileName", envFileName},
        {"keyBindings", JSONCoding<std::vector<ProjectSecretBinding>>::encode(keyBindings, encoder)},
        {"lastSyncStatus", JSONCoding<ProjectSyncStatus>::encode(lastSyncStatus, encoder)},
        {"lastSyncMessage", lastSyncMessage},
        {"createdAt", encoder.encodeDate(createdAt)},
        {"updatedAt", encoder.encodeDate(updatedAt)},
    };
    if (lastSyncedAt)
        object["lastSyncedAt"] = encoder.encodeDate(*lastSyncedAt);
    return object;
}

ManagedProject ManagedProject::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::valueOr;
    if (!decoder.homeDirectory)
        throw DecodingError("A project record cannot be read without the home folder its path refers to.");
    const std::filesystem::path& home = *decoder.homeDirectory;
    const auto& object = JSONFields::requireObject(json, "The project record");
    ManagedProjectFields fields;
    // A record without an id gets a newly generated one on each read, until it is written back.
    fields.id = valueOr<UUID>(object, "id", decoder, fields.id);
    fields.path = standardizedPath(Text::trimmed(JSONFields::required<std::string>(object, "path", decoder)), home);
    fields.name = Text::trimmed(valueOr<std::string>(object, "name", decoder, {}));
    // Needs the standardised path set above: with its trailing slash gone, "/work/app/" yields the
    // name "app".
    if (fields.name.empty())
        fields.name = lastComponent(fields.path);
    fields.lifecycleEnvironment =
        valueOr<SecretEnvironment>(object, "lifecycleEnvironment", decoder, fields.lifecycleEnvironment);
    fields.envFileName = Text::trimmed(valueOr<std::string>(object, "envFileName", decoder, {}));
    if (fields.envFileName.empty())
        fields.envFileName = ".env";
    fields.keyBindings = valueOr<std::vector<ProjectSecretBinding>>(object, "keyBindings", decoder, {});
    fields.lastSyncedAt = JSONFields::optional<Dates::TimePoint>(object, "lastSyncedAt", decoder);
    fields.lastSyncStatus = valueOr<ProjectSyncStatus>(object, "lastSyncStatus", decoder, fields.lastSyncStatus);
    fields.lastSyncMessage = Text::trimmed(valueOr<std::string>(object, "lastSyncMessage", decoder, {}));
    fields.createdAt = valueOr<Dates::TimePoint>(object, "createdAt", decoder, fields.createdAt);
    fields.updatedAt = valueOr<Dates::TimePoint>(object, "updatedAt", decoder, fields.updatedAt);
    return ManagedProject(std::move(fields));
}

} // namespace velmo
