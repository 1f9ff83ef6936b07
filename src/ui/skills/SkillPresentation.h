#pragma once

#include "ui/skills/SkillInspectorContent.h"
#include "ui/skills/SkillLinkContent.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The skill screens' small presentations for QML: a compatibility badge's
// word and tone, the source of a catalog skill. A tone is the name of its
// colour in the palette ("healthy", "warning", "secondaryText", "offline"),
// so a view reads AppTheme[tone].
class SkillPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SkillPresentation(QObject* parent = nullptr) : QObject(parent) {}

    static QString toneName(SkillInspectorContent::Tone tone);
    static QString toneName(SkillLinkContent::Tone tone);

    // {word, tone} for a compatibility mode's text ("Native", ...).
    Q_INVOKABLE static QVariantMap compatibilityBadge(const QString& mode);
    // The "Install" row: the install link, or "Bundled catalog" for null.
    Q_INVOKABLE static QString installSource(const QVariant& installURL);
};

} // namespace velmo
