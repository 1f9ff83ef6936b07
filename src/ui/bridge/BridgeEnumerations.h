#pragma once

// Names for the store's enumerations that have no text of their own, so
// that QML can tell their cases apart ("privacy", "problem"): the case
// names. An enumeration whose texts live beside it in a function of its own
// repeats them here, so QML reads and sets it like every other.
#include "libraries/InstructionTarget.h"
#include "secrets/SecretReminderService.h"
#include "store/LegalDocument.h"
#include "store/SecretReadiness.h"
#include "store/SupportRequestCategory.h"
#include "workspace/ClientRoutingMode.h"
#include "workspace/RawValueEnum.h"
#include "workspace/SkillURLInstallStatus.h"
#include "workspace/WorkspaceIssue.h"

namespace velmo {

template <>
struct RawValueTable<LegalDocument> {
    static constexpr std::array entries{
        std::pair{LegalDocument::privacy, std::string_view{"privacy"}},
        std::pair{LegalDocument::support, std::string_view{"support"}},
        std::pair{LegalDocument::security, std::string_view{"security"}},
    };
};

template <>
struct RawValueTable<SupportRequestCategory> {
    static constexpr std::array entries{
        std::pair{SupportRequestCategory::problem, std::string_view{"problem"}},
        std::pair{SupportRequestCategory::feature, std::string_view{"feature"}},
        std::pair{SupportRequestCategory::feedback, std::string_view{"feedback"}},
    };
};

template <>
struct RawValueTable<SecretNotificationPermission> {
    static constexpr std::array entries{
        std::pair{SecretNotificationPermission::unknown, std::string_view{"unknown"}},
        std::pair{SecretNotificationPermission::notRequested, std::string_view{"notRequested"}},
        std::pair{SecretNotificationPermission::enabled, std::string_view{"enabled"}},
        std::pair{SecretNotificationPermission::denied, std::string_view{"denied"}},
    };
};

// The texts of routing.json ("direct", "routed").
template <>
struct RawValueTable<ClientRoutingMode> {
    static constexpr std::array entries{
        std::pair{ClientRoutingMode::direct, std::string_view{"direct"}},
        std::pair{ClientRoutingMode::routed, std::string_view{"routed"}},
    };
};

// The texts of InstructionTarget::rawValue.
template <>
struct RawValueTable<InstructionTarget::Status> {
    static constexpr std::array entries{
        std::pair{InstructionTarget::Status::inSync, std::string_view{"In sync"}},
        std::pair{InstructionTarget::Status::differs, std::string_view{"Differs"}},
        std::pair{InstructionTarget::Status::missing, std::string_view{"Not written"}},
        std::pair{InstructionTarget::Status::clientMissing, std::string_view{"Client not found"}},
    };
};

template <>
struct RawValueTable<SkillURLInstallStatus::Kind> {
    static constexpr std::array entries{
        std::pair{SkillURLInstallStatus::Kind::idle, std::string_view{"idle"}},
        std::pair{SkillURLInstallStatus::Kind::installing, std::string_view{"installing"}},
        std::pair{SkillURLInstallStatus::Kind::success, std::string_view{"success"}},
        std::pair{SkillURLInstallStatus::Kind::failure, std::string_view{"failure"}},
    };
};

template <>
struct RawValueTable<WorkspaceIssueTarget::Kind> {
    static constexpr std::array entries{
        std::pair{WorkspaceIssueTarget::Kind::server, std::string_view{"server"}},
        std::pair{WorkspaceIssueTarget::Kind::client, std::string_view{"client"}},
        std::pair{WorkspaceIssueTarget::Kind::discovery, std::string_view{"discovery"}},
        std::pair{WorkspaceIssueTarget::Kind::pendingSync, std::string_view{"pendingSync"}},
    };
};

// The texts of SecretReadinesses::label.
template <>
struct RawValueTable<SecretReadiness> {
    static constexpr std::array entries{
        std::pair{SecretReadiness::missing, std::string_view{"Missing"}},
        std::pair{SecretReadiness::expired, std::string_view{"Expired"}},
        std::pair{SecretReadiness::expiresSoon, std::string_view{"Expires soon"}},
        std::pair{SecretReadiness::rotate, std::string_view{"Rotate"}},
        std::pair{SecretReadiness::review, std::string_view{"Review"}},
        std::pair{SecretReadiness::ready, std::string_view{"Ready"}},
    };
};

} // namespace velmo
