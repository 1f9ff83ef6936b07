/*
 * Writes a debug line when a sheet gets focus, in a category that starts at warning level.
 */
#include "ui/secrets/SecretsLog.h"

namespace velmo {

Q_LOGGING_CATEGORY(secretsLog, "velmo.secrets", QtWarningMsg)

void SecretsLog::sheetFocused(const QString& name) {
    // Without noquote() the QString would be printed inside quotation marks.
    qCDebug(secretsLog).noquote() << name << "takes the keyboard";
}

} // namespace velmo
