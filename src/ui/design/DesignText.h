#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The design system's texts that follow a rule, for QML: the savings label,
// the notice toast's symbol, the version line, and the Linux words for
// texts that name a macOS thing.
class DesignText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString versionDisplay READ versionDisplay CONSTANT)

public:
    explicit DesignText(QObject* parent = nullptr) : QObject(parent) {}

    QString versionDisplay() const;
    Q_INVOKABLE QString savingsLabel(qint64 count) const;
    // `kind`: "success", "warning" or "error".
    Q_INVOKABLE QString noticeSymbol(const QString& message, const QString& kind) const;
    Q_INVOKABLE QString platformText(const QString& text) const;
};

} // namespace velmo
