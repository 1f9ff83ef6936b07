#pragma once

#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmo {

class StoreBridge;

// The shown page's layout for QML, following the store's selection and
// its inspector flag: the main window's minimum width, and the panes'
// widths the page's split view takes.
class PageLayoutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double windowMinimumWidth READ windowMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool hasInspector READ hasInspector NOTIFY layoutChanged)
    Q_PROPERTY(bool showsInspector READ showsInspector NOTIFY layoutChanged)
    Q_PROPERTY(double listMinimumWidth READ listMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMinimumWidth READ inspectorMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorIdealWidth READ inspectorIdealWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMaximumWidth READ inspectorMaximumWidth NOTIFY layoutChanged)

public:
    explicit PageLayoutViewModel(StoreBridge& store, QObject* parent = nullptr);
    static PageLayoutViewModel* create(QQmlEngine* engine, QJSEngine* scripts);

    double windowMinimumWidth() const;
    bool hasInspector() const;
    bool showsInspector() const;
    double listMinimumWidth() const;
    double inspectorMinimumWidth() const;
    double inspectorIdealWidth() const;
    double inspectorMaximumWidth() const;

    Q_INVOKABLE static double sidebarWidth(double windowWidth);

signals:
    void layoutChanged();

private:
    StoreBridge& store_;
};

} // namespace velmo
