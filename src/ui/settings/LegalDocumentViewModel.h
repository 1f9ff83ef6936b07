#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The legal document sheet's texts by LegalDocument case.
class LegalDocumentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LegalDocumentViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // {symbol, title, subtitle}
    Q_INVOKABLE static QVariantMap header(int document);
    // Read afresh on each call: the security page's first paragraph
    // describes the running build.
    Q_INVOKABLE static QStringList introduction(int document);
    // [{title, paragraphs: [...], bullets: [...]}]
    Q_INVOKABLE static QVariantList sections(int document);
};

} // namespace velmo
