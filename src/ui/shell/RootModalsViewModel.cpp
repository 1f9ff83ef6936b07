#include "ui/shell/RootModalsViewModel.h"

#include "ui/shell/AppTrustService.h"
#include "ui/shell/RootModalContent.h"

#include <algorithm>

namespace velmo {

int RootModalsViewModel::modalToShow(int shown, const QVariantList& requested) {
    std::vector<bool> asked;
    asked.reserve(static_cast<std::size_t>(requested.size()));
    for (const QVariant& value : requested) asked.push_back(value.toBool());
    const auto current = shown >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(shown)) : std::nullopt;
    const auto chosen = RootModalContent::modalToShow(current, asked);
    return chosen ? static_cast<int>(*chosen) : -1;
}

QString RootModalsViewModel::serverRemovalTitle(const QString& serverName) {
    return QString::fromStdString(RootModalContent::serverRemovalTitle(serverName.toStdString()));
}

QString RootModalsViewModel::serverRemovalMessage(const QStringList& sourceClients) {
    std::vector<std::string> names;
    for (const QString& name : sourceClients) names.push_back(name.toStdString());
    return QString::fromStdString(RootModalContent::serverRemovalMessage(names));
}

QString RootModalsViewModel::secretRemovalMessage(int serverCount, int projectCount) {
    return QString::fromStdString(RootModalContent::secretRemovalMessage(
        static_cast<std::size_t>(std::max(serverCount, 0)), static_cast<std::size_t>(std::max(projectCount, 0))));
}

QString RootModalsViewModel::signatureDetail() {
    return QString::fromStdString(AppTrustService::currentSignature().detail());
}

} // namespace velmo
