/*
 * Carries two texts to a pool thread, has them compared there and brings the outcome back as list
 * rows and properties. compute numbers each request and queues the work; the worker posts its
 * result to the application object's thread, where publish installs it if the number is still
 * current. clear raises the same counter, so it also discards work in flight. The worker itself
 * never touches the model's fields.
 */
#include "ui/clients/ConfigDiffModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace velmo {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QString presentationName(ConfigDiffContent::Presentation presentation) {
    switch (presentation) {
    case ConfigDiffContent::Presentation::precise: return QStringLiteral("precise");
    case ConfigDiffContent::Presentation::large: return QStringLiteral("large");
    case ConfigDiffContent::Presentation::empty: return QStringLiteral("empty");
    case ConfigDiffContent::Presentation::noChanges: return QStringLiteral("noChanges");
    }
    return QStringLiteral("empty");
}

QString kindName(const ConfigDiff::DiffDisplayItem& item) {
    // Tested first because a gap's placeholder line has the kind equal and would otherwise pass
    // for an ordinary line.
    if (item.isGap()) return QStringLiteral("gap");
    switch (item.line.kind) {
    case ConfigDiff::DiffKind::equal: return QStringLiteral("equal");
    case ConfigDiff::DiffKind::insert: return QStringLiteral("insert");
    case ConfigDiff::DiffKind::remove: return QStringLiteral("delete");
    }
    return QStringLiteral("equal");
}

QString prefixOf(const ConfigDiff::DiffDisplayItem& item) {
    if (item.isGap()) return {};
    switch (item.line.kind) {
    case ConfigDiff::DiffKind::equal: return QStringLiteral(" ");
    case ConfigDiff::DiffKind::insert: return QStringLiteral("+");
    case ConfigDiff::DiffKind::remove: return QStringLiteral("-");
    }
    return {};
}

} // namespace

ConfigDiffModel::ConfigDiffModel(QObject* parent) : QAbstractListModel(parent) {}

ConfigDiffModel::~ConfigDiffModel() = default;

void ConfigDiffModel::compute(SharedText current, SharedText proposed, Cut cut) {
    // The job carries its own copy of the number. After two quick calls the jobs hold 1 and 2
    // while generation_ is 2, so the first result is dropped whichever finishes first.
    const std::uint64_t generation = ++generation_;
    // The worker only passes this pointer along; it is tested in the queued call, since the model
    // may be destroyed while the job runs.
    QPointer<ConfigDiffModel> model(this);
    QThreadPool::globalInstance()->start([model, generation, current = std::move(current),
                                          proposed = std::move(proposed), cut = std::move(cut)] {
        // Shared ownership lets the queued call keep the result alive after the worker's function
        // returns, without copying the rows.
        auto content = std::make_shared<ConfigDiffContent>(
            cut ? ConfigDiffContent::of(cut(current), cut(proposed)) : ConfigDiffContent::of(current, proposed));
        // Back on the main thread, where the model lives; a model gone meanwhile gets nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [model, generation, content] {
                if (model) model->publish(generation, content);
            },
            Qt::QueuedConnection);
    });
}

void ConfigDiffModel::clear() {
    // A running job isn't stopped, but its number no longer matches and publish ignores its
    // result.
    ++generation_;
    // The rows may change only between the begin and end calls, so that attached views drop their
    // old indexes.
    beginResetModel();
    items_.clear();
    endResetModel();
    presentation_ = QStringLiteral("loading");
    message_.clear();
    currentText_.clear();
    proposedText_.clear();
    emit presentationChanged();
}

void ConfigDiffModel::publish(std::uint64_t generation, std::shared_ptr<ConfigDiffContent> content) {
    if (generation != generation_) return;
    beginResetModel();
    // Moves the rows out of the shared result; the other fields are still intact for the lines
    // below.
    items_ = std::move(content->items);
    endResetModel();
    presentation_ = presentationName(content->presentation);
    message_ = qt(ConfigDiffContent::message(content->presentation));
    currentText_ = qt(ConfigDiffContent::paneText(content->current));
    proposedText_ = qt(ConfigDiffContent::paneText(content->proposed));
    emit presentationChanged();
    // Emitted last, when rows and properties all belong to the new result. clear doesn't emit it.
    emit ready();
}

int ConfigDiffModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ConfigDiffModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ConfigDiff::DiffDisplayItem& item = items_[static_cast<std::size_t>(index.row())];
    // A gap of 12 reads as kind "gap", an empty prefix, text " " and gapTitle "12 unchanged
    // lines".
    switch (role) {
    case KindRole: return kindName(item);
    case PrefixRole: return prefixOf(item);
    // An empty line still takes a row's height.
    case TextRole: return item.line.text.empty() ? QStringLiteral(" ") : qt(item.line.text);
    case GapTitleRole: return item.isGap() ? qt(ConfigDiffContent::gapTitle(item.gap)) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> ConfigDiffModel::roleNames() const {
    return {{KindRole, "kind"}, {PrefixRole, "prefix"}, {TextRole, "text"}, {GapTitleRole, "gapTitle"}};
}

} // namespace velmo
