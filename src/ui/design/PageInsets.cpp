#include "ui/design/PageInsets.h"

#include <algorithm>

namespace velmo {

void PageInsets::setBottomClearance(qreal clearance) {
    if (clearance == bottomClearance_) return;
    bottomClearance_ = clearance;
    emit bottomClearanceChanged();
}

qreal PageInsets::clearanceUnderToasts(qreal toastsTop) {
    if (toastsTop <= 0) return commandBarClearance;
    return std::max(commandBarClearance, toastsTop + toastGap);
}

} // namespace velmo
