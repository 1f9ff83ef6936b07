#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The sheets a page opens from its own view state (the template matcher
// for the template a card chose), presented by the window's one modal
// host like every root sheet, so they wait while another modal shows and
// outlive a page switch. Sheets whose state is the store's (the profile
// editor, the instructions review) open through their store values.
class PageSheets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Kind requested READ requested NOTIFY requestChanged)
    Q_PROPERTY(QVariantMap arguments READ arguments NOTIFY requestChanged)

public:
    // Capitalised, as QML reads enumerators.
    enum class Kind { None, TemplateMatcher, SkillRemoval };
    Q_ENUM(Kind)

    explicit PageSheets(QObject* parent = nullptr) : QObject(parent) {}

    Kind requested() const { return requested_; }
    QVariantMap arguments() const { return arguments_; }

    // Asks for the sheet with what it shows ({templateID: "dev"}); a
    // request not yet closed gives way to the newer one.
    Q_INVOKABLE void present(velmo::PageSheets::Kind kind, const QVariantMap& arguments);
    // The sheet of `kind` closed; a newer request stays.
    Q_INVOKABLE void dismiss(velmo::PageSheets::Kind kind);

signals:
    void requestChanged();

private:
    Kind requested_ = Kind::None;
    QVariantMap arguments_;
};

} // namespace velmo
