/*
 * Turns the typed link and the store's install status into the strings, maps and booleans that QML
 * reads. A call judges the text through SkillLinkContent, rebuilds the status map as a typed value
 * where it needs one, and flattens the answer again. Nothing is kept between calls, so they may
 * come in any order and each result depends on its arguments alone.
 */
#include "ui/skills/SkillURLInstallerBarViewModel.h"

#include "ui/bridge/BridgeEnumerations.h"
#include "ui/skills/SkillLinkContent.h"
#include "ui/skills/SkillPresentation.h"

namespace velmo {
namespace {

using SkillLinkContent::LinkVerdict;

// A kind that matches no enumerator counts as idle. The message survives only for success and
// failure: {kind: "installing", message: "x"} gives a plain installing status and drops "x".
SkillURLInstallStatus statusOf(const QVariant& value) {
    const QVariantMap fields = value.toMap();
    const std::string message = fields.value(QStringLiteral("message")).toString().toStdString();
    const auto kind = fromRawValue<SkillURLInstallStatus::Kind>(fields.value(QStringLiteral("kind")).toString().toStdString());
    switch (kind.value_or(SkillURLInstallStatus::Kind::idle)) {
    case SkillURLInstallStatus::Kind::idle:
        return SkillURLInstallStatus::idle();
    case SkillURLInstallStatus::Kind::installing:
        return SkillURLInstallStatus::installing();
    case SkillURLInstallStatus::Kind::success:
        return SkillURLInstallStatus::success(message);
    case SkillURLInstallStatus::Kind::failure:
        return SkillURLInstallStatus::failure(message);
    }
    return SkillURLInstallStatus::idle();
}

QString kindName(LinkVerdict::Kind kind) {
    switch (kind) {
    case LinkVerdict::Kind::empty:
        return QStringLiteral("empty");
    case LinkVerdict::Kind::valid:
        return QStringLiteral("valid");
    case LinkVerdict::Kind::invalid:
        return QStringLiteral("invalid");
    }
    return {};
}

QString indicatorName(SkillLinkContent::Indicator indicator) {
    switch (indicator) {
    case SkillLinkContent::Indicator::none:
        return QStringLiteral("none");
    case SkillLinkContent::Indicator::loader:
        return QStringLiteral("loader");
    case SkillLinkContent::Indicator::valid:
        return QStringLiteral("valid");
    case SkillLinkContent::Indicator::invalid:
        return QStringLiteral("invalid");
    }
    return {};
}

// The text is judged afresh for each question, so the verdict, the indicator, the message line and
// the install button follow one rule and can't disagree about the same text.
LinkVerdict verdictOf(const QString& text) { return SkillLinkContent::verdict(text.toStdString()); }

} // namespace

QVariantMap SkillURLInstallerBarViewModel::verdict(const QString& text) {
    const LinkVerdict found = verdictOf(text);
    return {{QStringLiteral("kind"), kindName(found.kind)}, {QStringLiteral("message"), QString::fromStdString(found.message)}};
}

QString SkillURLInstallerBarViewModel::indicator(const QVariant& status, const QString& text) {
    return indicatorName(SkillLinkContent::indicator(statusOf(status), verdictOf(text)));
}

// The status and the verdict go in together because SkillLinkContent decides which of them
// supplies the line; the early return keeps an absent line from being dereferenced.
QVariant SkillURLInstallerBarViewModel::messageLine(const QVariant& status, const QString& text) {
    const auto line = SkillLinkContent::messageLine(statusOf(status), verdictOf(text));
    if (!line) return {};
    return QVariantMap{{QStringLiteral("message"), QString::fromStdString(line->message)},
                       {QStringLiteral("symbol"), QString::fromUtf8(line->symbol)},
                       {QStringLiteral("tone"), SkillPresentation::toneName(line->tone)}};
}

bool SkillURLInstallerBarViewModel::canInstall(const QString& text, bool busy) {
    return SkillLinkContent::canInstall(verdictOf(text), busy);
}

} // namespace velmo
