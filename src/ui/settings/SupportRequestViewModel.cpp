#include "ui/settings/SupportRequestViewModel.h"

#include "platform/PlatformTerms.h"
#include "store/AppStore.h"
#include "store/Opener.h"
#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/design/AppBrand.h"
#include "ui/settings/SupportMailComposer.h"

namespace velmo {
namespace {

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

QString SupportRequestViewModel::compose(StoreBridge* store, int category, const QString& summary,
                                         const QString& details, bool includeSystemDetails) {
    const SupportRequestDraft draft{categoryOf(category), summary.toStdString(), details.toStdString(),
                                    includeSystemDetails};
    const std::string url = SupportMailComposer::mailtoURL(draft, AppBrand::versionDisplay(),
                                                           PlatformTerms::operatingSystemName(),
                                                           SupportMailComposer::runningArchitecture());
    if (store && store->appStore().environment().opener.openURL(url)) return {};
    return QString::fromStdString(SupportMailComposer::composeFailure());
}

} // namespace velmo
