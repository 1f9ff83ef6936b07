// A hand edit on the real window, after setup: the user syncs Cursor, then
// adds a server to ~/.cursor/mcp.json in an editor. Within the drift loop's
// round the clients page says Cursor changed outside Velmo and the tray asks
// for attention; Cursor's review and the toolbar's "Review Changes" open
// their previews.
#include "FirstDayJourney.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace velmo {
namespace {

class DriftJourney : public testing::FirstDayJourney {
protected:
    // Writes the file in place, as an editor saves it.
    void editCursorFileByHand() const {
        auto document = nlohmann::json::parse(fileBytes(firstDay.cursorFile()));
        document["mcpServers"]["scratch"] = {{"url", "https://scratch.example.com/mcp"}};
        std::ofstream(firstDay.cursorFile(), std::ios::binary | std::ios::trunc) << document.dump(2) << "\n";
    }

    // The text the tray icon's tooltip last showed.
    std::string trayTooltip() {
        log->contains("");
        const std::string opening = "velmo.shell: Tray tooltip: ";
        const auto start = log->text().rfind(opening);
        if (start == std::string::npos) return {};
        const auto end = log->text().find('\n', start);
        return log->text().substr(start + opening.size(), end - start - opening.size());
    }

    // The number of items the tooltip asks attention for ("Velmo · 2 items
    // need attention"); 0 when it asks for none.
    static int attentionCount(const std::string& tooltip) {
        const std::string opening = "Velmo \u00B7 ";
        if (!tooltip.starts_with(opening) || tooltip.find("attention") == std::string::npos) return 0;
        return std::atoi(tooltip.c_str() + opening.size());
    }
};

TEST_F(DriftJourney, AHandEditOfCursorsFileShowsOnTheClientsPageAndTheTrayAndReviewOpensThePreview) {
    ASSERT_NO_FATAL_FAILURE(walkSetup());
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Clients")));
    ASSERT_NO_FATAL_FAILURE(clickStarting(QStringLiteral("Cursor, "), QStringLiteral("list item")));
    const std::size_t beforeReview = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review")));
    ASSERT_TRUE(logsSince(beforeReview, "Preview of Cursor: changed")) << log->text();
    // The search server's key reaches Cursor's entry once the user lets it.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Allow Access")));
    ASSERT_TRUE(waitFor([&] { return !tree->shows(QStringLiteral("Allow Access")); })) << showingControls();
    ASSERT_NO_FATAL_FAILURE(applyAndWaitForSyncRecord("Cursor"));
    const int attentionBefore = attentionCount(trayTooltip());

    editCursorFileByHand();
    const std::string changed = "1 server added outside Velmo";
    ASSERT_TRUE(waitFor([&] { return log->contains("Client Cursor: " + changed); }))
        << "the clients page did not say Cursor changed:\n" << log->text();
    EXPECT_TRUE(waitFor([&] { return tree->shows(QString::fromStdString("Cursor, " + changed)); }))
        << "Cursor's row does not say it; the window shows:\n" << showingControls();
    EXPECT_TRUE(waitFor([&] { return attentionCount(trayTooltip()) > attentionBefore; }))
        << "the tray asks for no more attention than before: " << trayTooltip();

    // The inspector's review: the server the user added stays, so syncing
    // would change nothing.
    const std::string previewed = "Preview of Cursor: unchanged", shown = "Showing genericPreviewSheet";
    const std::size_t beforeSecondReview = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review")));
    EXPECT_TRUE(logsSince(beforeSecondReview, previewed)) << log->text();
    EXPECT_TRUE(logsSince(beforeSecondReview, shown)) << log->text();
    // An unchanged preview ends by its "Close", the default action.
    xdotool({"key", "Return"});

    // The toolbar's sync state and its "Review Changes".
    ASSERT_NO_FATAL_FAILURE(clickFound(
        [&] {
            for (const char* state : {"Synced", "Pending changes", "Needs review"})
                if (auto button = tree->find(QString::fromUtf8(state))) return button;
            return std::optional<testing::AccessibilityTree::Node>();
        },
        QStringLiteral("sync state button")));
    const std::size_t beforeReviewChanges = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review Changes")));
    EXPECT_TRUE(logsSince(beforeReviewChanges, "Showing codexPreviewSheet")) << log->text();
}

} // namespace
} // namespace velmo
