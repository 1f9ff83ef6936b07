#pragma once

#include <QObject>

namespace velmo {

class AppStore;

// A QML store object that stands for the application store (the bridge),
// for the views whose logic is written against the store itself.
class AppStoreProvider {
public:
    virtual ~AppStoreProvider() = default;
    virtual AppStore& appStore() = 0;
};

} // namespace velmo

Q_DECLARE_INTERFACE(velmo::AppStoreProvider, "velmo.AppStoreProvider")
