/*
 * Hands QML the results of plain C++ text rules, converting between QString and std::string on the
 * way and keeping no state of its own.
 */
#include "ui/design/DesignText.h"

#include "platform/PlatformTerms.h"
#include "ui/design/AppBrand.h"
#include "ui/design/SavingsMilestone.h"
#include "ui/design/WorkspaceNoticeToast.h"

namespace velmo {

QString DesignText::versionDisplay() const { return QString::fromStdString(AppBrand::versionDisplay()); }

QString DesignText::savingsLabel(qint64 count) const {
    return QString::fromStdString(SavingsMilestone::label(count));
}

QString DesignText::noticeSymbol(const QString& message, const QString& kind) const {
    // The kind's word is turned into the toast's own kind first, then the symbol is chosen from
    // message and kind together.
    return QString::fromStdString(
        WorkspaceNoticeToast::symbol(message.toStdString(), WorkspaceNoticeToast::kindNamed(kind.toStdString())));
}

QString DesignText::platformText(const QString& text) const {
    return QString::fromStdString(PlatformTerms::localize(text.toStdString()));
}

} // namespace velmo
