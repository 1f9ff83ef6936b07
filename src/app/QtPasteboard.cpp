/*
 * Converts between UTF-8 strings and the clipboard's text.
 */
#include "app/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velmo {

bool QtPasteboard::writeText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QString value = QString::fromStdString(text);
    clipboard->setText(value);
    // setText reports no result, so success is judged by reading the text back.
    return clipboard->text() == value;
}

std::optional<std::string> QtPasteboard::readText() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::nullopt;
    const QString text = clipboard->text();
    // Only a null string means no text; an empty one that is not null is returned as "".
    if (text.isNull()) return std::nullopt;
    return text.toStdString();
}

} // namespace velmo
