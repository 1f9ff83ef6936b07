#pragma once

// The records QML reads, each as a map of its fields (the same names as
// the C++ members; computed texts under their own names). A list model's
// roles are its record's fields.
#include "secrets/SecurityAuditService.h"
#include "libraries/CanonicalProfile.h"
#include "workspace/ActivityEvent.h"
#include "workspace/AgentClient.h"
#include "workspace/ConfigurationConflict.h"
#include "workspace/MCPServer.h"
#include "workspace/ManagedProject.h"
#include "workspace/ManagedPrompt.h"
#include "workspace/ManagedSecret.h"
#include "workspace/ManagedSkill.h"
#include "workspace/MarketplaceSkill.h"
#include "workspace/WorkspaceIssue.h"

#include <QByteArrayList>
#include <QVariant>
#include <QVariantMap>
#include <span>
#include <type_traits>

namespace velmo::BridgeRecords {

// One field of a record as QML reads it.
template <class Record>
struct Field {
    const char* name;
    QVariant (*read)(const Record&);
};

// The fields of a record type, in a fixed order; specialised for each type
// listed below.
template <class Record>
std::span<const Field<Record>> fields();

template <class Record>
struct IsRecord : std::false_type {};

#define VELMO_BRIDGE_RECORD(Record)                  \
    template <>                                      \
    std::span<const Field<Record>> fields<Record>(); \
    template <>                                      \
    struct IsRecord<Record> : std::true_type {};
VELMO_BRIDGE_RECORD(MCPServer)
VELMO_BRIDGE_RECORD(MCPTool)
VELMO_BRIDGE_RECORD(AgentClient)
VELMO_BRIDGE_RECORD(ManagedSecret)
VELMO_BRIDGE_RECORD(ManagedProject)
VELMO_BRIDGE_RECORD(ManagedPrompt)
VELMO_BRIDGE_RECORD(ManagedSkill)
VELMO_BRIDGE_RECORD(MarketplaceSkill)
VELMO_BRIDGE_RECORD(ActivityEvent)
VELMO_BRIDGE_RECORD(WorkspaceIssue)
VELMO_BRIDGE_RECORD(ConfigurationConflict)
VELMO_BRIDGE_RECORD(CanonicalProfile)
VELMO_BRIDGE_RECORD(SecurityAuditReport)
#undef VELMO_BRIDGE_RECORD

template <class T>
concept Declared = IsRecord<T>::value;

template <Declared Record>
QVariantMap toMap(const Record& record) {
    QVariantMap map;
    for (const Field<Record>& field : fields<Record>()) map.insert(QString::fromLatin1(field.name), field.read(record));
    return map;
}

// The role names of a record's list model, in the order of its fields.
template <Declared Record>
QByteArrayList roleNames() {
    QByteArrayList names;
    for (const Field<Record>& field : fields<Record>()) names.append(QByteArray(field.name));
    return names;
}

} // namespace velmo::BridgeRecords
