/*
 * Defines the logging category, which by default passes warnings and above.
 */
#include "ui/profiles/ProfilesLog.h"

namespace velmo {

Q_LOGGING_CATEGORY(profilesLog, "velmo.profiles", QtWarningMsg)

} // namespace velmo
