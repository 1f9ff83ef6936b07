/*
 * Gives QML the inspectors' tones, badges and install source as Qt values. Each tone enum has its
 * own toneName() overload, and both use the same colour names. The badge and source functions
 * convert their input, let SkillInspectorContent decide and convert the answer back.
 */
#include "ui/skills/SkillPresentation.h"

#include "workspace/RawValueEnum.h"

namespace velmo {

QString SkillPresentation::toneName(SkillInspectorContent::Tone tone) {
    switch (tone) {
    case SkillInspectorContent::Tone::healthy:
        return QStringLiteral("healthy");
    case SkillInspectorContent::Tone::warning:
        return QStringLiteral("warning");
    case SkillInspectorContent::Tone::secondary:
        // The palette name differs from the enumerator: secondary becomes "secondaryText" in both
        // overloads.
        return QStringLiteral("secondaryText");
    case SkillInspectorContent::Tone::offline:
        return QStringLiteral("offline");
    }
    return {};
}

QString SkillPresentation::toneName(SkillLinkContent::Tone tone) {
    switch (tone) {
    case SkillLinkContent::Tone::healthy:
        return QStringLiteral("healthy");
    case SkillLinkContent::Tone::warning:
        return QStringLiteral("warning");
    case SkillLinkContent::Tone::secondary:
        return QStringLiteral("secondaryText");
    }
    return {};
}

QVariantMap SkillPresentation::compatibilityBadge(const QString& mode) {
    const auto known = fromRawValue<SkillCompatibilityMode>(mode.toStdString());
    const SkillInspectorContent::StateWord badge =
        SkillInspectorContent::compatibilityBadge(known.value_or(SkillCompatibilityMode::unsupported));
    return {{QStringLiteral("word"), QString::fromUtf8(badge.word)}, {QStringLiteral("tone"), toneName(badge.tone)}};
}

QString SkillPresentation::installSource(const QVariant& installURL) {
    // A null variant and an empty string both end as nullopt, so either one reads "Bundled
    // catalog" rather than a blank row.
    const QString url = installURL.isNull() ? QString() : installURL.toString();
    return QString::fromStdString(SkillInspectorContent::installSource(
        url.isEmpty() ? std::nullopt : std::optional<std::string>(url.toStdString())));
}

} // namespace velmo
