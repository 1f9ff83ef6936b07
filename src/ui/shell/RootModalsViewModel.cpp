/*
 * Converts between QML's types and those of RootModalContent, which makes the decisions and writes
 * the removal texts. QML's -1 stands for an empty optional in both directions. Only the signature
 * sentence comes from elsewhere, the AppTrustService.
 */
#include "ui/shell/RootModalsViewModel.h"

#include "ui/shell/AppTrustService.h"
#include "ui/shell/RootModalContent.h"

#include <algorithm>

namespace velmo {

namespace {

// Keeps one entry per value in the same order, since positions are the modals' indexes.
std::vector<bool> flags(const QVariantList& requested) {
    std::vector<bool> asked;
    asked.reserve(static_cast<std::size_t>(requested.size()));
    for (const QVariant& value : requested) asked.push_back(value.toBool());
    return asked;
}

// Negative values are dropped before the cast, which would turn -1 into a huge index.
std::vector<std::size_t> indexes(const QVariantList& values) {
    std::vector<std::size_t> list;
    for (const QVariant& value : values)
        if (value.toInt() >= 0) list.push_back(static_cast<std::size_t>(value.toInt()));
    return list;
}

// Turns any negative number, not just -1, into none.
std::optional<std::size_t> index(int value) {
    return value >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(value)) : std::nullopt;
}

// The reverse of index: an empty choice becomes -1, and 0 stays a real modal.
int indexOrNone(std::optional<std::size_t> chosen) { return chosen ? static_cast<int>(*chosen) : -1; }

} // namespace

int RootModalsViewModel::modalToShow(int shown, const QVariantList& requested) {
    return indexOrNone(RootModalContent::modalToShow(index(shown), flags(requested)));
}

int RootModalsViewModel::modalOver(int shown, const QVariantList& requested, const QVariantList& hosts,
                                   const QVariantList& guests) {
    return indexOrNone(RootModalContent::modalOver(index(shown), flags(requested), indexes(hosts), indexes(guests)));
}

QString RootModalsViewModel::serverRemovalTitle(const QString& serverName) {
    return QString::fromStdString(RootModalContent::serverRemovalTitle(serverName.toStdString()));
}

QString RootModalsViewModel::serverRemovalMessage(const QStringList& sourceClients) {
    std::vector<std::string> names;
    for (const QString& name : sourceClients) names.push_back(name.toStdString());
    return QString::fromStdString(RootModalContent::serverRemovalMessage(names));
}

// Negative counts are raised to 0 first; cast as they are, they would read as enormous numbers of
// servers or projects. So -1 and 0 give the text for an unused key.
QString RootModalsViewModel::secretRemovalMessage(int serverCount, int projectCount) {
    return QString::fromStdString(RootModalContent::secretRemovalMessage(
        static_cast<std::size_t>(std::max(serverCount, 0)), static_cast<std::size_t>(std::max(projectCount, 0))));
}

QString RootModalsViewModel::signatureDetail() {
    return QString::fromStdString(AppTrustService::currentSignature().detail());
}

} // namespace velmo
