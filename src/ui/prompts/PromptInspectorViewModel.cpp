/*
 * Gives the inspector the details of one prompt as maps and lists that QML can read. details finds
 * the prompt in the store by its id and passes it to PromptInspectorContent for the wording, and
 * the helpers before it convert the results. No state is kept between calls, so a later change to
 * the prompt shows when details is called again.
 */
#include "ui/prompts/PromptInspectorViewModel.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/prompts/PromptInspectorContent.h"

namespace velmo {
namespace {

namespace Content = PromptInspectorContent;

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Keeps the order of the rows. The keys are the names the interface reads, so renaming one here
// means changing its readers too.
QVariantList rows(const std::vector<Content::LabelledRow>& labelled) {
    QVariantList list;
    for (const Content::LabelledRow& row : labelled)
        list.append(QVariantMap{{QStringLiteral("label"), qt(row.label)}, {QStringLiteral("value"), qt(row.value)}});
    return list;
}

QVariantList versions(const ManagedPrompt& prompt) {
    QVariantList list;
    for (const PromptVersion& version : Content::shownVersions(prompt))
        list.append(QVariantMap{{QStringLiteral("id"), qt(version.id.text())},
                                {QStringLiteral("label"), qt(version.label)},
                                {QStringLiteral("date"), qt(Content::dateLabel(version.createdAt))},
                                {QStringLiteral("note"), qt(version.note)}});
    return list;
}

} // namespace

QStringList PromptInspectorViewModel::groupTitles() { return BridgeLookup::qtTexts(Content::groupTitles()); }

QStringList PromptInspectorViewModel::initiallyExpandedGroups() {
    return BridgeLookup::qtTexts(Content::initiallyExpandedGroups());
}

QVariantMap PromptInspectorViewModel::details(StoreBridge* store, const QVariant& prompt) {
    if (!store || !prompt.isValid() || prompt.isNull()) return {};
    // Of the map, nothing but the id is read. The texts come from the store's own record, so a map
    // taken before an edit still gives current details. An id the store does not have gives an
    // empty map.
    const QString id = prompt.toMap().value(QStringLiteral("id")).toString();
    const ManagedPrompt* shown = BridgeLookup::byID(store->appStore().prompts(), id);
    if (!shown) return {};
    return {
        {QStringLiteral("summary"), qt(Content::summaryText(*shown))},
        {QStringLiteral("hint"), qt(Content::copyHint(*shown))},
        {QStringLiteral("offersFill"), Content::offersFill(*shown)},
        {QStringLiteral("variables"), rows(Content::variableRows(*shown))},
        {QStringLiteral("availability"), rows(Content::availabilityRows(*shown))},
        {QStringLiteral("usage"), rows(Content::usageRows(*shown))},
        {QStringLiteral("versions"), versions(*shown)},
    };
}

} // namespace velmo
