#pragma once

#include "platform/SharedText.h"
#include "ui/clients/ConfigDiffContent.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <string>

namespace velmo {

// The configuration diff view's content for QML: given two texts, it
// redacts and diffs them on a worker thread and publishes the result, so a
// file of megabytes never stalls the window. Only redacted text ever
// leaves it. Rows: {kind: "equal" | "insert" | "delete" | "gap", prefix,
// text, gapTitle}; a newer request supersedes a running one.
class ConfigDiffModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the preview sheet's view model")
    // "loading" until the first result, then "precise", "large", "empty" or "noChanges".
    Q_PROPERTY(QString presentation READ presentation NOTIFY presentationChanged)
    Q_PROPERTY(QString message READ message NOTIFY presentationChanged)
    Q_PROPERTY(QString currentText READ currentText NOTIFY presentationChanged)
    Q_PROPERTY(QString proposedText READ proposedText NOTIFY presentationChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, PrefixRole, TextRole, GapTitleRole };

    explicit ConfigDiffModel(QObject* parent = nullptr);
    ~ConfigDiffModel() override;

    // Texts as the caller cut them; `cut` (run on the worker too) turns
    // each given text into the one compared, for texts that must first be
    // narrowed to their managed section. The texts are shared, not copied:
    // a file of megabytes reaches the worker at no cost to the window.
    using Cut = std::function<std::string(const std::string&)>;
    void compute(SharedText current, SharedText proposed, Cut cut = {});
    void clear();

    QString presentation() const { return presentation_; }
    QString message() const { return message_; }
    QString currentText() const { return currentText_; }
    QString proposedText() const { return proposedText_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void presentationChanged();
    // A result was published (for tests and the shell log).
    void ready();

private:
    void publish(std::uint64_t generation, std::shared_ptr<ConfigDiffContent> content);

    std::uint64_t generation_ = 0;
    QString presentation_ = QStringLiteral("loading");
    QString message_;
    QString currentText_;
    QString proposedText_;
    std::vector<ConfigDiff::DiffDisplayItem> items_;
};

} // namespace velmo
