/*
 * Keeps a Qt copy of the store's selected skill and its detail for the inspector pane. Signals
 * from the store lead to update(), which compares the selection with the last one seen, asks for a
 * detail if it changed, chooses the state and refreshes the fields. The request goes through a
 * zero-length timer, so the store is not asked to load from inside its own change signal. One
 * changed() signal covers the skill, state and detail properties.
 */
#include "ui/skills/InstalledSkillInspectorViewModel.h"

#include "platform/DateText.h"
#include "store/AppStore.h"
#include "ui/bridge/BridgeRecords.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/skills/SkillInspectorContent.h"
#include "ui/skills/SkillPresentation.h"

namespace velmo {
namespace {

namespace Content = SkillInspectorContent;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QVariantMap rowMap(const Content::InspectorRow& row) {
    return {{QStringLiteral("label"), qs(row.label)},
            {QStringLiteral("value"), qs(row.value)},
            {QStringLiteral("monospaced"), row.monospaced}};
}

QString installationDate(Dates::TimePoint installedAt) {
    if (Content::isUnknownInstallationDate(installedAt)) return QStringLiteral("Unknown");
    return qs(DateText::dateAndTime(installedAt));
}

} // namespace

InstalledSkillInspectorViewModel::InstalledSkillInspectorViewModel(QObject* parent) : QObject(parent) {
    // Single shot with interval 0 fires once when control returns to the event loop; several
    // starts before that merge into one request.
    detailRequest_.setSingleShot(true);
    detailRequest_.setInterval(0);
    connect(&detailRequest_, &QTimer::timeout, this, [this] {
        // The store may have been cleared or destroyed between the start and the timeout, so the
        // guarded pointer is tested again.
        if (store_) store_->loadSelectedSkillDetail();
    });
}

void InstalledSkillInspectorViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    // Without this the former store would go on triggering update() after the switch.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) {
        for (auto signal : {&StoreBridge::selectedSkillChanged, &StoreBridge::selectedSkillDetailChanged,
                            &StoreBridge::isLoadingSkillDetailChanged})
            connect(store_, signal, this, &InstalledSkillInspectorViewModel::update);
    }
    emit storeChanged();
    // Coming on screen asks for the detail, whatever skill shows.
    shownID_ = QStringLiteral("-");
    // Must follow the reset of shownID_: the placeholder differs from the id, so update() starts a
    // request even if the same skill is selected as before.
    update();
}

void InstalledSkillInspectorViewModel::update() {
    const AppStore* store = store_ ? &store_->appStore() : nullptr;
    const auto selected = store ? store->selectedSkill() : std::nullopt;
    const QString id = selected ? qs(selected->id().text()) : QString();
    // Other signals, such as the loading flag changing, also arrive here; without this test each
    // of them would start another request.
    if (id != shownID_) {
        shownID_ = id;
        detailRequest_.start(); // a newer id replaces a request not yet made
    }
    skill_ = selected ? QVariant(BridgeRecords::toMap(*selected)) : QVariant();
    installedDate_ = selected ? installationDate(selected->installedAt) : QString();
    const auto& held = store ? store->selectedSkillDetail() : std::nullopt;
    // The match is by name, so a detail left from the previous selection is rejected until the
    // right one arrives.
    const bool shown = selected && held && held->name == selected->name;
    // A null store gives no selection and ends in the first branch, so the last one can use the
    // store pointer.
    if (!selected)
        state_ = State::NoSkill;
    else if (shown)
        state_ = State::Detail;
    else
        state_ = store->isLoadingSkillDetail() ? State::Loading : State::Unreadable;
    // In the other states the detail fields keep their earlier values; state tells whether they
    // belong to the selected skill.
    if (shown) showDetailFields();
    emit changed();
}

// Requires a store that holds a detail, which update() has checked; both are dereferenced here
// without a test. The lists are cleared first because the same detail can be shown repeatedly.
void InstalledSkillInspectorViewModel::showDetailFields() {
    const SkillDetail& detail = *store_->appStore().selectedSkillDetail();
    deploymentRows_.clear();
    for (const SkillClientDeployment& deployment : detail.deployment) {
        const Content::StateWord state = Content::deploymentState(deployment);
        deploymentRows_.append(QVariantMap{{QStringLiteral("clientName"), qs(deployment.clientName)},
                                           {QStringLiteral("word"), QString::fromUtf8(state.word)},
                                           {QStringLiteral("tone"), SkillPresentation::toneName(state.tone)}});
    }
    const SkillDetail::InstructionsPreview preview = detail.instructionsPreview();
    instructions_ = qs(preview.text);
    instructionsTruncated_ = preview.isTruncated;
    fileRows_.clear();
    for (const Content::InspectorRow& row : Content::fileRows(detail.fileNames, detail.totalFileCount))
        fileRows_.append(rowMap(row));
    metadataRows_.clear();
    for (const SkillMetadataField& field : detail.metadata) metadataRows_.append(rowMap({field.name, field.value}));
    directoryPath_ = qs(detail.directoryPath);
}

void InstalledSkillInspectorViewModel::reveal() {
    if (store_) store_->revealSelectedSkillFolder();
}

} // namespace velmo
