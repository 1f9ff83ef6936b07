#pragma once

#include "ui/shell/VelmoResult.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

class CommandBarStoreActions;
class CommandBarStoreValues;

// The command bar at the bottom of the main window, without its drawing:
// its own state (open, search field focus, highlighted row, focus
// requests), what it shows, derived from the store on every evaluation,
// and its operations. Running a command sets store values and calls store
// operations in a fixed order, page, then selection, then the operation
// (BottomCommandBarDispatch.cpp), and then empties the store's search text,
// the bar's query, and closes.
class BottomCommandBar {
public:
    static constexpr std::size_t visibleResultLimit = 16;

    // What the view draws after one evaluation.
    struct Presentation {
        bool shouldExpand = false; // the command center rather than the pill
        std::vector<VelmoResult> results;
        std::optional<std::size_t> selectedIndex; // of `results`
        std::string headerTitle;                  // as drawn: upper case
        std::string headerSymbol;
        int panelHeight = 0;
        std::string placeholder;
        std::string runSymbol;
        bool showsClearButton = false;

        bool operator==(const Presentation&) const = default;
    };

    BottomCommandBar(const CommandBarStoreValues& values, CommandBarStoreActions& actions);

    bool expanded() const { return expanded_; }
    bool searchFocused() const { return searchFocused_; }
    const std::optional<std::string>& selectedResultID() const { return selectedResultID_; }
    // Bumped by every opening; the view focuses the field 40 ms after.
    int focusRequestID() const { return focusRequestID_; }

    // The store's search text trimmed: the bar's query, which filters the
    // pages as well.
    std::string query() const;
    bool shouldExpand() const;
    // The best 16 rows.
    std::vector<VelmoResult> visibleResults() const;
    // The highlighted row: the one selected while it is visible, else the
    // first; none without rows. The selected id is left as it is.
    std::optional<VelmoResult> selectedResult() const;

    static std::string promptPlaceholder(AppSection page);
    // 101 for the empty state; rows of 51 less the last divider, at most
    // 331, and the header's 35.
    static int panelHeight(std::size_t resultCount);
    // "Press Return to sync".
    static std::string accessibilityHint(const VelmoResult& result);

    // Applies the two rules the view keeps while it is drawn: the command
    // center selects its first row each time it appears, and whenever the
    // rows change a selected row still among them stays selected, else
    // the first row is (none without rows). The first evaluation only
    // takes note. Returns what to draw.
    Presentation evaluate();

    // Clears the search field's focus, opens, selects the first row and
    // requests focus for the field; again when already open.
    void openCommandCenter();
    // Leaves the search text alone.
    void closeCommandCenter();
    // Empties the search text, then closes: Escape, and Ctrl+K when open.
    void clearAndClose();
    // Ctrl+K: opens the collapsed bar, clears and closes the open one.
    void toggleWithCommandKey();
    void setSearchFocused(bool focused);
    // Up (-1) and Down (+1), wrapping around.
    void moveSelection(int delta);
    // The pointer moved onto a row.
    void selectResult(const std::string& id);
    // Return and the run button; without a row only focuses the field.
    void runSelectedResult();
    // A click on a visible row: selects it, then runs it.
    void runResult(const std::string& id);

    // Empties the search text and closes afterwards, unless the prompt or
    // secret the command names is gone: then nothing changes at all.
    void run(const VelmoCommand& command);
    void runQuickAction(VelmoQuickAction action);

private:
    // False when the command's item is gone and nothing was done.
    bool perform(const VelmoCommand& command);
    std::vector<std::string> resultIDs() const;
    void selectFirst(const std::vector<std::string>& ids);

    const CommandBarStoreValues& values_;
    CommandBarStoreActions& actions_;
    bool expanded_ = false;
    bool searchFocused_ = false;
    std::optional<std::string> selectedResultID_;
    int focusRequestID_ = 0;
    // What the last evaluation saw; none before the first.
    std::optional<bool> wasShown_;
    std::vector<std::string> lastResultIDs_;
};

} // namespace velmo
