#include "workspace/ClientFileReads.h"

#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "workspace/JSONConfiguration.h"

namespace velmo {

ClientFileReads::ClientFileReads(std::vector<ClientCatalogue::ClientDescriptor> descriptors)
    : descriptors_(std::move(descriptors))
{
}

void ClientFileReads::add(const std::filesystem::path& file, File read)
{
    files_.insert_or_assign(file, std::move(read));
}

const ClientFileReads::File* ClientFileReads::find(const std::filesystem::path& file) const
{
    const auto found = files_.find(file);
    return found == files_.end() ? nullptr : &found->second;
}

nlohmann::json ClientFileReads::serverMembers(std::string_view bytes, const std::string& what)
{
    const std::string normalized = JSONConfiguration::normalizedBytes(bytes, true);
    std::string rootMember;
    const auto kept = [&rootMember](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event != nlohmann::json::parse_event_t::key)
            return true;
        const auto& key = parsed.get_ref<const std::string&>();
        if (depth == 1) {
            rootMember = key;
            return key == "mcpServers" || key == "servers" || key == "projects";
        }
        return depth != 3 || rootMember != "projects" || key == "mcpServers";
    };
    if (!JSONDepth::nestsDeeperThan(normalized)) {
        try {
            return nlohmann::json::parse(normalized, kept);
        } catch (const nlohmann::json::exception&) {
        }
    }
    return JSONText::parse(normalized, what);
}

} // namespace velmo
