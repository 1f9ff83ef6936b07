/*
 * Shows the store's last audit report to QML as properties, plus two calls that act on a single
 * finding. Nothing from the report is kept here: each getter reads it from the store again and has
 * SecurityAuditContent work out the text. When the store announces a new report, reportChanged
 * makes QML read the properties again. Without a store or a report the getters fall back to empty,
 * false, zero or neutral values.
 */
#include "ui/settings/SecurityAuditViewModel.h"

#include "platform/PlatformTerms.h"
#include "store/AppStore.h"
#include "store/Opener.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/settings/ManualFixGuideContent.h"
#include "ui/settings/SecurityAuditContent.h"

namespace velmo {
namespace {

namespace Content = SecurityAuditContent;

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The id goes out as text so that QML can hand it back to guide(), which compares it in the same
// form.
QVariantMap findingItem(const SecurityAuditFinding& finding) {
    return {
        {QStringLiteral("id"), qText(finding.id.text())},
        {QStringLiteral("secretName"), qText(finding.secretName)},
        {QStringLiteral("detail"), qText(Content::findingDetail(finding))},
        {QStringLiteral("configPath"), qText(finding.configPath)},
        {QStringLiteral("autoFixSupported"), finding.autoFixSupported},
    };
}

// The number is the group's place after sorting, counted from 0, and sets only its entrance delay.
// The symbol comes from the first finding, so front() is guarded by the check for an empty group.
QVariantMap groupItem(const Content::ClientGroup& group, std::size_t number) {
    QVariantList findings;
    for (const SecurityAuditFinding& finding : group.findings) findings.append(findingItem(finding));
    return {
        {QStringLiteral("clientName"), qText(group.clientName)},
        {QStringLiteral("clientSymbol"), group.findings.empty() ? QStringLiteral("shield")
                                                                : qText(group.findings.front().clientSymbol)},
        {QStringLiteral("countLabel"), qText(Content::credentialCount(group.findings.size()))},
        {QStringLiteral("offersReviewFix"), Content::offersReviewFix(group)},
        {QStringLiteral("delay"), Content::entranceDelay(number)},
        {QStringLiteral("findings"), findings},
    };
}

} // namespace

void SecurityAuditViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    // The old store must be let go before store_ is overwritten, or its later reports would still
    // reach this page.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) connect(store_, &StoreBridge::auditReportChanged, this, &SecurityAuditViewModel::reportChanged);
    emit storeChanged();
    // A different store means a different report, so the report's properties are announced as
    // changed along with the store.
    emit reportChanged();
}

const std::optional<SecurityAuditReport>& SecurityAuditViewModel::report() const {
    // Static because the method returns a reference; a local optional would be gone by the time
    // the caller read it.
    static const std::optional<SecurityAuditReport> none;
    return store_ ? store_->appStore().auditReport() : none;
}

bool SecurityAuditViewModel::hasReport() const { return report().has_value(); }

QString SecurityAuditViewModel::reportStamp() const {
    // The this-> is needed in these getters: the local variable has the same name as the method
    // and would otherwise hide it in its own initializer.
    const auto& report = this->report();
    return report ? qText(Dates::iso8601(report->completedAt)) : QString();
}

QString SecurityAuditViewModel::headerText() const { return qText(Content::headerSummary(report()).text); }

QString SecurityAuditViewModel::headerSymbol() const {
    return qText(Content::headerSummary(report()).symbol);
}

bool SecurityAuditViewModel::headerWarns() const { return Content::headerSummary(report()).warning; }

QString SecurityAuditViewModel::scannedLabel() const {
    const auto& report = this->report();
    return report ? qText(Content::scannedLabel(report->completedAt)) : QString();
}

bool SecurityAuditViewModel::isClean() const {
    const auto& report = this->report();
    // False while there is no report at all, so "not clean" does not by itself mean that findings
    // exist; hasReport tells the two apart.
    return report && report->findings.empty();
}

bool SecurityAuditViewModel::cleanStateWarns() const {
    const auto& report = this->report();
    return report && Content::cleanStateWarns(*report);
}

QString SecurityAuditViewModel::verdict() const {
    const auto& report = this->report();
    return report ? qText(report->verdict()) : QString();
}

QString SecurityAuditViewModel::scanLine() const {
    const auto& report = this->report();
    return report ? qText(Content::cleanStateScanLine(*report)) : QString();
}

QStringList SecurityAuditViewModel::warnings() const {
    QStringList lines;
    if (const auto& report = this->report())
        for (const std::string& warning : report->warnings) lines.append(qText(warning));
    return lines;
}

QVariantList SecurityAuditViewModel::groups() const {
    QVariantList items;
    const auto& report = this->report();
    if (!report) return items;
    // Grouped and sorted again on each read. The groups are local copies, and groupItem turns them
    // into QVariants before they go away.
    const auto groups = Content::findingsByClient(report->findings);
    for (std::size_t number = 0; number < groups.size(); ++number) items.append(groupItem(groups[number], number));
    return items;
}

QString SecurityAuditViewModel::reviewFixNote() const {
    const auto& report = this->report();
    // No report and a note that does not apply both come out as an empty string, so QML has one
    // case to test for.
    return report ? qText(Content::reviewFixNote(*report).value_or("")) : QString();
}

QString SecurityAuditViewModel::manualFixNote() const {
    const auto& report = this->report();
    return report ? qText(Content::manualFixNote(*report).value_or("")) : QString();
}

QString SecurityAuditViewModel::hintText() {
    return qText(PlatformTerms::localize(
        "Why this matters: your tools may keep working, but plaintext credentials are easier to expose through "
        "copied configs, backups, or local compromise. Review Fix moves supported keys into macOS Keychain without "
        "changing unrelated client settings. Values are never displayed, logged, or uploaded."));
}

// The notes follow the last group, each 55 ms after the one before.
double SecurityAuditViewModel::notesDelay() const {
    const auto& report = this->report();
    // Passing the group count gives the notes the next number after the last group: three groups
    // use 0 to 2, and the notes start at 0.165 s. The cap applies here too, so with nine or more
    // groups the notes start together with the last one.
    return report ? Content::entranceDelay(Content::findingsByClient(report->findings).size()) : 0;
}

void SecurityAuditViewModel::reveal(const QString& configPath) {
    if (!store_) return;
    AppStore& store = store_->appStore();
    // The path is expanded only for the file manager; the failure message keeps it as the page
    // passed it, "~" included.
    store.revealInFileManager(Content::revealedPath(configPath.toStdString(), store.environment().home),
                              "Velmo could not show " + configPath.toStdString() + " in the file manager.");
}

QVariantMap SecurityAuditViewModel::guide(const QString& findingID) const {
    if (!store_) return {};
    const auto& report = store_->appStore().auditReport();
    if (!report) return {};
    for (const SecurityAuditFinding& finding : report->findings) {
        // Searches the current report rather than the one the page was drawn from, so an id from a
        // replaced report may find nothing and end in the empty map below.
        if (qText(finding.id.text()) != findingID) continue;
        const ManualFixGuideContent::Guide guide = ManualFixGuideContent::guide(finding);
        QStringList steps;
        for (const std::string& step : guide.steps) steps.append(qText(step));
        return {{QStringLiteral("reason"), qText(guide.reason)}, {QStringLiteral("steps"), steps}};
    }
    return {};
}

} // namespace velmo
