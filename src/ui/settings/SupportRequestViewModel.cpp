/*
 * Connects the support sheet in QML to SupportMailComposer: category numbers and QStrings come in,
 * are converted to the enumeration and UTF-8 strings, and the composer's texts go back as
 * QStrings. Composing builds the whole address first, then hands it to the store's opener, whose
 * answer reaches the sheet through a callback. The functions are static and share no state.
 */
#include "ui/settings/SupportRequestViewModel.h"

#include "platform/PlatformTerms.h"
#include "store/AppStore.h"
#include "store/Opener.h"
#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/design/AppBrand.h"
#include "ui/settings/SupportMailComposer.h"

#include <QPointer>
#include <QVariant>

namespace velmo {
namespace {

// A number that matches no case is treated as a problem report, so the composer is given a known
// category.
SupportRequestCategory categoryOf(int category) {
    return qmlCase<SupportRequestCategory>(category).value_or(SupportRequestCategory::problem);
}

} // namespace

QVariantList SupportRequestViewModel::categories() {
    QVariantList cases;
    for (const SupportRequestCategory category : allCases<SupportRequestCategory>())
        cases.append(static_cast<int>(category));
    return cases;
}

QString SupportRequestViewModel::title(int category) {
    return QString::fromStdString(SupportMailComposer::title(categoryOf(category)));
}

QString SupportRequestViewModel::detailsPlaceholder(int category) {
    return QString::fromStdString(SupportMailComposer::detailsPlaceholder(categoryOf(category)));
}

bool SupportRequestViewModel::canCompose(const QString& summary) {
    return SupportMailComposer::canCompose(summary.toStdString());
}

void SupportRequestViewModel::compose(StoreBridge* store, int category, const QString& summary,
                                      const QString& details, bool includeSystemDetails, QObject* receiver) {
    const SupportRequestDraft draft{categoryOf(category), summary.toStdString(), details.toStdString(),
                                    includeSystemDetails};
    const std::string url = SupportMailComposer::mailtoURL(draft, AppBrand::versionDisplay(),
                                                           PlatformTerms::operatingSystemName(),
                                                           SupportMailComposer::runningArchitecture());
    // The answer may arrive after the sheet has closed. QPointer turns null when its object is
    // destroyed, where a captured raw pointer would dangle.
    const auto finish = [receiver = QPointer<QObject>(receiver)](bool opened) {
        if (!receiver) return;
        const QString failure = opened ? QString() : QString::fromStdString(SupportMailComposer::composeFailure());
        // Called by name because the receiver is a QML object; its untyped parameters are
        // QVariants, so the argument has to be wrapped as one to match.
        QMetaObject::invokeMethod(receiver, "composeFinished", Q_ARG(QVariant, failure));
    };
    // Without a store there is no opener to ask; the sheet still gets its composeFinished call,
    // with the failure message.
    if (!store) return finish(false);
    store->appStore().environment().opener.openURL(url, finish);
}

} // namespace velmo
