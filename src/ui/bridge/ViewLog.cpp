/*
 * Turns what the screens show and do into single debug lines, each sent to the logging category of
 * its family of screens. The methods are static and keep no state, so they can be called in any
 * order and each line stands on its own. Callers pass text that is ready to show; only a page's
 * section number is translated here, into its title. Anything that reads the log matches these
 * exact words, so a change of wording changes what it has to look for.
 */
#include "ui/bridge/ViewLog.h"

#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/SectionTitles.h"

namespace velmo {

// With warnings as the threshold, qCDebug skips its whole stream expression while debug output is
// off, so the joins and conversions below then cost nothing.
Q_LOGGING_CATEGORY(clientsLog, "velmo.clients", QtWarningMsg)
Q_LOGGING_CATEGORY(overviewLog, "velmo.overview", QtWarningMsg)
Q_LOGGING_CATEGORY(profilesLog, "velmo.profiles", QtWarningMsg)
Q_LOGGING_CATEGORY(secretsLog, "velmo.secrets", QtWarningMsg)
Q_LOGGING_CATEGORY(serversLog, "velmo.servers", QtWarningMsg)
Q_LOGGING_CATEGORY(shellLog, "velmo.shell", QtWarningMsg)

void ViewLog::clientsListed(const QStringList& names) {
    // QDebug puts quotes around a QString unless noquote is set.
    qCDebug(clientsLog).noquote() << "Clients listed:" << names.join(QStringLiteral(", "));
}

void ViewLog::clientState(const QString& name, const QString& label) {
    // The plus binds before the stream operator, so the colon joins the name without the space
    // QDebug puts between items: "Client Cursor: Up to date".
    qCDebug(clientsLog).noquote() << "Client" << name + QLatin1Char(':') << label;
}

void ViewLog::clientPreview(const QString& clientName, bool changed) {
    qCDebug(clientsLog).noquote() << "Preview of" << clientName + QLatin1Char(':')
                                  << (changed ? "changed" : "unchanged");
}

void ViewLog::serverInspectorShows(const std::string& summary) {
    qCDebug(serversLog).noquote() << "Inspector shows" << QString::fromStdString(summary);
}

void ViewLog::serversPageShows(const std::string& countText) {
    qCDebug(serversLog).noquote() << "Servers page shows" << QString::fromStdString(countText);
}

void ViewLog::sheetFocused(const QString& name) {
    qCDebug(secretsLog).noquote() << name << "takes the keyboard";
}

void ViewLog::modalShown(const QString& name) { qCDebug(shellLog).noquote() << "Showing" << name; }

void ViewLog::modalsClosed() { qCDebug(shellLog) << "No modal showing"; }

void ViewLog::pageShown(int section) {
    // A number that is no AppSection case writes no line.
    if (const auto shown = qmlCase<AppSection>(section))
        qCDebug(shellLog).noquote() << "Showing the" << QString::fromStdString(SectionTitles::title(*shown)) << "page";
}

void ViewLog::resultRun(const QString& title) { qCDebug(shellLog).noquote() << "Running" << title; }

void ViewLog::commandBarFocused() { qCDebug(shellLog) << "Command bar search field focused"; }

void ViewLog::commandBarListed(const QString& query, std::size_t rowCount) {
    // The quotes are added by hand because noquote is on; they keep an empty query visible as "".
    qCDebug(shellLog).noquote() << "Command bar lists" << rowCount << "rows for" << QStringLiteral("\"%1\"").arg(query);
}

void ViewLog::trayTooltipShown(const QString& tooltip) { qCDebug(shellLog).noquote() << "Tray tooltip:" << tooltip; }

void ViewLog::auditListed(const QString& clientName, const QStringList& secretNames) {
    qCDebug(shellLog).noquote() << "Audit lists" << clientName + QStringLiteral(":")
                                << secretNames.join(QStringLiteral(", "));
}

void ViewLog::auditVerdict(const QString& verdict) {
    qCDebug(shellLog).noquote() << "Audit verdict:" << verdict;
}

} // namespace velmo
