/*
 * Carries the prompt texts from QML to the plain C++ functions of PromptsContent and back. Each
 * method turns its Qt arguments into standard strings and numbers, makes one call and converts the
 * answer; no state is kept between calls.
 */
#include "ui/prompts/PromptsViewModel.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/prompts/PromptsContent.h"

namespace velmo {

QString PromptsViewModel::countText(int count) {
    // A negative int cast to size_t would wrap to a huge count, so it is raised to 0 first: -1 is
    // worded like 0.
    return QString::fromStdString(PromptsContent::countText(static_cast<std::size_t>(std::max(count, 0))));
}

QString PromptsViewModel::subtitle(const QString& summary, const QString& body, const QStringList& availableClients,
                                   const QStringList& tags) {
    return QString::fromStdString(PromptsContent::subtitle(BridgeLookup::text(summary), BridgeLookup::text(body),
                                                           BridgeLookup::texts(availableClients),
                                                           BridgeLookup::texts(tags)));
}

QString PromptsViewModel::metadataLine(const QString& body, const QStringList& availableClients,
                                       const QStringList& tags) {
    return QString::fromStdString(PromptsContent::metadataLine(BridgeLookup::text(body),
                                                               BridgeLookup::texts(availableClients),
                                                               BridgeLookup::texts(tags)));
}

bool PromptsViewModel::offersFill(const QString& body, int variantCount) {
    // Clamped before the cast for the same reason as in countText: a negative count must not pass
    // for a great many variants.
    return PromptsContent::offersFill(BridgeLookup::text(body), static_cast<std::size_t>(std::max(variantCount, 0)));
}

QString PromptsViewModel::rowSymbol(bool favorite) { return QString::fromStdString(PromptsContent::rowSymbol(favorite)); }

} // namespace velmo
