// The prompts family's stops, from the demo home's library and instruction
// files: the prompts list with and without the inspector, the editor on a
// stored prompt, the render sheet (with variables, without any, and with
// nothing to copy yet), the instructions page (with unsaved edits, and with
// no document and its starter offer) and its review of a changed file and
// of a file not written yet.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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

// The render sheet of a prompt as the library would hold it.
bool captureRenderOf(ScreenshotTour& tour, ManagedPromptFields fields, const QString& name) {
    AppStore& store = tour.store();
    store.beginUsingPrompt(ManagedPrompt(std::move(fields)));
    const bool written = tour.captureInBothAppearances(tour.window(), name);
    store.setShowPromptRenderer(false);
    store.setRenderingPrompt(std::nullopt);
    ScreenshotTour::runFor(300);
    return written;
}

// A prompt without variables is ready to copy; one whose only text is a
// variable not filled yet has nothing to copy.
bool captureRenderEmptyStates(ScreenshotTour& tour) {
    tour.store().setSelection(AppSection::prompts);
    bool written = captureRenderOf(tour,
                                   {.name = "Weekly status",
                                    .summary = "A short note for the team channel",
                                    .body = "Summarise what changed in this repository this week in five bullet points."},
                                   QStringLiteral("sheet-prompt-render-no-variables"));
    written &= captureRenderOf(tour, {.name = "Explain a topic", .body = "{topic}"},
                               QStringLiteral("sheet-prompt-render-nothing-to-copy"));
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

// The instructions editor holding text the user has not saved, then no
// document at all: with its file moved away the store reads none, and the
// emptied editor offers the starter template. The file comes back after.
bool captureInstructionDrafts(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::instructions);
    QQuickItem* page = ScreenshotTour::shownItem(window, "page-Instructions");
    QObject* editor = page ? page->findChild<QObject*>(QStringLiteral("instructionsEditor")) : nullptr;
    if (!editor) return false;
    const QString saved = editor->property("draft").toString();
    editor->setProperty("draft", saved + QStringLiteral("\n- Keep pull requests small and focused."));
    bool written = tour.captureInBothAppearances(window, QStringLiteral("instructions-page-unsaved"));

    const std::filesystem::path document = std::filesystem::path(std::getenv("HOME")) / ".corvane/instructions/global.md";
    const std::filesystem::path aside = document.string() + ".aside";
    std::filesystem::rename(document, aside);
    editor->setProperty("draft", QString());
    store.refreshInstructions();
    written &= tour.waitUntilStoreIdle() && !store.canonicalInstructions().has_value();
    written &= tour.captureInBothAppearances(window, QStringLiteral("instructions-page-starter"));
    std::filesystem::rename(aside, document);
    store.refreshInstructions();
    written &= tour.waitUntilStoreIdle();
    written &= editor->property("draft").toString() == saved;
    store.setSelection(AppSection::overview);
    return written;
}

// The review of a client whose instruction file is not written yet.
bool captureInstructionsNewFile(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setSelection(AppSection::instructions);
    tour.waitUntilStoreIdle();
    const auto& targets = store.instructionTargets();
    const auto unwritten = std::find_if(targets.begin(), targets.end(), [](const InstructionTarget& target) {
        return target.status == InstructionTarget::Status::missing;
    });
    if (unwritten == targets.end()) return false;
    store.setInstructionApplyTarget(*unwritten);
    const bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("sheet-instructions-review-new-file"));
    store.setInstructionApplyTarget(std::nullopt);
    store.setSelection(AppSection::overview);
    return written;
}

bool runPromptsStops(ScreenshotTour& tour) {
    bool written = capturePrompts(tour);
    written &= captureRenderEmptyStates(tour);
    written &= captureCopiedAndEmpty(tour);
    written &= captureInstructions(tour);
    written &= captureInstructionDrafts(tour);
    written &= captureInstructionsNewFile(tour);
    return written;
}

} // namespace

const ScreenshotStops promptsStops("prompts", 40, runPromptsStops);

} // namespace velmo
