/*
 * Writes the shell's events as debug messages in one category, whose default level of warning
 * keeps them silent. Names and titles are streamed with noquote, as QDebug would otherwise put
 * quotes around each QString.
 */
#include "ui/shell/ShellLog.h"

#include "ui/bridge/BridgeEnumerations.h"
#include "ui/shell/SectionTitles.h"

namespace velmo {

Q_LOGGING_CATEGORY(shellLog, "velmo.shell", QtWarningMsg)

void ShellLog::modalShown(const QString& name) { qCDebug(shellLog).noquote() << "Showing" << name; }

// A number that is no AppSection logs nothing.
void ShellLog::pageShown(int section) {
    if (const auto shown = qmlCase<AppSection>(section))
        qCDebug(shellLog).noquote() << "Showing the" << QString::fromStdString(SectionTitles::title(*shown)) << "page";
}

void ShellLog::resultRun(const QString& title) { qCDebug(shellLog).noquote() << "Running" << title; }

void ShellLog::commandBarFocused() { qCDebug(shellLog) << "Command bar search field focused"; }

void ShellLog::trayTooltipShown(const QString& tooltip) { qCDebug(shellLog).noquote() << "Tray tooltip:" << tooltip; }

} // namespace velmo
