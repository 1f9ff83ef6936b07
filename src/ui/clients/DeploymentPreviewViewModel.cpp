/*
 * Turns the store's Codex or JSON-client preview into the one map a sheet draws, and passes the
 * sheet's actions back through the bridge. A new store, a new kind or a change of a watched field
 * runs update(), which flattens the preview into PreviewFacts, lets DeploymentPreviewContent
 * derive the texts and rules, and publishes the map only if it differs. update() ends in
 * computeDiff(), which works only while the technical details are open and the preview's id is
 * new. An empty map stands for "no preview"; hasPreview() and clientName() read that map, so the
 * actions follow what was last published.
 */
#include "ui/clients/DeploymentPreviewViewModel.h"

#include "ui/bridge/StoreBridge.h"
#include "ui/bridge/ViewLog.h"
#include "ui/clients/DeploymentPreviewContent.h"
#include "ui/clients/ManagedSectionText.h"

#include "workspace/ClientCatalogue.h"
#include "workspace/CodexDroppedTables.h"

namespace velmo {
namespace {

// Compared with the store's securityFixClientName in both update() and dismiss(), so the spelling
// must match the one the store uses for Codex.
constexpr std::string_view codexClientName = "OpenAI Codex";

// The length is passed explicitly because a string_view need not end in a null character.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QStringList qtList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list.append(qt(text));
    return list;
}

// Tones cross over as names, so the sheet needs no knowledge of the C++ enum.
QVariantList rowsOf(const std::vector<PreviewSummaryRow>& rows) {
    QVariantList list;
    for (const PreviewSummaryRow& row : rows)
        list.append(QVariantMap{{QStringLiteral("symbol"), qt(row.symbol)},
                                {QStringLiteral("tone"), qt(toneName(row.tone))},
                                {QStringLiteral("title"), qt(row.title)},
                                {QStringLiteral("detail"), qt(row.detail)}});
    return list;
}

QVariantList metricsOf(const std::vector<PreviewMetric>& metrics) {
    QVariantList list;
    for (const PreviewMetric& metric : metrics)
        list.append(QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(metric.value)},
                                {QStringLiteral("label"), qt(metric.label)},
                                {QStringLiteral("tone"), qt(toneName(metric.tone))}});
    return list;
}

// Reads both preview types by member name alone, so a field renamed in one of them stops this
// compiling. An empty original text counts as a new file: "" against "" gives newFile true but
// changed false.
template <class Preview>
void fillShared(PreviewFacts& facts, const Preview& preview) {
    facts.changed = preview.originalText != preview.proposedText;
    facts.newFile = preview.originalText.empty();
    facts.keychainSecretNames = preview.keychainSecretNames;
    facts.externalEnvironmentSecretNames = preview.externalEnvironmentSecretNames;
    facts.missingKeychainSecretNames = preview.missingKeychainSecretNames;
    facts.disallowedKeychainSecretNames = preview.disallowedKeychainSecretNames;
}

// Codex has no overwritten or skipped names here, so those facts keep their defaults. The removed
// names are worked out by codexDroppedServerNames() instead of being read from a field.
PreviewFacts factsOf(const CodexDeploymentPreview& preview) {
    PreviewFacts facts;
    facts.codex = true;
    facts.clientName = std::string(codexClientName);
    facts.serverCount = preview.serverCount;
    facts.removedServerNames = codexDroppedServerNames(preview);
    fillShared(facts, preview);
    return facts;
}

// Leaves facts.codex and serverCount at their defaults and fills deployedServerCount instead, so
// code reading the facts has to pick the count that goes with the codex flag.
PreviewFacts factsOf(const ClientDeploymentPreview& preview) {
    PreviewFacts facts;
    facts.clientName = preview.clientName;
    facts.deployedServerCount = preview.deployedServerCount;
    facts.overwrittenServerNames = preview.overwrittenServerNames;
    facts.skippedServerNames = preview.skippedServerNames;
    facts.removedServerNames = preview.removedServerNames;
    facts.configurationSectionName = preview.configurationSectionName;
    fillShared(facts, preview);
    return facts;
}

