#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velmo {

// The dismissed hint banners, as every banner and the settings page's
// "Reset Hints" see them: one stored text (the user-defaults key
// "velmo.hints.dismissed"), so a change made anywhere shows in all banners
// at once. The application attaches the real settings; until then, and in
// tests, the text lives in memory.
class HintStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString dismissedIDs READ dismissedIDs NOTIFY dismissedIDsChanged)

public:
    static constexpr const char* settingsKey = "velmo.hints.dismissed";

    static HintStore& shared();
    static HintStore* create(QQmlEngine*, QJSEngine*);

    using Read = std::function<QString()>;
    using Write = std::function<void(const QString&)>;
    // Reads and writes go through these from now on; call storedTextChanged()
    // whenever the stored text changes behind the store's back.
    void attach(Read read, Write write);
    void storedTextChanged();

    QString dismissedIDs() const;
    Q_INVOKABLE bool isDismissed(const QString& id) const;
    Q_INVOKABLE void dismiss(const QString& id);
    Q_INVOKABLE void reset();

signals:
    void dismissedIDsChanged();

private:
    HintStore() = default;
    void store(const QString& text);

    Read read_;
    Write write_;
    QString memory_;
};

} // namespace velmo
