// The bridge's skill operations: the installed library, the link
// installer and the marketplace. Marketplace skills go by their catalog id.
#include "ui/bridge/StoreBridge.h"

#include "store/Opener.h"
#include "ui/bridge/BridgeLookup.h"

namespace velmo {

using namespace BridgeLookup;

void StoreBridge::loadSelectedSkillDetail() { store_.loadSelectedSkillDetail(); }

void StoreBridge::importInstalledSkills() { store_.importInstalledSkills(); }

// Untrimmed: the store trims the link and refuses an empty one.
void StoreBridge::installSkill(const QString& fromURL) { store_.installSkill(text(fromURL)); }

void StoreBridge::clearSkillURLInstallStatus() { store_.clearSkillURLInstallStatus(); }

void StoreBridge::removeSkill(const QString& skillID) {
    if (const ManagedSkill* skill = byID(store_.skills(), skillID)) store_.removeSkill(*skill);
}

void StoreBridge::syncSkillsToClients() { store_.syncSkillsToClients(); }

// The folder of the detail the inspector shows: none while the held detail
// names another skill than the selected one.
void StoreBridge::revealSelectedSkillFolder() {
    const auto skill = store_.selectedSkill();
    const auto& detail = store_.selectedSkillDetail();
    if (!skill || !detail || detail->name != skill->name) return;
    store_.revealInFileManager(detail->directoryURL,
                               "Velmo could not show the folder of " + detail->name + " in the file manager.");
}

void StoreBridge::refreshSkillMarketplace(bool includeLive, bool force) {
    store_.refreshSkillMarketplace(includeLive, force);
}

bool StoreBridge::isMarketplaceSkillInstalled(const QString& skillID) const {
    const MarketplaceSkill* skill = byID(store_.marketplaceSkills(), skillID);
    return skill && store_.isMarketplaceSkillInstalled(*skill);
}

void StoreBridge::checkMarketplaceSkillUpdate(const QString& skillID) {
    if (const MarketplaceSkill* skill = byID(store_.marketplaceSkills(), skillID))
        store_.checkMarketplaceSkillUpdate(*skill);
}

void StoreBridge::installMarketplaceSkill(const QString& skillID) {
    if (const MarketplaceSkill* skill = byID(store_.marketplaceSkills(), skillID))
        store_.installMarketplaceSkill(*skill);
}

void StoreBridge::updateMarketplaceSkill(const QString& skillID) {
    if (const MarketplaceSkill* skill = byID(store_.marketplaceSkills(), skillID))
        store_.updateMarketplaceSkill(*skill);
}

} // namespace velmo
