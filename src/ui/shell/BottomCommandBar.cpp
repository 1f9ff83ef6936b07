/*
 * Keeps the command bar's state and works out what to draw from it and the store. Rows are built
 * afresh from the current query whenever they are needed, and the highlight is stored as an id
 * rather than a position, so it can follow a row that moves. The operations change the state;
 * evaluate() then settles the highlight against the new rows and returns the presentation. Because
 * evaluate() compares with its previous call, it has to run after each change for its rules to
 * hold.
 */
#include "ui/shell/BottomCommandBar.h"

#include "platform/Text.h"
#include "ui/shell/CommandBarStoreActions.h"
#include "ui/shell/CommandBarStoreValues.h"
#include "ui/shell/CommandSelectionNavigator.h"

#include <algorithm>

namespace velmo {
namespace {

std::vector<std::string> idsOf(const std::vector<VelmoResult>& results) {
    std::vector<std::string> ids;
    ids.reserve(results.size());
    for (const VelmoResult& result : results) ids.push_back(result.id);
    return ids;
}

// Falls back to the first row when the id is absent or no longer listed, so there is no index only
// when there are no rows.
std::optional<std::size_t> indexOf(const std::vector<VelmoResult>& results, const std::optional<std::string>& id) {
    if (results.empty()) return std::nullopt;
    const auto found = std::find_if(results.begin(), results.end(),
                                    [&id](const VelmoResult& result) { return id && result.id == *id; });
    return found == results.end() ? 0 : static_cast<std::size_t>(found - results.begin());
}

} // namespace

BottomCommandBar::BottomCommandBar(const CommandBarStoreValues& values, CommandBarStoreActions& actions)
    : values_(values), actions_(actions) {}

std::string BottomCommandBar::query() const { return Text::trimmed(values_.searchText()); }

// Uses the trimmed query, so a search text of blanks alone does not open the bar.
bool BottomCommandBar::shouldExpand() const { return expanded_ || searchFocused_ || !query().empty(); }

std::vector<VelmoResult> BottomCommandBar::visibleResults() const {
    std::vector<VelmoResult> results = VelmoResult::build(values_, query());
    // Cuts from the end, so the order given by VelmoResult::build decides which rows survive.
    if (results.size() > visibleResultLimit) results.erase(results.begin() + visibleResultLimit, results.end());
    return results;
}

std::vector<std::string> BottomCommandBar::resultIDs() const { return idsOf(visibleResults()); }

std::optional<VelmoResult> BottomCommandBar::selectedResult() const {
    const std::vector<VelmoResult> results = visibleResults();
    const auto index = indexOf(results, selectedResultID_);
    if (!index) return std::nullopt;
    return results[*index];
}

std::string BottomCommandBar::promptPlaceholder(AppSection page) {
    switch (page) {
    case AppSection::overview:
        return "Ask, search, or jump to anything...";
    case AppSection::servers:
        return "Search servers and tools...";
    case AppSection::clients:
        return "Search MCP clients or sync targets...";
    case AppSection::secrets:
        return "Search API keys, providers, or env names...";
    case AppSection::audit:
        return "Search audit findings...";
    case AppSection::skills:
        return "Search skills or sync actions...";
    case AppSection::prompts:
        return "Search prompts and templates...";
    case AppSection::hotkeys:
        return "Search hotkeys and shortcuts...";
    case AppSection::instructions:
        return "Search instructions and client files...";
    case AppSection::activity:
        return "Search activity...";
    case AppSection::profiles:
        return "Search profiles...";
    case AppSection::settings:
        return "Search settings...";
    }
    return {};
}

int BottomCommandBar::panelHeight(std::size_t resultCount) {
    if (resultCount == 0) return 101;
    // Three rows give 51 * 3 - 1 = 152, plus 35 is 187. Seven give 356, which is capped at 331, so
    // from seven rows on the height stays 366.
    return std::min(51 * static_cast<int>(resultCount) - 1, 331) + 35;
}

std::string BottomCommandBar::accessibilityHint(const VelmoResult& result) {
    return "Press Return to " + Text::lowercased(result.actionTitle);
}

BottomCommandBar::Presentation BottomCommandBar::evaluate() {
    const bool shown = shouldExpand();
    std::vector<VelmoResult> results = visibleResults();
    const std::vector<std::string> ids = idsOf(results);
    // Appearing wins over keeping the old row: a bar that has just expanded starts at the top even
    // if the earlier selection is still listed.
    if (wasShown_ && shown && !*wasShown_) {
        selectFirst(ids);
    } else if (wasShown_ && ids != lastResultIDs_) {
        // The highlighted row stays while it is listed, wherever it moved.
        const bool stillListed =
            selectedResultID_ && std::find(ids.begin(), ids.end(), *selectedResultID_) != ids.end();
        if (!stillListed) selectFirst(ids);
    }
    wasShown_ = shown;
    lastResultIDs_ = ids;

    // Taken after the selection has been settled above, so the index and the run symbol describe
    // the same row.
    const auto selected = indexOf(results, selectedResultID_);
    const std::string runSymbol = selected ? std::string(results[*selected].command.primarySymbol()) : "arrow.up";
    // The height and the run symbol are computed before the return, which moves the rows out of
    // results.
    const int height = panelHeight(results.size());
    const bool emptyQuery = query().empty();
    // The header follows the trimmed query but the clear button the raw text, so a field with only
    // blanks shows "QUICK ACTIONS" together with a clear button.
    return {
        .shouldExpand = shown,
        .results = std::move(results),
        .selectedIndex = selected,
        .headerTitle = emptyQuery ? "QUICK ACTIONS" : "BEST MATCHES",
        .headerSymbol = emptyQuery ? "bolt.fill" : "line.3.horizontal.decrease.circle",
        .panelHeight = height,
        .placeholder = promptPlaceholder(values_.selection()),
        .runSymbol = runSymbol,
        .showsClearButton = !values_.searchText().empty(),
    };
}

void BottomCommandBar::selectFirst(const std::vector<std::string>& ids) {
    selectedResultID_ = ids.empty() ? std::nullopt : std::optional<std::string>(ids.front());
}

void BottomCommandBar::openCommandCenter() {
    searchFocused_ = false;
    expanded_ = true;
    selectFirst(resultIDs());
    // A counter rather than a flag, so that opening a bar that is already open still registers as
    // a new request.
    ++focusRequestID_;
}

// With a query left in the store shouldExpand() remains true, so this alone collapses the bar only
// when the query is empty.
void BottomCommandBar::closeCommandCenter() {
    searchFocused_ = false;
    expanded_ = false;
    selectedResultID_.reset();
}

void BottomCommandBar::clearAndClose() {
    actions_.setSearchText({});
    closeCommandCenter();
}

void BottomCommandBar::toggleWithCommandKey() {
    // Asks shouldExpand(), not expanded_, so a bar that is open only through focus or a query is
    // closed as well.
    if (shouldExpand())
        clearAndClose();
    else
        openCommandCenter();
}

void BottomCommandBar::setSearchFocused(bool focused) { searchFocused_ = focused; }

void BottomCommandBar::moveSelection(int delta) {
    // Steps from the row shown as highlighted, not from the stored id: if that id is no longer
    // listed, the move starts at the first row.
    const std::optional<VelmoResult> current = selectedResult();
    selectedResultID_ =
        CommandSelectionNavigator::nextID(resultIDs(), current ? std::optional(current->id) : std::nullopt, delta);
}

void BottomCommandBar::selectResult(const std::string& id) { selectedResultID_ = id; }

void BottomCommandBar::runSelectedResult() {
    // A copy, so the command stays valid while running it changes the store and thereby the rows.
    const std::optional<VelmoResult> selected = selectedResult();
    if (!selected) {
        searchFocused_ = true;
        return;
    }
    run(selected->command);
}

void BottomCommandBar::runResult(const std::string& id) {
    // The id is looked up in rows built now, so a click on a row that has since vanished is
    // ignored. The local list also keeps the command alive during run().
    const std::vector<VelmoResult> results = visibleResults();
    const auto found =
        std::find_if(results.begin(), results.end(), [&id](const VelmoResult& result) { return result.id == id; });
    if (found == results.end()) return;
    selectedResultID_ = id;
    run(found->command);
}

void BottomCommandBar::run(const VelmoCommand& command) {
    if (!perform(command)) return;
    clearAndClose();
}

} // namespace velmo
