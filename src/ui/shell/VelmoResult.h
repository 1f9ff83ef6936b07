#pragma once

#include "ui/shell/VelmoCommand.h"
#include "workspace/AppSection.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class CommandBarStoreValues;

// One row of the command bar: a setup problem, a quick action, a page, a
// prompt, a server, an API key or a client, with the command choosing it
// runs. Rows are rebuilt from the store for every query; nothing is kept.
struct VelmoResult {
    enum class Tint { primaryText, warning };

    std::string id; // a prefix per kind and the item's identifier
    std::string group;
    std::string title;
    std::string subtitle;
    std::string symbol;
    std::string actionTitle;
    Tint tint = Tint::primaryText;
    int priority = 0; // match score plus the builder's bonus; higher first
    VelmoCommand command;

    bool operator==(const VelmoResult&) const = default;

    // The pages the bar does not offer (none).
    static const std::set<AppSection>& hiddenSections();

    // Lower-cased, "_", "-" and "." read as spaces, trimmed; inner runs of
    // spaces are kept.
    static std::string normalForm(std::string_view text);

    // How well a candidate's searchable texts match a query already in
    // normal form: 100 when one text is the query, 92 when one starts with
    // it, 84 when the texts together contain it, else 74 less two a word
    // (at most 12) when every word is found somewhere. None when a word is
    // missing. An empty query gives `emptyScore`.
    static std::optional<int> matchScore(std::string_view query, const std::vector<std::string>& haystack,
                                         std::optional<int> emptyScore);

    // Every row for the query, best first (priority, then title in the
    // user's locale ignoring case, then the order of the builders), one
    // per id.
    static std::vector<VelmoResult> build(const CommandBarStoreValues& store, std::string_view query);

    // The builders, each for a query in normal form
    // (VelmoResultBuilders.cpp).
    static std::vector<VelmoResult> issueResults(const CommandBarStoreValues& store, std::string_view query);
    static std::vector<VelmoResult> actionResults(const CommandBarStoreValues& store, std::string_view query);
    static std::vector<VelmoResult> sectionResults(std::string_view query);
    static std::vector<VelmoResult> promptResults(const CommandBarStoreValues& store, std::string_view query);
    static std::vector<VelmoResult> serverResults(const CommandBarStoreValues& store, std::string_view query);
    static std::vector<VelmoResult> secretResults(const CommandBarStoreValues& store, std::string_view query);
    static std::vector<VelmoResult> clientResults(const CommandBarStoreValues& store, std::string_view query);
};

} // namespace velmo
