/*
 * Carries the toolbar's calls from QML to WorkbenchToolbarContent and its answers back as Qt
 * strings, maps and lists. Section numbers, status texts and profile maps are first turned into
 * typed values, with a fallback for input that matches none. The functions are static and hold
 * nothing between calls. Control goes the other way in perform(), which takes the action number
 * that pageActions() handed out and calls the store.
 */
#include "ui/shell/WorkbenchToolbarViewModel.h"

#include "store/AppStore.h"
#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/bridge/SectionTitles.h"
#include "ui/shell/PageLayoutContent.h"
#include "ui/shell/WorkbenchToolbarContent.h"

#include <limits>

namespace velmo {
namespace {

namespace Content = WorkbenchToolbarContent;

// An empty result means the number names no section; the callers answer it with an empty text, an
// empty list or false.
std::optional<AppSection> sectionOf(int section) { return qmlCase<AppSection>(section); }

// A missing or unconvertible field doesn't fail: QVariant yields an empty string or false, so such
// a profile still takes its place in the list as an inactive mode.
std::vector<Content::WorkMode> workModes(const QVariantList& profiles) {
    std::vector<Content::WorkMode> modes;
    for (const QVariant& profile : profiles) {
        const QVariantMap fields = profile.toMap();
        modes.push_back({fields.value(QStringLiteral("id")).toString().toStdString(),
                         fields.value(QStringLiteral("name")).toString().toStdString(),
                         fields.value(QStringLiteral("isActive")).toBool()});
    }
    return modes;
}

// These words are what the view receives as the tone, so renaming one here also needs a change
// wherever QML compares or looks it up.
QString toneName(Content::SyncTone tone) {
    switch (tone) {
    case Content::SyncTone::healthy:
        return QStringLiteral("healthy");
    case Content::SyncTone::warning:
        return QStringLiteral("warning");
    case Content::SyncTone::critical:
        return QStringLiteral("critical");
    case Content::SyncTone::busy:
        return QStringLiteral("busy");
    }
    return {};
}

} // namespace

QString WorkbenchToolbarViewModel::title(int section) {
    const auto shown = sectionOf(section);
    return shown ? QString::fromStdString(SectionTitles::title(*shown)) : QString();
}

QString WorkbenchToolbarViewModel::subtitle(int section) {
    const auto shown = sectionOf(section);
    return shown ? QString::fromStdString(Content::pageSubtitle(*shown)) : QString();
}

QVariantList WorkbenchToolbarViewModel::pageActions(int section, double pageWidth) {
    QVariantList actions;
    const auto shown = sectionOf(section);
    if (!shown) return actions;
    // A page not laid out yet reports 0, which would otherwise count as too narrow. Any width that
    // isn't positive becomes infinity, while 900 stays 900.
    const double width = pageWidth > 0 ? pageWidth : std::numeric_limits<double>::infinity();
    const bool inspectorToggles = PageLayoutContent::inspectorToggles(*shown, width);
    for (const Content::PageActionLook& look : Content::pageActions(*shown, inspectorToggles)) {
        // The action travels as the enumerator's number and comes back to perform() unchanged, so
        // both sides must agree on PageAction. QString::fromUtf8 copies the viewed text into the
        // map.
        actions.append(QVariantMap{
            {QStringLiteral("name"), QString::fromUtf8(look.name)},
            {QStringLiteral("action"), static_cast<int>(look.action)},
            {QStringLiteral("title"), QString::fromUtf8(look.title)},
            {QStringLiteral("symbol"), QString::fromUtf8(look.symbol)},
            {QStringLiteral("labelled"), look.labelled},
        });
    }
    return actions;
}

void WorkbenchToolbarViewModel::perform(StoreBridge* store, int action) {
    if (!store) return;
    AppStore& target = store->appStore();
    // The cast accepts any int; a number that matches no enumerator falls through the switch and
    // nothing happens.
    switch (static_cast<Content::PageAction>(action)) {
    case Content::PageAction::addServer:
        target.setShowAddServer(true);
        return;
    case Content::PageAction::toggleInspector:
        target.toggleInspector();
        return;
    case Content::PageAction::addKey:
        target.beginAddingSecret(std::nullopt);
        return;
    case Content::PageAction::addPrompt:
        target.beginNewPrompt();
        return;
    }
}

bool WorkbenchToolbarViewModel::showsWorkModePills(int section) {
    const auto shown = sectionOf(section);
    return shown && Content::showsWorkModePills(*shown);
}

QString WorkbenchToolbarViewModel::reviewTitle(int issueCount) {
    // The clamp has to come before the cast: -1 converted to an unsigned size would become a huge
    // count and show the pill. Clamped to 0, it gives no title, hence an empty string.
    const auto title = Content::reviewPillTitle(static_cast<std::size_t>(std::max(issueCount, 0)));
    return title ? QString::fromStdString(*title) : QString();
}

QVariantMap WorkbenchToolbarViewModel::syncState(const QString& deploymentStatus, bool busy) {
    const auto status = fromRawValue<DeploymentStatus>(deploymentStatus.toStdString());
    // A status text that isn't recognised is treated as deployed, so it shows that status's text
    // with the healthy tone. While busy the status has no effect on the result.
    const Content::SyncState state = Content::syncState(status.value_or(DeploymentStatus::deployed), busy);
    return {
        {QStringLiteral("text"), QString::fromStdString(state.text)},
        {QStringLiteral("tone"), toneName(state.tone)},
        {QStringLiteral("enabled"), state.enabled},
    };
}

QString WorkbenchToolbarViewModel::activeWorkModeName(const QVariantList& profiles) {
    return QString::fromStdString(Content::activeWorkModeName(workModes(profiles)));
}

QVariantList WorkbenchToolbarViewModel::workModeItems(const QVariantList& profiles, bool workspaceBusy) {
    QVariantList items;
    // The order of the profiles is kept from the input list through to the menu items.
    for (const Content::WorkModeItem& item : Content::workModeItems(workModes(profiles), workspaceBusy)) {
        items.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(item.id)},
            {QStringLiteral("name"), QString::fromStdString(item.name)},
            {QStringLiteral("checked"), item.checked},
            {QStringLiteral("enabled"), item.enabled},
        });
    }
    return items;
}

} // namespace velmo
