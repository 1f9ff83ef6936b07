#pragma once

#include <QLoggingCategory>

namespace velmo {

// The log of the setup screen and the work-mode page, category
// "velmo.profiles": debug messages only, off unless QT_LOGGING_RULES turns
// them on ("velmo.profiles.debug=true"), as the smoke test does to see from
// outside where setup is and what the page lists.
Q_DECLARE_LOGGING_CATEGORY(profilesLog)

} // namespace velmo
