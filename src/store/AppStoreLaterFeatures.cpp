#include "store/AppStore.h"

// The operations that start-up and the menu commands call but other
// features own: the onboarding preview. Each feature replaces its entries
// here with its own file; until then they do nothing, so that every call
// site and the start-up order are complete already.

namespace velmo {

void AppStore::prepareOnboardingPreview() {}

} // namespace velmo
