#include "ui/shell/ShellLog.h"

namespace velmo {

Q_LOGGING_CATEGORY(shellLog, "velmo.shell", QtWarningMsg)

void ShellLog::modalShown(const QString& name) { qCDebug(shellLog).noquote() << "Showing" << name; }

void ShellLog::commandBarFocused() { qCDebug(shellLog) << "Command bar search field focused"; }

} // namespace velmo
