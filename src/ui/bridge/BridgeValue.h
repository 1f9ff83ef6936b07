#pragma once

// How the store's values look to QML. Scalars become their QML kind,
// enumerations that QML names by case (BridgeEnumerations.h) the number of
// that case, other enumerations with a raw-value table their text in this
// platform's words, UUIDs, times and paths text, optionals null or the
// value, containers lists and maps. Records become a map of their fields as
// declared in BridgeRecords.h; a type with no conversion does not compile,
// so no value of the store reaches QML as undefined.
#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/BridgeRecords.h"
#include "platform/Dates.h"
#include "platform/PlatformTerms.h"
#include "platform/UUID.h"
#include "workspace/RawValueEnum.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo::BridgeValue {

template <class T>
QVariant toVariant(const T& value);
template <class T>
QVariant toVariant(const std::optional<T>& value);
template <class T>
QVariant toVariant(const std::vector<T>& values);
template <class T>
QVariant toVariant(const std::set<T>& values);
template <class Key, class T>
QVariant toVariant(const std::map<Key, T>& values);

inline QVariant scalar(bool value) { return value; }
inline QVariant scalar(const std::string& value) { return QString::fromStdString(value); }
inline QVariant scalar(std::int64_t value) { return QVariant::fromValue<qint64>(value); }
inline QVariant scalar(int value) { return value; }
inline QVariant scalar(std::size_t value) { return QVariant::fromValue<qint64>(static_cast<qint64>(value)); }
inline QVariant scalar(double value) { return value; }
inline QVariant scalar(const UUID& value) { return QString::fromStdString(value.text()); }
inline QVariant scalar(Dates::TimePoint value) { return QString::fromStdString(Dates::iso8601(value)); }
inline QVariant scalar(const std::filesystem::path& value) { return QString::fromStdString(value.string()); }

template <class T>
concept Scalar = requires(const T& value) { scalar(value); };

template <class T>
concept Convertible = Scalar<T> || RawValueEnumeration<T> || BridgeRecords::Declared<T>;

// The text a case shows: its raw value, with the macOS words of this platform.
template <RawValueEnumeration Enum>
QString displayText(Enum value) {
    return QString::fromStdString(PlatformTerms::localize(rawValue(value)));
}

template <class T>
QVariant toVariant(const T& value) {
    static_assert(Convertible<T>, "a value QML reads needs a conversion: declare its record in BridgeRecords.h "
                                  "or give its enumeration a RawValueTable");
    if constexpr (Scalar<T>) {
        return scalar(value);
    } else if constexpr (QmlCaseEnumeration<T>) {
        return static_cast<int>(value);
    } else if constexpr (RawValueEnumeration<T>) {
        return displayText(value);
    } else {
        return BridgeRecords::toMap(value);
    }
}

// A set optional reads as its value, an empty one as null.
template <class T>
QVariant toVariant(const std::optional<T>& value) {
    if (!value) return QVariant::fromValue(nullptr);
    return toVariant(*value);
}

template <class T>
QVariant toVariant(const std::vector<T>& values) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const T& value : values) list.append(toVariant(value));
    return list;
}

template <class T>
QVariant toVariant(const std::set<T>& values) {
    QVariantList list;
    for (const T& value : values) list.append(toVariant(value));
    return list;
}

template <class Key, class T>
QVariant toVariant(const std::map<Key, T>& values) {
    QVariantMap map;
    for (const auto& [key, value] : values) map.insert(toVariant(key).toString(), toVariant(value));
    return map;
}

// A value from QML, for the fields QML may set: scalars, enumerations (by
// raw value or by the text shown) and optionals of them (null clears).
// None when the value does not fit the type.
template <class T>
struct Parser {
    static constexpr bool parsable = false;
};

template <>
struct Parser<bool> {
    static constexpr bool parsable = true;
    static std::optional<bool> parse(const QVariant& value) {
        if (value.typeId() != QMetaType::Bool) return std::nullopt;
        return value.toBool();
    }
};

template <>
struct Parser<std::string> {
    static constexpr bool parsable = true;
    static std::optional<std::string> parse(const QVariant& value) {
        if (!value.canConvert<QString>() || value.isNull()) return std::nullopt;
        return value.toString().toStdString();
    }
};

template <>
struct Parser<std::int64_t> {
    static constexpr bool parsable = true;
    static std::optional<std::int64_t> parse(const QVariant& value) {
        bool isNumber = false;
        const qint64 number = value.toLongLong(&isNumber);
        return isNumber ? std::optional<std::int64_t>(number) : std::nullopt;
    }
};

template <>
struct Parser<UUID> {
    static constexpr bool parsable = true;
    static std::optional<UUID> parse(const QVariant& value) { return UUID::parse(value.toString().toStdString()); }
};

template <RawValueEnumeration Enum>
struct Parser<Enum> {
    static constexpr bool parsable = true;
    static std::optional<Enum> parse(const QVariant& value) {
        const QString text = value.toString();
        for (const auto& [candidate, raw] : RawValueTable<Enum>::entries)
            if (text == QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())) || text == displayText(candidate))
                return candidate;
        return std::nullopt;
    }
};

// A case QML names by its number (Section.Profiles); a text or a number of
// no case does not fit.
template <QmlCaseEnumeration Enum>
struct Parser<Enum> {
    static constexpr bool parsable = true;
    static std::optional<Enum> parse(const QVariant& value) {
        if (value.typeId() == QMetaType::QString) return std::nullopt;
        bool isNumber = false;
        const int number = value.toInt(&isNumber);
        return isNumber ? qmlCase<Enum>(number) : std::nullopt;
    }
};

// Null clears any optional, a record's too: a view closing the sheet that
// shows the record lets it go.
template <class T>
struct Parser<std::optional<T>> {
    static constexpr bool parsable = true;
    // The outer optional says whether the value fits; the inner one is the field's.
    static std::optional<std::optional<T>> parse(const QVariant& value) {
        std::optional<std::optional<T>> fitting;
        if (value.isNull() || !value.isValid()) {
            fitting.emplace();
        } else if constexpr (Parser<T>::parsable) {
            if (auto parsed = Parser<T>::parse(value)) fitting.emplace(std::move(*parsed));
        }
        return fitting;
    }
};

} // namespace velmo::BridgeValue
