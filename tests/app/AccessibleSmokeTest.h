#pragma once

// Smoke tests that find the window's controls as a screen reader does: by
// the names its accessibility tree (AT-SPI) publishes. A control is clicked
// in the middle of where the tree says it is, so a test follows the
// layout wherever it moves.
#include "AccessibilityTree.h"
#include "WindowSmokeTest.h"

#include <QString>

namespace velmo::testing {

inline constexpr const char* barFocused = "velmo.shell: Command bar search field focused";

class AccessibleSmokeTest : public PrivateDisplaySmokeTest {
protected:
    // Velmo with its accessibility tree published and the shell's log on.
    void startVelmo(std::map<std::string, std::string> extraVariables = {}) {
        extraVariables.emplace("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        extraVariables.emplace("QT_LOGGING_RULES", "velmo.shell.debug=true");
        process.emplace(startOptions(extraVariables));
        window = drawnWindow(*process);
        ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
        log.emplace(process->stderrFD());
        tree.emplace(process->pid());
        xdotool({"windowfocus", "--sync", std::to_string(window->window)});
    }

    void TearDown() override {
        if (process && window && !process->poll()) closeAndExpectStatus0(*process, *window);
        PrivateDisplaySmokeTest::TearDown();
    }

    // Clicks the middle of the first showing control of that name.
    void click(const QString& name, const QString& role = QStringLiteral("push button")) {
        clickFound([&] { return tree->find(name, role); }, role + " \"" + name + "\"");
    }
    // Clicks the first showing control whose name starts with `prefix`.
    void clickStarting(const QString& prefix, const QString& role) {
        clickFound([&] { return tree->findStarting(prefix, role); }, role + " \"" + prefix + "…\"");
    }

    void clickFound(const std::function<std::optional<AccessibilityTree::Node>()>& find, const QString& description) {
        const auto box = waitFor([&]() -> std::optional<AccessibilityTree::Extents> {
            const auto node = find();
            if (!node) return std::nullopt;
            const auto extents = tree->extents(*node);
            return extents && extents->width > 0 ? extents : std::nullopt;
        });
        ASSERT_TRUE(box.has_value()) << "no " << description.toStdString() << " showed; the window shows:\n"
                                     << showingControls();
        // One xdotool run: the X server takes the move before the press, so
        // no --sync is needed (it waits seconds when the pointer is already there).
        xdotool({"mousemove", std::to_string(box->x + box->width / 2), std::to_string(box->y + box->height / 2),
                 "click", "1"});
    }

    // Every showing node, "role: name" a line, for a failure's message.
    std::string showingControls() {
        std::string listed;
        for (const auto& node : tree->nodes())
            if (!node.name.isEmpty()) listed += node.role.toStdString() + ": " + node.name.toStdString() + "\n";
        return listed;
    }

    // Waits until the log holds `line` after the mark, taken before the
    // action that writes it.
    bool logsSince(std::size_t mark, const std::string& line) {
        return waitFor([&] { return log->containsSince(mark, line); });
    }

    // The section whose page the window built last, by its title.
    std::string currentPage() {
        log->contains("");
        const std::string& text = log->text();
        const std::string opening = "Showing the ", closing = " page\n";
        const auto end = text.rfind(closing);
        if (end == std::string::npos) return {};
        const auto start = text.rfind(opening, end);
        return start == std::string::npos ? std::string() : text.substr(start + opening.size(), end - start - opening.size());
    }

    void showPage(const QString& section) {
        if (currentPage() == section.toStdString()) return;
        ASSERT_NO_FATAL_FAILURE(click(section));
        ASSERT_TRUE(waitFor([&] { return currentPage() == section.toStdString(); })) << log->text();
    }

    // The name of the showing row whose name starts with `prefix` and that
    // the window marks selected, when there is one.
    std::optional<std::string> selectedRow(const QString& prefix) {
        for (const auto& node : tree->nodes())
            if (node.isSelected() && node.name.startsWith(prefix)) return node.name.toStdString();
        return std::nullopt;
    }

    std::optional<Subprocess> process;
    std::optional<MappedWindow> window;
    std::optional<ErrorLog> log;
    std::optional<AccessibilityTree> tree;
};

} // namespace velmo::testing
