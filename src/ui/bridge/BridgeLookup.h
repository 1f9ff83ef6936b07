#pragma once

// What the bridge's operations do with the ids and texts QML hands them:
// texts become the store's strings, ids find the record they name.
#include "ui/bridge/BridgeRecords.h"
#include "ui/bridge/BridgeValue.h"
#include "platform/UUID.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo::BridgeLookup {

inline std::string text(const QString& value) { return value.toStdString(); }

// An empty text is none.
inline std::optional<std::string> optionalText(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    return value.toStdString();
}

inline std::vector<std::string> texts(const QStringList& values) {
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(values.size()));
    for (const QString& value : values) result.push_back(value.toStdString());
    return result;
}

inline QStringList qtTexts(const std::vector<std::string>& values) {
    QStringList result;
    result.reserve(static_cast<qsizetype>(values.size()));
    for (const std::string& value : values) result.append(QString::fromStdString(value));
    return result;
}

inline std::map<std::string, std::string> textMap(const QVariantMap& values) {
    std::map<std::string, std::string> result;
    for (auto entry = values.constBegin(); entry != values.constEnd(); ++entry)
        result.emplace(entry.key().toStdString(), entry.value().toString().toStdString());
    return result;
}

inline std::optional<UUID> uuid(const QString& id) { return UUID::parse(id.toStdString()); }

// The record whose key reads as `id`, or none.
template <class Record>
const Record* byID(const std::vector<Record>& records, const QString& id) {
    for (const Record& record : records)
        if (BridgeValue::toVariant(BridgeRecords::key(record)).toString() == id) return &record;
    return nullptr;
}

// The usage whose id is `id` in a map of usages by secret name.
template <class Usage>
const Usage* usageByID(const std::map<std::string, std::vector<Usage>>& usages, const QString& id) {
    for (const auto& [name, list] : usages)
        if (const Usage* usage = byID(list, id)) return usage;
    return nullptr;
}

} // namespace velmo::BridgeLookup
