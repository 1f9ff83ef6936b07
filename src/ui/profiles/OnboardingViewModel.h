#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <set>
#include <string>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The setup screen's state and texts over the store: the step, the import
// choice, and what each page shows. One per showing of the screen, so
// every showing starts at the welcome with both library switches on.
class OnboardingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString keychainNote READ keychainNote CONSTANT)
    // [{action, title, prominent, enabled, leading}], leading to trailing.
    // Told only when the buttons differ, so the footer is rebuilt only then.
    Q_PROPERTY(QVariantList footerButtons READ footerButtons NOTIFY footerButtonsChanged)
    // Each group of properties is told only when what it shows may have
    // changed, so that a change of the store or a step re-reads only the
    // pages' parts that follow it.
    // Why the last import request did not start; empty when it did.
    Q_PROPERTY(QString refusedNotice READ refusedNotice NOTIFY refusedNoticeChanged)
    Q_PROPERTY(bool showsScanning READ showsScanning NOTIFY scanningChanged)
    // [{name, symbol, detail, pillText, found}]
    Q_PROPERTY(QVariantList discoveryRows READ discoveryRows NOTIFY discoveryRowsChanged)
    // The import choice and what it would take.
    // [{name, detail, selected}]
    Q_PROPERTY(QVariantList detectedClients READ detectedClients NOTIFY choiceChanged)
    Q_PROPERTY(bool importSkills READ importSkills WRITE setImportSkills NOTIFY choiceChanged)
    Q_PROPERTY(bool importSecrets READ importSecrets WRITE setImportSecrets NOTIFY choiceChanged)
    Q_PROPERTY(QString skillFoldersDetail READ skillFoldersDetail NOTIFY choiceChanged)
    Q_PROPERTY(QString secretNamesDetail READ secretNamesDetail NOTIFY choiceChanged)
    Q_PROPERTY(QString importPreviewLine READ importPreviewLine NOTIFY choiceChanged)
    Q_PROPERTY(QString importPreviewSecretNames READ importPreviewSecretNames NOTIFY choiceChanged)
    // [{id, title, detail, stateText, symbol, tone, failed}]; the tone names
    // the AppTheme colour of the glyph and the state.
    Q_PROPERTY(QVariantList progressRows READ progressRows NOTIFY progressRowsChanged)
    // The summary's errors; empty without a summary.
    Q_PROPERTY(QStringList recoverableIssues READ recoverableIssues NOTIFY summaryChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    // [{title, value, symbol}]
    Q_PROPERTY(QVariantList summaryMetrics READ summaryMetrics NOTIFY summaryChanged)
    Q_PROPERTY(QString backupText READ backupText NOTIFY summaryChanged)
    // [{title, text, symbol}]
    Q_PROPERTY(QVariantList walkthroughCards READ walkthroughCards CONSTANT)

public:
    explicit OnboardingViewModel(QObject* parent = nullptr);

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    int step() const { return step_; }
    static int stepCount();
    QString stepName() const;
    static QString keychainNote();
    QVariantList footerButtons() const { return footerButtons_; }
    QString refusedNotice() const { return refusedNotice_; }
    bool showsScanning() const;
    QVariantList discoveryRows() const;
    QVariantList detectedClients() const;
    bool importSkills() const { return importSkills_; }
    void setImportSkills(bool on);
    bool importSecrets() const { return importSecrets_; }
    void setImportSecrets(bool on);
    QString skillFoldersDetail() const;
    QString secretNamesDetail() const;
    QString importPreviewLine() const;
    QString importPreviewSecretNames() const;
    QVariantList progressRows() const;
    QStringList recoverableIssues() const;
    bool hasSummary() const;
    QVariantList summaryMetrics() const;
    QString backupText() const;
    static QVariantList walkthroughCards();

    // The top of a step's page, whichever step shows, so that a page can be
    // built ahead of its step: {symbol, title, subtitle, explanationCards},
    // the cards [{symbol, title, detail}] on the welcome and security pages.
    Q_INVOKABLE static QVariantMap page(int step);
    // The panel in a window area of that size.
    Q_INVOKABLE static QSizeF panelSize(qreal width, qreal height);
    // The screen came on: the store prepares the preview and the detected
    // clients are chosen.
    Q_INVOKABLE void appeared();
    // A footer button by its `action`.
    Q_INVOKABLE void press(int action);
    Q_INVOKABLE void setClientSelected(const QString& name, bool selected);
    // A tour card by its position: setup ends at its section.
    Q_INVOKABLE void openCard(int index);

signals:
    void storeChanged();
    void stepChanged();
    void footerButtonsChanged();
    void refusedNoticeChanged();
    void scanningChanged();
    void discoveryRowsChanged();
    void choiceChanged();
    void progressRowsChanged();
    void summaryChanged();

private:
    QVariantList currentFooterButtons() const;
    void updateFooterButtons();
    // Each row's state once, as it changes.
    void logProgress();
    void advance(int step);
    // The step without telling it; false when it stays.
    bool moveTo(int step);
    void announceStep();
    void setRefusedNotice(QString notice);
    void startImport();
    void complete(int section);
    void previewChanged();
    void selectDetectedClientsIfNeeded();

    QPointer<StoreBridge> store_;
    int step_ = 0;
    std::set<std::string> selectedClients_;
    bool importSkills_ = true;
    bool importSecrets_ = true;
    QString refusedNotice_;
    std::vector<std::string> installedClientNames_;
    QVariantList footerButtons_;
    std::map<std::string, std::string> loggedProgress_;
};

} // namespace velmo
