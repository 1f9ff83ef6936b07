/*
 * Keeps the lists, labels and selection of the skills page in step with the store and the search
 * text. Typed text waits in pendingQuery_ until the timer fires and it becomes activeSearchText_,
 * the text that filters and ranks. A settled search then runs one way: matches, then catalog rows,
 * then selection, each step calling the next. Store signals enter this chain at its start or
 * partway, depending on what changed. When a step runs without a store, it leaves its list empty
 * or its selection null.
 */
#include "ui/skills/SkillsViewModel.h"

#include "store/AppStore.h"
#include "ui/bridge/BridgeRecords.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/skills/SkillsContent.h"

namespace velmo {
namespace {

std::string text(const QString& value) { return value.toStdString(); }

QString actionName(SkillsContent::MarketplaceAction action) {
    switch (action) {
    case SkillsContent::MarketplaceAction::update:
        return QStringLiteral("update");
    case SkillsContent::MarketplaceAction::installed:
        return QStringLiteral("installed");
    case SkillsContent::MarketplaceAction::download:
        return QStringLiteral("download");
    }
    return {};
}

} // namespace

SkillsViewModel::SkillsViewModel(QObject* parent) : QObject(parent) {
    searchSettle_.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5%; the precise one keeps the short delay
    // even.
    searchSettle_.setTimerType(Qt::PreciseTimer);
    searchSettle_.setInterval(searchSettleMilliseconds);
    connect(&searchSettle_, &QTimer::timeout, this, &SkillsViewModel::settleSearch);
}

void SkillsViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    // Drops every connection from the old bridge to this object, or its later signals would still
    // rebuild the lists, now from the new store's data.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) {
        // The catalog rows are rebuilt too, since each carries an action that depends on what is
        // installed.
        connect(store_, &StoreBridge::skillsChanged, this, [this] {
            updateInstalledRows();
            updateMarketplaceRows();
        });
        connect(store_, &StoreBridge::marketplaceSkillsChanged, this, [this] {
            // Outside the browse mode only the rows are rebuilt; the ranking is done anew by
            // enterBrowse on the way in.
            if (mode_ == Mode::Browse)
                updateMarketplaceResults(activeSearchText_);
            else
                updateMarketplaceRows();
        });
        connect(store_, &StoreBridge::marketplaceSkillUpdateIDsChanged, this, &SkillsViewModel::updateMarketplaceRows);
        connect(store_, &StoreBridge::selectedMarketplaceSkillIDChanged, this,
                &SkillsViewModel::updateMarketplaceSelection);
    }
    emit storeChanged();
    updateInstalledRows();
    updateMarketplaceRows();
    if (mode_ == Mode::Browse) enterBrowse();
}

void SkillsViewModel::setMode(Mode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit modeChanged();
    if (mode_ == Mode::Browse)
        enterBrowse();
    else
        searchSettle_.stop(); // a search typed just before leaving never lands
}

void SkillsViewModel::setSearchText(const QString& text) {
    if (searchText_ == text) return;
    searchText_ = text;
    emit searchTextChanged();
    pendingQuery_ = text;
    // Starting a running timer restarts it, so a burst of keystrokes settles once, after the last
    // of them.
    searchSettle_.start();
}

void SkillsViewModel::setSkillURLText(const QString& text) {
    if (skillURLText_ == text) return;
    skillURLText_ = text;
    emit skillURLTextChanged();
    if (store_) store_->clearSkillURLInstallStatus();
}

void SkillsViewModel::settleSearch() {
    // Typing "a", "ab" and "a" again within the delay ends where it began, so the signal and the
    // installed rows are skipped. The matches are ranked again regardless.
    if (activeSearchText_ != pendingQuery_) {
        activeSearchText_ = pendingQuery_;
        emit activeSearchTextChanged();
        updateInstalledRows();
    }
    updateMarketplaceResults(pendingQuery_);
}

// Shows what the store already holds before asking for more. A refresh that changes the catalog
// comes back through marketplaceSkillsChanged, which ranks again; the two checks avoid a second
// load when one has finished or is under way.
void SkillsViewModel::enterBrowse() {
    updateMarketplaceResults(activeSearchText_);
    if (!store_) return;
    const AppStore& store = store_->appStore();
    if (!store.hasLoadedLiveMarketplace() && !store.isLoadingMarketplaceSkills())
        store_->refreshSkillMarketplace(true, false);
}

