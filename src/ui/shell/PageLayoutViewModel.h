#pragma once

#include "ui/shell/PageLayoutContent.h"

#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace velmo {

class StoreBridge;

// The shown page's layout for QML, following the store's selection, its
// inspector flag and the page's width: the main window's fixed minimum,
// the panes' widths the page's split view takes, and where the inspector
// goes. The window never grows for a page: when the list and the inspector
// no longer fit, the inspector yields (the store's flag goes off, so the
// toolbar and Ctrl+I bring it back over the list's trailing edge) and
// comes back once there is room, unless the user chose otherwise meanwhile.
class PageLayoutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double windowMinimumWidth READ windowMinimumWidth CONSTANT)
    Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool inspectorOverlaid READ inspectorOverlaid NOTIFY layoutChanged)
    Q_PROPERTY(bool hasInspector READ hasInspector NOTIFY layoutChanged)
    Q_PROPERTY(bool showsInspector READ showsInspector NOTIFY layoutChanged)
    Q_PROPERTY(double listMinimumWidth READ listMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMinimumWidth READ inspectorMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorIdealWidth READ inspectorIdealWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMaximumWidth READ inspectorMaximumWidth NOTIFY layoutChanged)

public:
    explicit PageLayoutViewModel(StoreBridge& store, QObject* parent = nullptr);
    static PageLayoutViewModel* create(QQmlEngine* engine, QJSEngine* scripts);

    static double windowMinimumWidth();
    double pageWidth() const { return pageWidth_; }
    void setPageWidth(double width);
    bool inspectorOverlaid() const;
    bool hasInspector() const;
    bool showsInspector() const;
    double listMinimumWidth() const;
    double inspectorMinimumWidth() const;
    double inspectorIdealWidth() const;
    double inspectorMaximumWidth() const;

    Q_INVOKABLE static double sidebarWidth(double windowWidth);

    // Where the inspector of the page of `section` goes in the page's
    // width now, for a page built before it is shown (PageLayout).
    PageLayoutContent::InspectorPlacement placement(AppSection section) const;

signals:
    void layoutChanged();

private:
    // Yields the inspector when the panes stop fitting, and brings it back
    // when they fit again.
    void followRoom();
    void setInspectorFlag(bool shown);
    void inspectorFlagChanged();

    StoreBridge& store_;
    double pageWidth_ = 0;
    // The inspector was hidden for want of room, not by the user.
    bool yielded_ = false;
    // The user brought the yielded inspector back over the list.
    bool overlayAsked_ = false;
    // The flag value this model set last, until the store reports it back.
    std::optional<bool> flagSetHere_;
};

} // namespace velmo
