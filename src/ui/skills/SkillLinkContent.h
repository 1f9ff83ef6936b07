#pragma once

#include "workspace/SkillURLInstallStatus.h"

#include <optional>
#include <string>
#include <string_view>

// What the link installer bar says about the link being typed and about
// the store's last install from a link.
namespace velmo::SkillLinkContent {

struct LinkVerdict {
    enum class Kind { empty, valid, invalid };
    Kind kind = Kind::empty;
    std::string message; // empty for an empty text

    bool operator==(const LinkVerdict&) const = default;
};

// Blank text is empty; otherwise the link parser's verdict: the kind of
// link it names, or the parser's own sentence about what is wrong.
LinkVerdict verdict(std::string_view text);

// The mark at the end of the input row.
enum class Indicator { none, loader, valid, invalid };
Indicator indicator(const SkillURLInstallStatus& status, const LinkVerdict& verdict);

enum class Tone { healthy, warning, secondary };

struct MessageLine {
    std::string message;
    std::string_view symbol;
    Tone tone;

    bool operator==(const MessageLine&) const = default;
};

// The line under the input row: the store's status before the verdict;
// none while nothing is installing and the text is empty.
std::optional<MessageLine> messageLine(const SkillURLInstallStatus& status, const LinkVerdict& verdict);

// Install (button or Return) only for a valid link while nothing runs.
bool canInstall(const LinkVerdict& verdict, bool busy);

} // namespace velmo::SkillLinkContent
