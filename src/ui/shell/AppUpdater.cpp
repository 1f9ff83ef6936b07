/*
 * Holds the process's one updater, created on the first call to shared(), and once only even if
 * several threads call it together.
 */
#include "ui/shell/AppUpdater.h"

namespace velmo {

AppUpdater& AppUpdater::shared() {
    static AppUpdater updater;
    return updater;
}

} // namespace velmo
