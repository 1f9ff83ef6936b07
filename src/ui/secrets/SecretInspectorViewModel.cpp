/*
 * Keeps the inspector in step with one key of the store. A new ID or a relevant store change leads
 * to refresh(), which collects the shown values into one list and emits secretChanged only when
 * that list differs from the last one. The getters that describe the key look it up in the store
 * again on each call, so they give empty or fallback values once it is gone. A new property must
 * also be added to presentedValues(), and the store field behind it to storeChanged(), or the view
 * will miss its changes.
 */
#include "ui/secrets/SecretInspectorViewModel.h"

#include "platform/DateText.h"
#include "store/Opener.h"
#include "store/Pasteboard.h"
#include "ui/bridge/BridgeValue.h"
#include "ui/design/ProviderSymbols.h"
#include "ui/secrets/SecretInspectorContent.h"
#include "ui/secrets/SecretProviderLooks.h"
#include "ui/secrets/SecretRemoval.h"

#include <algorithm>
#include <iterator>

namespace velmo {
namespace {

namespace Content = SecretInspectorContent;

QString qt(const std::string& text) { return QString::fromStdString(text); }


QVariantList rowList(const std::vector<Content::Row>& rows) {
    QVariantList list;
    for (const Content::Row& row : rows)
        list.append(QVariantMap{{QStringLiteral("label"), qt(row.label)},
                                {QStringLiteral("value"), qt(row.value)},
                                {QStringLiteral("monospaced"), row.monospaced}});
    return list;
}

// Gives a reference to the map's own vector, or to one shared empty vector when the name is
// absent, so callers can loop without a null test or a copy. The empty vector is static because a
// reference to a local one would dangle after the return.
template <class Usage>
const std::vector<Usage>& usagesOf(const std::map<std::string, std::vector<Usage>>& byName, const std::string& name) {
    static const std::vector<Usage> none;
    const auto found = byName.find(name);
    return found == byName.end() ? none : found->second;
}

} // namespace

SecretInspectorViewModel::SecretInspectorViewModel(QObject* parent) : SecretsStoreViewModel(parent) {}

void SecretInspectorViewModel::setSecretID(const QString& secretID) {
    if (secretID == secretID_) return;
    secretID_ = secretID;
    // Parsed once here, so that each later lookup compares UUIDs instead of text.
    parsedID_ = UUID::parse(secretID.toStdString());
    // The ID is itself one of the presented values, so a new ID makes the lists differ and the
    // view is told even when neither the old nor the new ID finds a key.
    refresh();
}

void SecretInspectorViewModel::storeChanged(AppStore::Field field) {
    using Field = AppStore::Field;
    // The fields the shown values are worked out from.
    static constexpr Field shownFields[] = {Field::managedSecrets,    Field::storedSecretNames,
                                            Field::keyUsageByName,    Field::projectUsageByName,
                                            Field::secretNotificationPermission, Field::servers};
    if (std::find(std::begin(shownFields), std::end(shownFields), field) == std::end(shownFields)) return;
    // A change to the list of keys matters only if this key's record differs from the one last
    // presented. An equal record stops here, and so does a key that was absent before and still
    // is. A key that has just appeared or vanished gets through, because only one of the two sides
    // then holds a record.
    if (field == Field::managedSecrets) {
        const ManagedSecret* shown = secret();
        if (shown ? presentedRecord_ == *shown : !presentedRecord_) return;
    }
    refresh();
}

void SecretInspectorViewModel::refresh() {
    const ManagedSecret* shown = secret();
    // A copy is kept because the pointer leads into the store's list, which may change later. It
    // is updated before the comparison below, so that storeChanged() compares with the latest
    // record even when the change touched nothing on show.
    presentedRecord_ = shown ? std::optional<ManagedSecret>(*shown) : std::nullopt;
    QVariantList values = presentedValues();
    // The stored list starts empty while the new one has entries, so the first refresh gets past
    // this test and signals.
    if (values == presented_) return;
    // Stored before the signal, so that a receiver that causes another refresh is compared with
    // the new values.
    presented_ = std::move(values);
    emit secretChanged();
}

QVariantList SecretInspectorViewModel::presentedValues() const {
    return {secretID_,      hasSecret(),      displayName(),     environmentName(),      providerTitle(),
            providerSymbol(), providerTint(),   dashboardTitle(),  lifecycleWord(),        usageSummary(),
            scopeLabel(),   note(),           storageRows(),     ownershipRows(),        healthRows(),
            availabilityRows(), serverUsages(), projectUsages(),   hasAttachableServers()};
}

// The pointer leads into the store's list and holds only until that list changes, so callers use
// it at once and do not keep it. A non-null result also proves that there is a store, which is why
// the other methods use appStore() unchecked after testing the key.
const ManagedSecret* SecretInspectorViewModel::secret() const {
    const AppStore* store = appStore();
    if (!store || !parsedID_) return nullptr;
    for (const ManagedSecret& candidate : store->managedSecrets())
        if (candidate.id == *parsedID_) return &candidate;
    return nullptr;
}

QString SecretInspectorViewModel::displayName() const {
    const ManagedSecret* shown = secret();
    return shown ? qt(shown->displayName) : QString();
}

QString SecretInspectorViewModel::environmentName() const {
    const ManagedSecret* shown = secret();
    return shown ? qt(shown->environmentName) : QString();
}

QString SecretInspectorViewModel::providerTitle() const {
    const ManagedSecret* shown = secret();
    return shown ? BridgeValue::displayText(shown->provider) : QString();
}

QString SecretInspectorViewModel::providerSymbol() const {
    const ManagedSecret* shown = secret();
    // Without a key the symbol of the custom provider is shown. Only data() is passed, so the text
    // has to end with a null character.
    return QString::fromUtf8(ProviderSymbols::symbol(shown ? shown->provider : SecretProvider::custom).data());
}

QVariantMap SecretInspectorViewModel::providerTint() const {
    const ManagedSecret* shown = secret();
    const auto tint = SecretProviderLooks::tint(shown ? shown->provider : SecretProvider::custom);
    // A theme role wins over the colour numbers. The map holds either the role alone or the three
    // components, and the view can tell them apart by which entries exist.
    if (!tint.themeRole.empty()) return {{QStringLiteral("role"), QString::fromUtf8(tint.themeRole.data())}};
    return {{QStringLiteral("red"), tint.red}, {QStringLiteral("green"), tint.green}, {QStringLiteral("blue"), tint.blue}};
}

QString SecretInspectorViewModel::dashboardTitle() const {
    const ManagedSecret* shown = secret();
    const auto title = shown ? SecretProviderLooks::dashboardButtonTitle(shown->provider) : std::nullopt;
    return title ? qt(*title) : QString();
}

QString SecretInspectorViewModel::lifecycleWord() const {
    const ManagedSecret* shown = secret();
    return shown ? BridgeValue::displayText(shown->lifecycleEnvironment) : QString();
}

QString SecretInspectorViewModel::usageSummary() const {
    const ManagedSecret* shown = secret();
    return shown ? qt(appStore()->usageSummary(*shown)) : QString();
}

QString SecretInspectorViewModel::scopeLabel() const {
    const ManagedSecret* shown = secret();
    return shown ? qt(Content::scopeLabel(shown->allowedClients.size())) : QString();
}

QString SecretInspectorViewModel::note() const {
    const ManagedSecret* shown = secret();
    return shown ? qt(shown->note) : QString();
}

QVariantList SecretInspectorViewModel::storageRows() const {
    const ManagedSecret* shown = secret();
    if (!shown) return {};
    // Only the members that the storage rows read are filled in; the summaries and the permission
    // keep their defaults.
    Content::Context context{.inKeychain = appStore()->keychainContains(shown->environmentName),
                             .dateAndTime = [](Dates::TimePoint time) { return DateText::dateAndTime(time); }};
    return rowList(Content::storageRows(*shown, context));
}

QVariantList SecretInspectorViewModel::ownershipRows() const {
    const ManagedSecret* shown = secret();
    return shown ? rowList(Content::ownershipRows(*shown)) : QVariantList();
}

QVariantList SecretInspectorViewModel::healthRows() const {
    const ManagedSecret* shown = secret();
    if (!shown) return {};
    const AppStore& store = *appStore();
    // The keychain flag stays at its default here because the health rows do not read it.
    Content::Context context{.rotationSummary = store.rotationSummary(*shown),
                             .expirationSummary = store.expirationSummary(*shown),
                             .permission = store.secretNotificationPermission(),
                             .dateAndTime = [](Dates::TimePoint time) { return DateText::dateAndTime(time); }};
    return rowList(Content::healthRows(*shown, context));
}

QVariantList SecretInspectorViewModel::availabilityRows() const {
    const ManagedSecret* shown = secret();
    return shown ? rowList(Content::availabilityRows(*shown)) : QVariantList();
}

QVariantList SecretInspectorViewModel::serverUsages() const {
    const ManagedSecret* shown = secret();
    QVariantList list;
    if (!shown) return list;
    // Usages are found by the key's environment name, not its ID, so keys with the same name would
    // list the same servers.
    for (const SecretServerUsage& usage : usagesOf(appStore()->keyUsageByName(), shown->environmentName))
        list.append(QVariantMap{{QStringLiteral("id"), qt(usage.id())},
                                {QStringLiteral("serverName"), qt(usage.serverName)},
                                {QStringLiteral("environmentName"), qt(usage.environmentName)}});
    return list;
}

QVariantList SecretInspectorViewModel::projectUsages() const {
    const ManagedSecret* shown = secret();
    QVariantList list;
    if (!shown) return list;
    for (const SecretProjectUsage& usage : usagesOf(appStore()->projectUsageByName(), shown->environmentName)) {
        // A synced project gets an empty message, so text appears only where the status needs
        // explaining. The tooltip has two lines: file ".env", name "API_KEY" and path "/work/app"
        // give ".env · API_KEY" above "/work/app".
        const bool synced = usage.status == ProjectSyncStatus::synced;
        list.append(QVariantMap{
            {QStringLiteral("id"), qt(usage.id())},
            {QStringLiteral("projectID"), qt(usage.projectID.text())},
            {QStringLiteral("projectName"), qt(usage.projectName)},
            {QStringLiteral("status"), BridgeValue::displayText(usage.status)},
            {QStringLiteral("synced"), synced},
            {QStringLiteral("message"), synced ? QString() : qt(usage.message)},
            {QStringLiteral("tooltip"),
             qt(usage.envFileName + " · " + usage.environmentName + "\n" + usage.projectPath)},
        });
    }
    return list;
}

// Does not depend on the chosen key, so it has to test the store itself. It is also why a change
// of the servers field leads to a refresh.
bool SecretInspectorViewModel::hasAttachableServers() const {
    const AppStore* store = appStore();
    return store && !store->visibleServers().empty();
}

void SecretInspectorViewModel::openDashboard() const {
    const ManagedSecret* shown = secret();
    const auto address = shown ? SecretProviders::dashboardURL(shown->provider) : std::nullopt;
    // An address exists only if a key was found, and with it a store. Without one the call does
    // nothing.
    if (address) appStore()->openURL(*address, "Velmo could not open " + *address + " in the browser.");
}

void SecretInspectorViewModel::confirmRemoval() const {
    if (const ManagedSecret* shown = secret()) SecretRemoval::confirm(*appStore(), *shown);
}

void SecretInspectorViewModel::copyEnvironmentName() const {
    if (const ManagedSecret* shown = secret()) appStore()->environment().pasteboard.writeText(shown->environmentName);
}

} // namespace velmo
