#pragma once

// The store's enumerations as QML names them: by case, never by the text a
// case shows. Each QML enumeration below mirrors its store enumeration case
// for case with the same numbers, so the bridge gives and takes those
// numbers and a view compares Store.selection with Section.Profiles. The
// raw-value tables name the cases of the enumerations that have no text of
// their own, for logs and for QML that still passes a case's name.
#include "libraries/InstructionTarget.h"
#include "secrets/SecretReminderService.h"
#include "store/LegalDocument.h"
#include "store/SecretReadiness.h"
#include "store/SupportRequestCategory.h"
#include "workspace/AppSection.h"
#include "workspace/ClientRoutingMode.h"
#include "workspace/InventoryStates.h"
#include "workspace/RawValueEnum.h"
#include "workspace/SkillURLInstallStatus.h"
#include "workspace/WorkspaceIssue.h"

#include <QObject>
#include <optional>
#include <QtQml/qqmlregistration.h>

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

// The main window's sections (Section.Overview ... Section.Settings).
namespace SectionCases {
Q_NAMESPACE
QML_NAMED_ELEMENT(Section)
enum Case {
    Overview = static_cast<int>(AppSection::overview),
    Servers = static_cast<int>(AppSection::servers),
    Clients = static_cast<int>(AppSection::clients),
    Secrets = static_cast<int>(AppSection::secrets),
    Audit = static_cast<int>(AppSection::audit),
    Skills = static_cast<int>(AppSection::skills),
    Prompts = static_cast<int>(AppSection::prompts),
    Hotkeys = static_cast<int>(AppSection::hotkeys),
    Instructions = static_cast<int>(AppSection::instructions),
    Activity = static_cast<int>(AppSection::activity),
    Profiles = static_cast<int>(AppSection::profiles),
    Settings = static_cast<int>(AppSection::settings),
};
Q_ENUM_NS(Case)
} // namespace SectionCases

// The activity page's feeds (ActivityFeed.Issues ...).
namespace ActivityFeedCases {
Q_NAMESPACE
QML_NAMED_ELEMENT(ActivityFeed)
enum Case {
    Issues = static_cast<int>(WorkspaceActivityFeed::issues),
    Configuration = static_cast<int>(WorkspaceActivityFeed::configuration),
    RoutedCalls = static_cast<int>(WorkspaceActivityFeed::routedCalls),
};
Q_ENUM_NS(Case)
} // namespace ActivityFeedCases

// The legal documents' sheet (LegalDocument.Privacy ...).
namespace LegalDocumentCases {
Q_NAMESPACE
QML_NAMED_ELEMENT(LegalDocument)
enum Case {
    Privacy = static_cast<int>(LegalDocument::privacy),
    Support = static_cast<int>(LegalDocument::support),
    Security = static_cast<int>(LegalDocument::security),
};
Q_ENUM_NS(Case)
} // namespace LegalDocumentCases

// The support sheet's request kinds (SupportRequest.Problem ...).
namespace SupportRequestCases {
Q_NAMESPACE
QML_NAMED_ELEMENT(SupportRequest)
enum Case {
    Problem = static_cast<int>(SupportRequestCategory::problem),
    Feature = static_cast<int>(SupportRequestCategory::feature),
    Feedback = static_cast<int>(SupportRequestCategory::feedback),
};
Q_ENUM_NS(Case)
} // namespace SupportRequestCases

// The store enumerations the bridge gives QML as the numbers of their QML
// mirror, with the mirror's meta-object (for checks and logs).
template <class Enum>
struct QmlCases;
template <>
struct QmlCases<AppSection> {
    static const QMetaObject& metaObject() { return SectionCases::staticMetaObject; }
};
template <>
struct QmlCases<WorkspaceActivityFeed> {
    static const QMetaObject& metaObject() { return ActivityFeedCases::staticMetaObject; }
};
template <>
struct QmlCases<LegalDocument> {
    static const QMetaObject& metaObject() { return LegalDocumentCases::staticMetaObject; }
};
template <>
struct QmlCases<SupportRequestCategory> {
    static const QMetaObject& metaObject() { return SupportRequestCases::staticMetaObject; }
};

template <class Enum>
concept QmlCaseEnumeration = RawValueEnumeration<Enum> && requires { QmlCases<Enum>::metaObject(); };

// The case QML names by this number; none for a number of no case.
template <QmlCaseEnumeration Enum>
std::optional<Enum> qmlCase(int number) {
    for (const Enum candidate : allCases<Enum>())
        if (static_cast<int>(candidate) == number) return candidate;
    return std::nullopt;
}

} // namespace velmo