// The keys are the contract with the sheet: renaming one here breaks its bindings without a
// compile error. Each key is present for any preview, and a missing error becomes an empty string.
QVariantMap contentOf(const DeploymentPreviewContent& content, const std::string& targetPath,
                      const std::optional<std::string>& error) {
    const PreviewFacts& facts = content.facts();
    return {
        {QStringLiteral("codex"), facts.codex},
        {QStringLiteral("clientName"), qt(facts.clientName)},
        {QStringLiteral("title"), qt(content.title())},
        {QStringLiteral("subtitle"), qt(content.subtitle())},
        {QStringLiteral("tileSymbol"), qt(content.tileSymbol())},
        {QStringLiteral("tileTone"), qt(toneName(content.tileTone()))},
        {QStringLiteral("isSecurityFix"), facts.isSecurityFix},
        {QStringLiteral("changed"), facts.changed},
        {QStringLiteral("canApply"), content.canApply()},
        {QStringLiteral("impact"), metricsOf(content.impact())},
        {QStringLiteral("securityExplanation"), qt(content.securityExplanation())},
        {QStringLiteral("changeRows"), rowsOf(content.changeRows())},
        {QStringLiteral("attentionRows"), rowsOf(content.attentionRows())},
        {QStringLiteral("remoteKeyNames"), qtList(facts.externalEnvironmentSecretNames)},
        {QStringLiteral("missingNames"), qtList(facts.missingKeychainSecretNames)},
        {QStringLiteral("disallowedNames"), qtList(facts.disallowedKeychainSecretNames)},
        {QStringLiteral("keyAccessText"), qt(content.keyAccessText())},
        {QStringLiteral("allowTitle"), qt(content.allowTitle())},
        {QStringLiteral("allowTooltip"), qt(content.allowTooltip())},
        {QStringLiteral("safetyRows"), rowsOf(content.safetyRows())},
        {QStringLiteral("showsCancel"), content.showsCancel()},
        {QStringLiteral("closing"), content.closingControl() == DeploymentPreviewContent::ClosingControl::apply
                                        ? QStringLiteral("apply")
                                        : QStringLiteral("close")},
        {QStringLiteral("applyTitle"), qt(content.applyTitle())},
        {QStringLiteral("showsKeyAccessHint"), content.showsKeyAccessHint()},
        {QStringLiteral("busy"), facts.busy},
        {QStringLiteral("error"), error ? qt(*error) : QString()},
        {QStringLiteral("technicalSubtitle"), qt(content.technicalSubtitle())},
        {QStringLiteral("targetPath"), qt(targetPath)},
    };
}

// Returns a pointer into the store's own optional, so use it at once and don't keep it past a
// change of that preview. "codex" and unknown kinds give null, which is why callers test for Codex
// first.
const ClientDeploymentPreview* jsonPreview(const AppStore& store, const QString& kind) {
    const std::optional<ClientDeploymentPreview>* preview = kind == QLatin1String("claude") ? &store.claudePreview()
                                                            : kind == QLatin1String("claudeCode")
                                                                ? &store.claudeCodePreview()
                                                            : kind == QLatin1String("generic") ? &store.genericClientPreview()
                                                                                               : nullptr;
    // Two separate checks: the pointer is null for an unknown kind, and the optional it points to
    // is empty when that kind has no preview.
    return preview && *preview ? &**preview : nullptr;
}

} // namespace

// The fields content() and the diff are made of: the previews, whether
// this one is a security fix, and the workspace's progress and error.
DeploymentPreviewViewModel::DeploymentPreviewViewModel(QObject* parent)
    : QObject(parent),
      subscription_({AppStore::Field::codexPreview, AppStore::Field::claudePreview, AppStore::Field::claudeCodePreview,
                     AppStore::Field::genericClientPreview, AppStore::Field::securityFixClientName,
                     AppStore::Field::isWorkspaceBusy, AppStore::Field::workspaceError},
                    [this](AppStore::Field) { update(); }) {}

DeploymentPreviewViewModel::~DeploymentPreviewViewModel() = default;

void DeploymentPreviewViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    // Handlers of this signal run before update(), so the content they read can still be the
    // previous store's.
    emit storeChanged();
    update();
}

void DeploymentPreviewViewModel::setKind(const QString& kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    emit kindChanged();
    update();
}

// Opening the details starts the diff. Folding them leaves the lines and their id in place, so
// opening them again on the same preview costs nothing.
void DeploymentPreviewViewModel::setShowsTechnicalDetails(bool shows) {
    if (showsTechnicalDetails_ == shows) return;
    showsTechnicalDetails_ = shows;
    emit showsTechnicalDetailsChanged();
    computeDiff();
}

// Rebuilds the whole map on each call instead of patching the field that changed; the comparison
// further down keeps needless signals away from the sheet.
void DeploymentPreviewViewModel::update() {
    // Stays empty without a store or without a preview of this kind, which is how a vanished
    // preview turns hasPreview() false.
    QVariantMap content;
    if (store_) {
        const AppStore& store = store_->appStore();
        // Adds the facts that come from the store and not from the preview, so that both kinds of
        // preview share one path. The facts are taken by value because they are completed here and
        // then moved into the content.
        const auto build = [&](PreviewFacts facts, const std::filesystem::path& target) {
            // An unset fix name equals no client name, so an ordinary deployment gives false.
            facts.isSecurityFix = store.securityFixClientName() == facts.clientName;
            // The audit findings matter only to a security fix; without a report the list of
            // credential names keeps its default.
            if (facts.isSecurityFix && store.auditReport())
                facts.plaintextCredentialNames = plaintextCredentialNames(store.auditReport()->findings, facts.clientName);
            facts.busy = store.isWorkspaceBusy();
            // Shown as the inspectors show client files: under the home as ~/...
            content = contentOf(DeploymentPreviewContent(std::move(facts)),
                                ClientCatalogue::displayPath(target, store.environment().home), store.workspaceError());
        };
        // A Codex kind without a preview falls through to jsonPreview(), which returns null for
        // it, so the map stays empty.
        if (kind_ == QLatin1String("codex") && store.codexPreview())
            build(factsOf(*store.codexPreview()), store.codexPreview()->targetURL);
        else if (const ClientDeploymentPreview* preview = jsonPreview(store, kind_))
            build(factsOf(*preview), preview->targetURL);
    }
    // Compared by value: a store change that yields the same map neither logs nor signals.
    if (content != content_) {
        // A map that became empty has no client to log. Any other difference logs again, even if
        // only the busy flag changed.
        if (!content.isEmpty())
            ViewLog::clientPreview(content.value(QStringLiteral("clientName")).toString(),
                                content.value(QStringLiteral("changed")).toBool());
        content_ = std::move(content);
        emit contentChanged();
    }
    // Runs even if the map is unchanged, because a new preview can have the same counts and names
    // but another id and other file texts.
    computeDiff();
}

