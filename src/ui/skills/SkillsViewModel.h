#pragma once

#include "workspace/MarketplaceSkill.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The skills page's own state (its mode, the search text and its settled
// copy, the ranked catalog) and what its two lists and count labels show,
// over the store's library and catalog. A search settles 140 ms after the
// last change of the text; a newer change, or leaving the browse mode,
// drops the pending one. Each page makes its own, so a page made anew
// starts in the installed mode with an empty search.
class SkillsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString activeSearchText READ activeSearchText NOTIFY activeSearchTextChanged)
    // The link typed into the installer bar; each edit clears the outcome
    // of the last install from a link (the store keeps one that runs).
    Q_PROPERTY(QString skillURLText READ skillURLText WRITE setSkillURLText NOTIFY skillURLTextChanged)
    // [{libraryIndex, id, name, summary, scope, ...}] in library order.
    Q_PROPERTY(QVariantList installedRows READ installedRows NOTIFY installedRowsChanged)
    Q_PROPERTY(QString installedCountLabel READ installedCountLabel NOTIFY installedRowsChanged)
    Q_PROPERTY(int librarySize READ librarySize NOTIFY installedRowsChanged)
    // [{id, name, summary, starsLabel, ..., action: "update" | "installed" | "download"}]
    Q_PROPERTY(QVariantList marketplaceRows READ marketplaceRows NOTIFY marketplaceChanged)
    Q_PROPERTY(QString marketplaceCountLabel READ marketplaceCountLabel NOTIFY marketplaceChanged)
    Q_PROPERTY(int marketplaceMatchCount READ marketplaceMatchCount NOTIFY marketplaceChanged)
    // The browse mode's selected catalog skill with its action, or null.
    // Told apart from the rows: choosing a row must not rebuild the list
    // under the click.
    Q_PROPERTY(QVariant selectedMarketplaceSkill READ selectedMarketplaceSkill NOTIFY selectedMarketplaceSkillChanged)

public:
    enum class Mode { Installed, Browse };
    Q_ENUM(Mode)

    static constexpr int searchSettleMilliseconds = 140;

    explicit SkillsViewModel(QObject* parent = nullptr);

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString activeSearchText() const { return activeSearchText_; }
    QString skillURLText() const { return skillURLText_; }
    void setSkillURLText(const QString& text);

    QVariantList installedRows() const { return installedRows_; }
    QString installedCountLabel() const;
    int librarySize() const;
    QVariantList marketplaceRows() const { return marketplaceRows_; }
    QString marketplaceCountLabel() const;
    int marketplaceMatchCount() const { return static_cast<int>(marketplaceMatches_.size()); }
    QVariant selectedMarketplaceSkill() const { return selectedMarketplaceSkill_; }

    // Chooses the catalog skill, then updates it when a newer version is
    // known, else downloads it.
    Q_INVOKABLE void downloadMarketplaceSkill(const QString& id);

signals:
    void storeChanged();
    void modeChanged();
    void searchTextChanged();
    void activeSearchTextChanged();
    void skillURLTextChanged();
    void installedRowsChanged();
    void marketplaceChanged();
    void selectedMarketplaceSkillChanged();

private:
    void settleSearch();
    void enterBrowse();
    void updateMarketplaceResults(const QString& query);
    void updateInstalledRows();
    void updateMarketplaceRows();
    void updateMarketplaceSelection();
    QString actionOf(const MarketplaceSkill& skill) const;
    // The skill's fields and its action, as a row and the inspector read them.
    QVariantMap rowOf(const MarketplaceSkill& skill) const;

    QPointer<StoreBridge> store_;
    Mode mode_ = Mode::Installed;
    QString searchText_;
    QString activeSearchText_;
    QString pendingQuery_;
    QString skillURLText_;
    QTimer searchSettle_;
    std::vector<MarketplaceSkill> marketplaceMatches_;
    QVariantList installedRows_;
    QVariantList marketplaceRows_;
    QVariant selectedMarketplaceSkill_;
};

} // namespace velmo
