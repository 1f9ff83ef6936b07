#pragma once

#include <QLoggingCategory>

namespace velmo {

// The overview family's log, category "velmo.overview": debug messages only,
// off unless QT_LOGGING_RULES turns them on ("velmo.overview.debug=true"),
// as the smoke test does to see from outside what the pages show.
Q_DECLARE_LOGGING_CATEGORY(overviewLog)

} // namespace velmo