// Without a preview neither branch runs, so the last diff and its id stay until another preview or
// beginPresentation() replaces them.
void DeploymentPreviewViewModel::computeDiff() {
    if (!store_ || !showsTechnicalDetails_) return;
    const AppStore& store = store_->appStore();
    if (kind_ == QLatin1String("codex") && store.codexPreview()) {
        const CodexDeploymentPreview& preview = *store.codexPreview();
        if (diffedPreviewID_ == qt(preview.id.text())) return;
        // The id is stored before the work starts, so an update() arriving while the lines are
        // being computed does not start it again.
        diffedPreviewID_ = qt(preview.id.text());
        // Another preview's lines never show while this one's are computed.
        diff_.clear();
        // The Codex preview already carries its managed part as separate texts, so no cutting
        // function is needed as it is for the JSON clients below.
        diff_.compute(preview.originalManagedText, preview.proposedManagedText);
    } else if (const ClientDeploymentPreview* preview = jsonPreview(store, kind_)) {
        if (diffedPreviewID_ == qt(preview->id.text())) return;
        diffedPreviewID_ = qt(preview->id.text());
        diff_.clear();
        // Whole file texts go in, and the function reduces each to the managed section. The
        // section name is copied into the lambda because the work leaves the main thread, and the
        // store may replace the preview before the cut runs.
        diff_.compute(preview->originalText, preview->proposedText,
                      [section = preview->configurationSectionName](const std::string& text) {
                          return ManagedSectionText::cut(text, section);
                      });
    }
}

// Gives an empty string when there is no preview, so callers that need a real name check
// hasPreview() first.
QString DeploymentPreviewViewModel::clientName() const { return content_.value(QStringLiteral("clientName")).toString(); }

void DeploymentPreviewViewModel::beginPresentation() {
    setShowsTechnicalDetails(false);
    // Clearing the id matters as much as clearing the lines: with the old id kept, opening the
    // details on the same preview would return early and show an empty diff.
    diffedPreviewID_.clear();
    diff_.clear();
}

// Codex has its own call; the other kinds are told apart by the client name in the published map.
void DeploymentPreviewViewModel::apply() {
    if (!store_ || !hasPreview()) return;
    if (kind_ == QLatin1String("codex"))
        store_->applyCodexPreview();
    else
        store_->applyClientPreview(clientName());
}

// The fixed client of each kind, for a sheet asked to close without a
// preview to name one.
void DeploymentPreviewViewModel::dismiss() {
    if (!store_) return;
    AppStore& store = store_->appStore();
    if (kind_ == QLatin1String("codex")) {
        // Only a fix that belongs to Codex is ended here; one under way for another client keeps
        // its name.
        if (store.securityFixClientName() == codexClientName) store.setSecurityFixClientName(std::nullopt);
        store.setShowCodexPreview(false);
    } else if (hasPreview()) {
        // The preview's own name comes first, as a generic client has no fixed name to fall back
        // on.
        store_->dismissClientPreview(clientName());
    } else if (kind_ == QLatin1String("claude")) {
        store_->dismissClientPreview(QStringLiteral("Claude Desktop"));
    } else if (kind_ == QLatin1String("claudeCode")) {
        store_->dismissClientPreview(QStringLiteral("Claude Code"));
    } else {
        // Reached by "generic" without a preview and by any unknown kind; with no client to name,
        // only the flag that shows the sheet is lowered.
        store.setShowGenericClientPreview(false);
    }
}

// Permission is given to one client, so this needs a preview to name it. The three actions below
// pass only the secret's name and work without one.
void DeploymentPreviewViewModel::allow(const QString& secretName) {
    if (store_ && hasPreview()) store_->allowSecret(secretName, clientName());
}

void DeploymentPreviewViewModel::addKey(const QString& secretName) {
    if (store_) store_->beginAddingMissingSecret(secretName);
}

void DeploymentPreviewViewModel::chooseExisting(const QString& secretName) {
    if (store_) store_->beginResolvingMissingSecret(secretName);
}

void DeploymentPreviewViewModel::detach(const QString& secretName) {
    if (store_) store_->detachMissingSecretFromAll(secretName);
}

} // namespace velmo
