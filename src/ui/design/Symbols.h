#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmo {

// Symbol names ("key.fill") as QML draws them: the glyph's text and the
// Phosphor font family of its weight.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Symbols* create(QQmlEngine*, QJSEngine*);

    // Registers the three embedded Phosphor fonts; once, before QML loads.
    static void loadFonts();

    // Empty for a name that is not in the symbol table.
    Q_INVOKABLE QString glyph(const QString& name) const;
    Q_INVOKABLE QString family(const QString& name) const;

private:
    explicit Symbols(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace velmo
