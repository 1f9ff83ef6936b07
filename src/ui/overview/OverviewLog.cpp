/*
 * Defines the overview's logging category, which lets warnings and above through by default.
 */
#include "ui/overview/OverviewLog.h"

namespace velmo {

Q_LOGGING_CATEGORY(overviewLog, "velmo.overview", QtWarningMsg)

} // namespace velmo
