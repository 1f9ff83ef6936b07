/*
 * Identifies a conflict, names the parts in which its two definitions differ and hashes it. The
 * summary is built from the list of differing fields, so both follow the same comparison.
 */
#include "workspace/ConfigurationConflict.h"

#include "platform/Text.h"
#include "workspace/HashCombine.h"

namespace velmo {

std::string ConfigurationConflict::id() const
{
    // The separator keeps the pairs "ab", "c" and "a", "bc" from giving the same id.
    return Text::lowercased(serverName) + '\x1f' + Text::lowercased(incomingClient);
}

std::vector<std::string> ConfigurationConflict::differingFields() const
{
    // With one side missing there is nothing to compare, and the summary falls back to its general
    // wording.
    if (!existingDefinition || !incomingDefinition)
        return {};
    const auto& a = *existingDefinition;
    const auto& b = *incomingDefinition;
    std::vector<std::string> labels;
    const auto note = [&labels](bool differs, const char* label) {
        if (differs)
            labels.emplace_back(label);
    };
    note(a.command != b.command, "command");
    note(a.arguments != b.arguments, "arguments");
    note(a.url != b.url, "url");
    note(a.transport != b.transport, "transport");
    note(a.workingDirectory != b.workingDirectory, "working directory");
    note(a.environment != b.environment, "environment");
    return labels;
}

std::string ConfigurationConflict::differenceSummary() const
{
    const auto labels = differingFields();
    if (labels.empty())
        return "definitions differ";
    std::string summary = "differs by ";
    // Two labels give "differs by command, url".
    for (std::size_t i = 0; i < labels.size(); ++i)
        summary += (i == 0 ? "" : ", ") + labels[i];
    return summary;
}

} // namespace velmo

std::size_t std::hash<velmo::ConfigurationConflict>::operator()(
    const velmo::ConfigurationConflict& conflict) const noexcept
{
    using velmo::HashCombine::add;
    // These are the fields operator== compares, so equal conflicts hash alike.
    std::size_t seed = 0;
    add(seed, conflict.serverName);
    add(seed, conflict.existingClients);
    add(seed, conflict.incomingClient);
    add(seed, conflict.existingDefinition);
    add(seed, conflict.incomingDefinition);
    return seed;
}
