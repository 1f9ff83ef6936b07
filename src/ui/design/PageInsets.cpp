/*
 * Stores the clearance and signals only when the value really differs.
 */
#include "ui/design/PageInsets.h"

namespace velmo {

void PageInsets::setBottomClearance(qreal clearance) {
    if (clearance == bottomClearance_) return;
    bottomClearance_ = clearance;
    emit bottomClearanceChanged();
}

} // namespace velmo
