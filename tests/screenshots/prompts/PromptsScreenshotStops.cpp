// The prompts family's stops, from the demo home's library and instruction
// files: the prompts list with and without the inspector, the editor on a
// stored prompt, the render sheet, the instructions page and its review.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace velmo {
namespace {

// The demo home's prompt with variables and variants, else the first.
std::optional<ManagedPrompt> richestPrompt(const AppStore& store) {
    const auto& prompts = store.prompts();
    for (const ManagedPrompt& prompt : prompts)
        if (!prompt.variants.empty() && !ManagedPrompt::extractVariableNames(prompt.body).empty()) return prompt;
    return prompts.empty() ? std::nullopt : std::optional<ManagedPrompt>(prompts.front());
}

// The item of that name in the window's visual tree: the sheets lie on the
// overlay, outside the pages' object tree.
QQuickItem* itemNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}

// Scrolls the named scroll view of the window (its sheets included) to its
// end, as a user would to see the rest of a sheet.
bool scrollToEnd(QQuickWindow* window, const char* name) {
    auto* view = itemNamed(window->contentItem(), QString::fromLatin1(name));
    auto* flickable = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!flickable) return false;
    const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
    flickable->setProperty("contentY", std::max<qreal>(0, end));
    ScreenshotTour::runFor(200);
    return true;
}

bool capturePrompts(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    const auto prompt = richestPrompt(store);
    if (!prompt) return false;
    store.setSelection(AppSection::prompts);
    store.setSelectedPromptID(prompt->id);
    store.setShowInspector(false);
    bool written = tour.capture(window, QStringLiteral("prompts-list-dark"));
    store.setShowInspector(true);
    written &= tour.captureInBothAppearances(window, QStringLiteral("prompts-list-inspector"));

    store.beginEditingPrompt(*prompt);
    written &= tour.captureInBothAppearances(window, QStringLiteral("sheet-prompt-editor-edit"));
    written &= scrollToEnd(window, "editorSections");
    written &= tour.captureInBothAppearances(window, QStringLiteral("sheet-prompt-editor-edit-lower"));
    store.setEditingPrompt(std::nullopt);
    store.setShowPromptEditor(false);

    store.beginUsingPrompt(*prompt);
    written &= tour.captureInBothAppearances(window, QStringLiteral("sheet-prompt-render"));
    store.setShowPromptRenderer(false);
    store.setRenderingPrompt(std::nullopt);
    return written;
}

// A row's copy button just after a copy ("Copied"), then the empty library.
bool captureCopiedAndEmpty(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    const auto prompts = store.prompts();
    if (prompts.empty()) return false;
    store.setSelection(AppSection::prompts);
    const QByteArray rowName = "promptRow-" + QByteArray::fromStdString(prompts.front().name);
    QQuickItem* row = ScreenshotTour::shownItem(window, rowName.constData());
    if (!row) return false;
    row->setProperty("copied", true);
    bool written = tour.captureInBothAppearances(window, QStringLiteral("prompts-row-copied"));
    row->setProperty("copied", false);
    store.setPrompts({});
    written &= tour.captureInBothAppearances(window, QStringLiteral("prompts-empty"));
    store.setPrompts(prompts);
    return written;
}

bool captureInstructions(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::instructions);
    tour.waitUntilStoreIdle();
    bool written = tour.captureInBothAppearances(window, QStringLiteral("instructions-page"));
    // A file that differs from the document shows both sides of the review.
    const auto& targets = store.instructionTargets();
    if (targets.empty()) return false;
    const auto differing = std::find_if(targets.begin(), targets.end(), [](const InstructionTarget& target) {
        return target.status == InstructionTarget::Status::differs;
    });
    store.setInstructionApplyTarget(differing == targets.end() ? targets.front() : *differing);
    written &= tour.captureInBothAppearances(window, QStringLiteral("sheet-instructions-review"));
    store.setInstructionApplyTarget(std::nullopt);
    store.setSelection(AppSection::overview);
    return written;
}

bool runPromptsStops(ScreenshotTour& tour) {
    bool written = capturePrompts(tour);
    written &= captureCopiedAndEmpty(tour);
    written &= captureInstructions(tour);
    return written;
}

} // namespace

const ScreenshotStops promptsStops("prompts", 40, runPromptsStops);

} // namespace velmo
