/*
 * Compares the server names recorded at a client's last sync with those its configuration files
 * hold now, and words the difference for display. compute finds the client's descriptor, gathers
 * the entry names of its existing files into one set and takes the set difference in both
 * directions. A failed read ends the comparison and travels in readFailure, which summary puts
 * before the lists.
 */
#include "adapters/ClientDriftDiff.h"

#include "adapters/ManagedSectionDigest.h"
#include "platform/FileIO.h"
#include "platform/Text.h"
#include "workspace/ClientCatalogue.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <set>

namespace velmo {

namespace {

// Routed mode writes this entry itself; it is never the user's change.
constexpr std::string_view routerEntryName = "velmo-router";

// Throws when the file is there but cannot be read as text.
ManagedSectionDigest::EntryMap entriesOf(const std::filesystem::path& location,
                                         ClientCatalogue::ConfigurationFormat format) {
    const std::optional<std::string> text = FileIO::readTextIfExists(location);
    if (!text) return {};
    switch (format) {
    case ClientCatalogue::ConfigurationFormat::toml:
        return ManagedSectionDigest::entriesFromTOML(*text);
    case ClientCatalogue::ConfigurationFormat::json:
        return ManagedSectionDigest::entriesFromJSON(*text);
    }
    return {};
}

// std::set_difference needs both inputs in ascending order; std::set provides that, and the result
// keeps it.
std::vector<std::string> reportable(const std::set<std::string>& names,
                                    const std::set<std::string>& excluded) {
    std::vector<std::string> result;
    std::set_difference(names.begin(), names.end(), excluded.begin(), excluded.end(),
                        std::back_inserter(result));
    // Runs on the result, so the router's entry drops out whether it would count as added or as
    // removed.
    std::erase(result, routerEntryName);
    return result;
}

} // namespace

ClientDriftDiff ClientDriftDiff::compute(std::string_view clientName,
                                         const std::vector<std::string>& deployedServerNames,
                                         const std::filesystem::path& home) {
    const auto descriptors = ClientCatalogue::clientDescriptors(home);
    const auto descriptor = std::find_if(descriptors.begin(), descriptors.end(),
                                         [&](const auto& candidate) { return candidate.name == clientName; });
    if (descriptor == descriptors.end()) return {};
    std::set<std::string> current;
    try {
        for (const auto& location : ClientCatalogue::existingConfigurationURLs(
                 descriptor->configurationPaths, descriptor->recursiveConfigurationRoots))
            for (const auto& entry : entriesOf(location, descriptor->format)) current.insert(entry.first);
    } catch (const std::exception& failure) {
        // A file that cannot be read holds no servers we know of; counting
        // every deployed server as removed would be a wrong answer.
        std::string reason = failure.what();
        if (reason.ends_with('.')) reason.pop_back();
        // Names gathered from files read before the failure are dropped too: a partial set would
        // report false removals.
        return {{}, {}, std::move(reason)};
    }
    const std::set<std::string> deployed(deployedServerNames.begin(), deployedServerNames.end());
    // With a and b deployed and b and c in the files, c is added and a is removed.
    return {reportable(current, deployed), reportable(deployed, current)};
}

std::string ClientDriftDiff::summary() const {
    if (readFailure) return *readFailure;
    std::vector<std::string> parts;
    if (!added.empty())
        parts.push_back(Text::counted(added.size(), "server", "servers") + " added");
    if (!removed.empty()) parts.push_back(std::to_string(removed.size()) + " removed");
    if (parts.empty()) return "Changed outside Velmo";
    std::string text = parts.front();
    // There are at most two parts, so front and back cover them both.
    if (parts.size() > 1) text += " \u00B7 " + parts.back();
    return text + " outside Velmo";
}

} // namespace velmo
