/*
 * Keeps the dismissed hints as one text, in the attached storage or in memory, and leaves its
 * format to HintDismissals. Each query reads the text anew, so the signal alone is enough to bring
 * QML up to date.
 */
#include "ui/design/HintStore.h"

#include "ui/design/HintDismissals.h"

#include <QJSEngine>

namespace velmo {

HintStore& HintStore::shared() {
    static HintStore* hints = new HintStore;
    return *hints;
}

HintStore* HintStore::create(QQmlEngine*, QJSEngine*) {
    HintStore* hints = &shared();
    QJSEngine::setObjectOwnership(hints, QJSEngine::CppOwnership);
    return hints;
}

void HintStore::attach(Read read, Write write) {
    read_ = std::move(read);
    write_ = std::move(write);
    // The new storage may hold other ids than the text shown so far.
    emit dismissedIDsChanged();
}

void HintStore::storedTextChanged() { emit dismissedIDsChanged(); }

QString HintStore::dismissedIDs() const { return read_ ? read_() : memory_; }

bool HintStore::isDismissed(const QString& id) const {
    return HintDismissals::isDismissed(dismissedIDs().toStdString(), id.toStdString());
}

void HintStore::dismiss(const QString& id) {
    // Appends to the text as it is stored now, so ids dismissed earlier are kept.
    store(QString::fromStdString(HintDismissals::dismissing(dismissedIDs().toStdString(), id.toStdString())));
}

void HintStore::reset() { store(QString()); }

void HintStore::store(const QString& text) {
    if (write_) {
        write_(text);
    } else {
        memory_ = text;
    }
    emit dismissedIDsChanged();
}

} // namespace velmo