// The query must equal activeSearchText_, as it does in each call here. The rows, the selection
// and the count label read that member to tell a blank search from one without matches, so
// settleSearch assigns it first.
void SkillsViewModel::updateMarketplaceResults(const QString& query) {
    marketplaceMatches_ =
        store_ ? SkillsContent::rankedMarketplaceSkills(store_->appStore().marketplaceSkills(), text(query))
               : std::vector<MarketplaceSkill>{};
    updateMarketplaceRows();
}

void SkillsViewModel::updateInstalledRows() {
    QVariantList rows;
    if (store_) {
        const auto& skills = store_->appStore().skills();
        for (const std::size_t index : SkillsContent::filteredSkillIndices(skills, text(activeSearchText_))) {
            QVariantMap row = BridgeRecords::toMap(skills[index]);
            // The position in the unfiltered library, not in this list: if a search keeps skills 0
            // and 3, the second row carries 3.
            row.insert(QStringLiteral("libraryIndex"), static_cast<int>(index));
            rows.append(row);
        }
    }
    installedRows_ = rows;
    emit installedRowsChanged();
}

// Reads store_ without a check, so it and rowOf may be called only where the store is known to be
// set.
QString SkillsViewModel::actionOf(const MarketplaceSkill& skill) const {
    const AppStore& store = store_->appStore();
    return actionName(SkillsContent::marketplaceAction(store.marketplaceSkillUpdateIDs().contains(skill.id),
                                                       store.isMarketplaceSkillInstalled(skill)));
}

QVariantMap SkillsViewModel::rowOf(const MarketplaceSkill& skill) const {
    QVariantMap row = BridgeRecords::toMap(skill);
    row.insert(QStringLiteral("action"), actionOf(skill));
    return row;
}

void SkillsViewModel::updateMarketplaceRows() {
    QVariantList rows;
    if (store_) {
        const auto& catalog = store_->appStore().marketplaceSkills();
        for (const MarketplaceSkill& skill :
             SkillsContent::visibleMarketplaceSkills(marketplaceMatches_, catalog, text(activeSearchText_)))
            rows.append(rowOf(skill));
    }
    marketplaceRows_ = rows;
    // The count label and the match count are computed from marketplaceMatches_ when read and
    // share this signal, so the matches must be in place before it is sent.
    emit marketplaceChanged();
    updateMarketplaceSelection();
}

void SkillsViewModel::updateMarketplaceSelection() {
    QVariant selected;
    if (store_) {
        const AppStore& store = store_->appStore();
        const std::string query = text(activeSearchText_);
        const auto& visible = SkillsContent::visibleMarketplaceSkills(marketplaceMatches_, store.marketplaceSkills(), query);
        if (const auto chosen = SkillsContent::selectedMarketplaceSkill(visible, store.marketplaceSkills(),
                                                                        store.selectedMarketplaceSkillID(), query))
            selected = rowOf(*chosen);
    }
    // Compares the whole row, not just the id, so a selected skill whose action goes from
    // "download" to "installed" is still announced, while a rebuild that changes nothing stays
    // silent.
    if (selected == selectedMarketplaceSkill_) return;
    selectedMarketplaceSkill_ = selected;
    emit selectedMarketplaceSkillChanged();
}

// Counts the rows left by the search, whereas librarySize counts the whole library; comparing them
// tells an empty library from a search without hits.
QString SkillsViewModel::installedCountLabel() const {
    return QString::fromStdString(SkillsContent::installedCountLabel(static_cast<std::size_t>(installedRows_.size())));
}

int SkillsViewModel::librarySize() const { return store_ ? static_cast<int>(store_->appStore().skills().size()) : 0; }

QString SkillsViewModel::marketplaceCountLabel() const {
    const std::size_t catalogSize = store_ ? store_->appStore().marketplaceSkills().size() : 0;
    return QString::fromStdString(
        SkillsContent::marketplaceCountLabel(marketplaceMatches_.size(), catalogSize, text(activeSearchText_)));
}

void SkillsViewModel::downloadMarketplaceSkill(const QString& id) {
    if (!store_) return;
    AppStore& store = store_->appStore();
    store.setSelectedMarketplaceSkillID(text(id));
    // The same test that gives a row its "update" action, so the work started matches what the row
    // offers.
    const bool needsUpdate = store.marketplaceSkillUpdateIDs().contains(text(id));
    if (needsUpdate)
        store_->updateMarketplaceSkill(id);
    else
        store_->installMarketplaceSkill(id);
}

} // namespace velmo
