#pragma once

#include "store/CancellationToken.h"
#include "ui/secrets/SecretsStoreViewModel.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace velmo {

// The attach-to-project sheet: the key the store is attaching, the saved
// projects, the project as typed or chosen (a saved one by its id, else a
// new folder), the variable name, and a dry run of what the attach would
// change in the folder. The dry run reads the project's files on a
// background thread, a moment after the last keystroke, and only the
// newest one is shown. Environments go by their texts ("Dev").
class SecretProjectAttachmentViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap secret READ secret NOTIFY storeStateChanged)
    // [{id, name, envFileName}], in the store's order.
    Q_PROPERTY(QVariantList savedProjects READ savedProjects NOTIFY storeStateChanged)
    Q_PROPERTY(QString selectedProjectID READ selectedProjectID NOTIFY formChanged)
    Q_PROPERTY(QString selectedProjectLabel READ selectedProjectLabel NOTIFY formChanged)
    Q_PROPERTY(QString projectName MEMBER projectName_ NOTIFY formChanged)
    Q_PROPERTY(QString projectPath MEMBER projectPath_ NOTIFY formChanged)
    Q_PROPERTY(QString lifecycleEnvironment MEMBER lifecycleEnvironment_ NOTIFY formChanged)
    Q_PROPERTY(QString envFileName MEMBER envFileName_ NOTIFY formChanged)
    Q_PROPERTY(QString environmentName MEMBER environmentName_ NOTIFY formChanged)
    Q_PROPERTY(bool envFileNameRefused READ envFileNameRefused NOTIFY formChanged)
    Q_PROPERTY(bool canAttach READ canAttach NOTIFY formChanged)
    // {envFile, managedKeys, gitSafety}; empty while there is no preview.
    Q_PROPERTY(QVariantMap preview READ preview NOTIFY previewChanged)

public:
    // The pause after the last change before the folder is read.
    static constexpr int previewDelayMilliseconds = 250;

    explicit SecretProjectAttachmentViewModel(QObject* parent = nullptr);
    ~SecretProjectAttachmentViewModel() override;

    QVariantMap secret() const;
    QVariantList savedProjects() const;
    QString selectedProjectID() const { return selectedProjectID_; }
    QString selectedProjectLabel() const;
    bool envFileNameRefused() const;
    bool canAttach() const;
    QVariantMap preview() const { return preview_; }

    // The variable starts as the key's own name.
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void chooseNewProject();
    Q_INVOKABLE void applyProject(const QString& projectID);
    // Asks for a folder; the answer fills the path, a blank name, and the
    // saved project of that folder when there is one.
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void attach();
    Q_INVOKABLE void cancel();

signals:
    void storeStateChanged();
    void formChanged();
    void previewChanged();

protected:
    void refresh() override { emit storeStateChanged(); }

private:
    struct PreviewGeneration {
        std::uint64_t current = 0;
    };

    void schedulePreview();
    void showPreview(QVariantMap preview);
    void folderChosen(const std::string& path);
    const ManagedProject* savedProject(const QString& id) const;

    QString selectedProjectID_;
    QString projectName_;
    QString projectPath_;
    QString lifecycleEnvironment_;
    QString envFileName_ = QStringLiteral(".env");
    QString environmentName_;
    QVariantMap preview_;
    std::shared_ptr<PreviewGeneration> generation_ = std::make_shared<PreviewGeneration>();
    CancellationToken previewTimer_;
};

} // namespace velmo
