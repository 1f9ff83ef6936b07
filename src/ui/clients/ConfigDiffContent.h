#pragma once

#include "ui/clients/ConfigDiff.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What the configuration diff view shows for two texts: settled once, from
// the texts as given (their emptiness, equality and line counts), while
// everything drawn comes from their redacted forms, so no secret value ever
// reaches the screen. Building it diffs and redacts whole files: run it
// off the main thread.
struct ConfigDiffContent {
    enum class Presentation { precise, large, empty, noChanges };

    // Past this product of the two line counts the texts are shown whole.
    static constexpr std::size_t maximumLineProduct = 400000;
    static constexpr std::size_t contextLines = 3;

    Presentation presentation = Presentation::empty;
    std::vector<ConfigDiff::DiffDisplayItem> items; // precise only
    std::string current;                            // large only, redacted
    std::string proposed;                           // large only, redacted

    static ConfigDiffContent of(std::string_view current, std::string_view proposed);

    static std::string message(Presentation presentation);
    // "1 unchanged line", "12 unchanged lines".
    static std::string gapTitle(std::size_t count);
    // The text of a side-by-side pane: its text, or a note for a missing file.
    static std::string paneText(const std::string& text);
};

} // namespace velmo
