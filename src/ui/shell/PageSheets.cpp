/*
 * Keeps one requested sheet with its arguments; dismiss goes through present with Kind::None,
 * which clears the arguments and signals the change.
 */
#include "ui/shell/PageSheets.h"

namespace velmo {

void PageSheets::present(Kind kind, const QVariantMap& arguments) {
    requested_ = kind;
    arguments_ = kind == Kind::None ? QVariantMap{} : arguments;
    emit requestChanged();
}

void PageSheets::dismiss(Kind kind) {
    if (requested_ != kind || kind == Kind::None) return;
    present(Kind::None, {});
}

} // namespace velmo
