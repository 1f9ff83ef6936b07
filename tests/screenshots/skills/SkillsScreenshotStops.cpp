// The skills page's stops on the demo home: the installed library with
// its inspector and the removal question, the link bar with a valid and an
// invalid link, the browse mode over the cached catalog with its
// inspector, and a search.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QQuickItem>
#include <QStringList>
#include <algorithm>
#include <QQuickWindow>

namespace velmo {
namespace {

// Sets a property of the page's own state or of one of its fields, then
// lets the page settle (the search waits 140 ms before it lands).
bool setOnPage(ScreenshotTour& tour, const char* objectName, const char* property, const QVariant& value) {
    QQuickItem* page = ScreenshotTour::namedItem(tour.window(), "page-Skills");
    if (!page) return false;
    QObject* target = QLatin1String(objectName) == QLatin1String("skillsModel")
                          ? page->findChild<QObject*>(QStringLiteral("skillsModel"))
                          : ScreenshotTour::namedItem(page, objectName);
    if (!target || !target->setProperty(property, value)) return false;
    ScreenshotTour::runFor(300);
    return tour.waitUntilStoreIdle();
}

// The inspector with every section open, scrolled to its lower sections.
bool captureInspectorSections(ScreenshotTour& tour, const char* inspectorName, const QStringList& sections,
                              const QString& name) {
    QQuickItem* inspector = ScreenshotTour::namedItem(tour.window(), inspectorName);
    QQuickItem* scroller = inspector ? ScreenshotTour::namedItem(inspector, "inspectorScroller") : nullptr;
    QObject* flickable = scroller ? scroller->property("contentItem").value<QObject*>() : nullptr;
    if (!flickable || !inspector->setProperty("expandedSections", sections)) return false;
    ScreenshotTour::runFor(300);
    const qreal bottom = flickable->property("contentHeight").toReal() - scroller->height();
    flickable->setProperty("contentY", std::max<qreal>(0, bottom));
    ScreenshotTour::runFor(200);
    const bool written = tour.captureInBothAppearances(tour.window(), name);
    flickable->setProperty("contentY", 0);
    return written;
}

// The question a row's remove button asks, answered with Cancel.
bool captureRemovalAlert(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    QQuickItem* removeButton = ScreenshotTour::shownItem(window, "removeSkill");
    if (!removeButton || !QMetaObject::invokeMethod(removeButton, "clicked")) return false;
    QQuickItem* cancel = ScreenshotTour::shownItem(window, "cancelSkillRemoval");
    if (!cancel) return false;
    const bool written = tour.captureInBothAppearances(window, QStringLiteral("alert-remove-skill"));
    QMetaObject::invokeMethod(cancel, "clicked");
    ScreenshotTour::runFor(300);
    return written;
}

bool runSkillsStops(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::skills);
    bool written = tour.waitUntilStoreIdle();
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-installed"));
    written &= captureInspectorSections(tour, "installedInspector",
                                        {"Deployed to", "Instructions", "Files", "Metadata", "Location"},
                                        QStringLiteral("skills-installed-inspector-sections"));
    written &= captureRemovalAlert(tour);

    written &= setOnPage(tour, "skillURLField", "text", QStringLiteral("https://github.com/acme/agent-skills/tree/main/pdf"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-link-valid"));
    written &= setOnPage(tour, "skillURLField", "text", QStringLiteral("http://gitlab.com/acme/agent-skills"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-link-invalid"));
    // The link's install running, then done.
    store.setSkillURLInstallStatus(SkillURLInstallStatus::installing());
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-link-installing"));
    store.setSkillURLInstallStatus(SkillURLInstallStatus::success("Installed pdf from acme/agent-skills."));
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-link-installed"));
    store.setSkillURLInstallStatus(SkillURLInstallStatus::idle());
    written &= setOnPage(tour, "skillURLField", "text", QString());

    // An empty library, and a search that finds nothing in it.
    const auto skills = store.skills();
    store.setSkills({});
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-installed-empty"));
    store.setSkills(skills);
    written &= setOnPage(tour, "skillsModel", "searchText", QStringLiteral("no skill is called this"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-installed-no-match"));
    written &= setOnPage(tour, "skillsModel", "searchText", QString());

    written &= setOnPage(tour, "skillsModel", "mode", 1);
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-browse"));
    // A failed load's message, longer than the mode row has room for.
    const auto catalogError = store.marketplaceSkillError();
    store.setMarketplaceSkillError("Live MCP Market search unavailable; showing cached fallback. The catalog "
                                   "could not be reached through the network proxy of this computer.");
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-browse-error"));
    store.setMarketplaceSkillError(catalogError);
    written &= captureInspectorSections(tour, "marketplaceInspector", {"Compatibility", "Tags", "Source", "Preview"},
                                        QStringLiteral("skills-browse-inspector-sections"));
    written &= setOnPage(tour, "skillsModel", "searchText", QStringLiteral("review"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-browse-search"));
    // The catalog's search scores each word, so every word must miss.
    written &= setOnPage(tour, "skillsModel", "searchText", QStringLiteral("terraform"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("skills-browse-no-match"));
    written &= setOnPage(tour, "skillsModel", "searchText", QString());
    written &= setOnPage(tour, "skillsModel", "mode", 0);

    store.setSelection(AppSection::overview);
    return written;
}

} // namespace

const ScreenshotStops skillsStops("skills", 40, runSkillsStops);

} // namespace velmo
