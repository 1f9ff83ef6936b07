/*
 * Gives QML maps of display texts for a client's instruction file, both for its row and for its
 * review sheet. The functions are static and keep no state: the file under review lives in the
 * store, where openReview puts it and review reads it back. The wording is chosen in
 * InstructionsContent, and the code here converts it to Qt types.
 */
#include "ui/prompts/InstructionTargetViewModel.h"

#include "ui/bridge/StoreBridge.h"
#include "ui/prompts/InstructionsContent.h"

namespace velmo {
namespace {

namespace Content = InstructionsContent;

// The words returned are those listed in the header for QML, so a new tone needs a case here and a
// mention there.
QString toneName(Content::Tone tone) {
    switch (tone) {
    case Content::Tone::healthy:
        return QStringLiteral("healthy");
    case Content::Tone::warning:
        return QStringLiteral("warning");
    case Content::Tone::secondary:
        return QStringLiteral("secondary");
    case Content::Tone::offline:
        return QStringLiteral("offline");
    }
    return {};
}

QString actionsName(Content::RowActions actions) {
    switch (actions) {
    case Content::RowActions::menu:
        return QStringLiteral("menu");
    case Content::RowActions::primaryAndMenu:
        return QStringLiteral("primaryAndMenu");
    case Content::RowActions::none:
        return QStringLiteral("none");
    }
    return {};
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

} // namespace

QVariantMap InstructionTargetViewModel::targetPresentation(const QString& status) {
    const auto parsed = InstructionTarget::statusFromRawValue(status.toStdString());
    // An unknown status text gives an empty map, so its keys read as undefined in QML.
    if (!parsed) return {};
    const Content::TargetPresentation shown = Content::present(*parsed);
    return {{QStringLiteral("statusWord"), qt(shown.statusWord)},
            {QStringLiteral("tone"), toneName(shown.tone)},
            {QStringLiteral("tileActive"), shown.tileActive},
            {QStringLiteral("actions"), actionsName(shown.actions)},
            {QStringLiteral("primaryTitle"), qt(shown.primaryTitle)}};
}

void InstructionTargetViewModel::openReview(StoreBridge* store, const QString& clientName) {
    if (!store) return;
    AppStore& target = store->appStore();
    // A name that fits no target leaves the store's current review target as it was.
    for (const InstructionTarget& candidate : target.instructionTargets())
        if (candidate.clientName == clientName.toStdString()) target.setInstructionApplyTarget(candidate);
}

QVariantMap InstructionTargetViewModel::review(StoreBridge* store) {
    if (!store) return {};
    const AppStore& source = store->appStore();
    const auto& target = source.instructionApplyTarget();
    // No file is under review until openReview or other code sets one in the store. The empty map
    // lets the caller tell that apart from a review with empty texts.
    if (!target) return {};
    const Content::ApplyReview shown = Content::review(*target, source.canonicalInstructions());
    // The last two entries come from the target itself, the others from the texts built for the
    // sheet.
    return {{QStringLiteral("title"), qt(shown.title)},
            {QStringLiteral("changeLabel"), qt(shown.changeLabel)},
            {QStringLiteral("currentText"), qt(shown.currentText)},
            {QStringLiteral("proposedText"), qt(shown.proposedText)},
            {QStringLiteral("footnote"), qt(shown.footnote)},
            {QStringLiteral("writeTitle"), qt(shown.writeTitle)},
            {QStringLiteral("clientName"), qt(target->clientName)},
            {QStringLiteral("displayPath"), qt(target->displayPath)}};
}

} // namespace velmo
