/*
 * Picks the symbol name for a command from its kind and, for a quick action, from the action it
 * carries. Both switches name their cases without a default, so a compiler that warns about
 * unhandled enum values can point out a new one; the return after each switch covers a value
 * outside the enum.
 */
#include "ui/shell/VelmoCommand.h"

namespace velmo {
namespace {

std::string_view quickActionSymbol(VelmoQuickAction action) {
    switch (action) {
    case VelmoQuickAction::reportProblem:
    case VelmoQuickAction::requestFeature:
    case VelmoQuickAction::sendFeedback:
        return "envelope.fill";
    case VelmoQuickAction::syncCodex:
    case VelmoQuickAction::syncClaude:
    case VelmoQuickAction::syncSkills:
        return "arrow.triangle.2.circlepath";
    case VelmoQuickAction::addServer:
    case VelmoQuickAction::addAPIKey:
    case VelmoQuickAction::addPrompt:
    case VelmoQuickAction::refreshConfigs:
    case VelmoQuickAction::runSecurityAudit:
    case VelmoQuickAction::openIssues:
        return "arrow.up";
    }
    return "arrow.up";
}

} // namespace

std::string_view VelmoCommand::primarySymbol() const {
    switch (kind_) {
    case Kind::quick:
        // The payload is read once the kind is known to be quick, since action() throws for the
        // other kinds.
        return quickActionSymbol(action());
    case Kind::clientPrimary:
        return "arrow.triangle.2.circlepath";
    case Kind::editSecret:
    case Kind::editPrompt:
        return "pencil";
    case Kind::resolveMissingSecret:
        return "wrench.and.screwdriver.fill";
    case Kind::usePrompt:
        return "doc.on.doc";
    case Kind::openSection:
    case Kind::openServer:
    case Kind::openSecret:
    case Kind::openClient:
        return "arrow.up";
    }
    return "arrow.up";
}

} // namespace velmo
