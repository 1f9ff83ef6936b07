#pragma once

#include "workspace/RawValueEnum.h"

#include <array>
#include <string_view>

namespace velmo {

// The command bar's quick actions. The raw value is the case name, so
// fromRawValue takes exactly these twelve texts.
enum class VelmoQuickAction {
    addServer,
    addAPIKey,
    addPrompt,
    refreshConfigs,
    runSecurityAudit,
    syncCodex,
    syncClaude,
    syncSkills,
    openIssues,
    reportProblem,
    requestFeature,
    sendFeedback,
};

template <>
struct RawValueTable<VelmoQuickAction> {
    static constexpr std::array entries{
        std::pair{VelmoQuickAction::addServer, std::string_view{"addServer"}},
        std::pair{VelmoQuickAction::addAPIKey, std::string_view{"addAPIKey"}},
        std::pair{VelmoQuickAction::addPrompt, std::string_view{"addPrompt"}},
        std::pair{VelmoQuickAction::refreshConfigs, std::string_view{"refreshConfigs"}},
        std::pair{VelmoQuickAction::runSecurityAudit, std::string_view{"runSecurityAudit"}},
        std::pair{VelmoQuickAction::syncCodex, std::string_view{"syncCodex"}},
        std::pair{VelmoQuickAction::syncClaude, std::string_view{"syncClaude"}},
        std::pair{VelmoQuickAction::syncSkills, std::string_view{"syncSkills"}},
        std::pair{VelmoQuickAction::openIssues, std::string_view{"openIssues"}},
        std::pair{VelmoQuickAction::reportProblem, std::string_view{"reportProblem"}},
        std::pair{VelmoQuickAction::requestFeature, std::string_view{"requestFeature"}},
        std::pair{VelmoQuickAction::sendFeedback, std::string_view{"sendFeedback"}},
    };
};

namespace VelmoQuickActions {

// The texts of one quick action's row, as the system writes them (the
// builder puts them into this platform's words).
struct Row {
    VelmoQuickAction action;
    std::string_view title;
    std::string_view subtitle;
    std::string_view symbol;
    std::string_view actionTitle;
    std::string_view searchWords; // found by the search, never shown; may be empty
};

// Every quick action once, in the order the bar offers them.
const std::array<Row, 12>& table();

} // namespace VelmoQuickActions

} // namespace velmo
