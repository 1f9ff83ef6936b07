#pragma once

#include "router/RoutedActivityEntry.h"

#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <vector>

namespace velmo {

class AppStore;

// The overview's tiles as QML reads them, each a map of texts, numbers and
// colour names made from the store's values by the tile's content functions.
namespace OverviewTileValues {

using TimePoint = std::chrono::system_clock::time_point;

QVariantList searchRows(const AppStore& store);
QVariantMap attention(const AppStore& store);
QVariantMap security(const AppStore& store, TimePoint now);
// From the store's savings and the page's own routed calls.
QVariantMap routed(const AppStore& store, const std::vector<RoutedActivityEntry>& routedCalls, TimePoint now,
                   TimePoint startOfToday);
QVariantMap servers(const AppStore& store);
QVariantMap clients(const AppStore& store);
QVariantList recentActivity(const AppStore& store);

// The start of the local calendar day that `now` lies in.
TimePoint startOfDay(TimePoint now);

} // namespace OverviewTileValues
} // namespace velmo
