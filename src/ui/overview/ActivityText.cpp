/*
 * Lets QML use the ActivityContent rules by converting its strings to UTF-8 and the results back
 * to QString.
 */
#include "ui/overview/ActivityText.h"

#include "ui/overview/ActivityContent.h"

namespace velmo {
namespace {

std::optional<std::string> optionalText(const QVariant& value) {
    // QML's undefined arrives as an invalid variant and its null as a null one; both mean no name.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

QString ActivityText::activityType(const QString& symbol) {
    // The view stays valid after the temporary string is gone because the called function returns
    // a literal, not a part of its argument.
    const std::string_view type = ActivityContent::activityType(symbol.toStdString());
    return QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
}

QString ActivityText::routedCallTitle(const QVariant& server, const QVariant& tool, const QString& action) {
    return QString::fromStdString(
        ActivityContent::routedCallTitle(optionalText(server), optionalText(tool), action.toStdString()));
}

QString ActivityText::routedCallSubtitle(const QString& client, qint64 durationMilliseconds) {
    return QString::fromStdString(ActivityContent::routedCallSubtitle(client.toStdString(), durationMilliseconds));
}

} // namespace velmo
