#pragma once

#include "ui/design/SplitViewMetrics.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmo {

// The split view's widths for QML: the panes' ranges and the view's width
// in, the inspector's and the list's widths out. The width the user drags
// the divider to is kept while the view resizes, so the inspector returns
// to it when there is room again.
class SplitViewLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double listMinimumWidth READ listMinimumWidth WRITE setListMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMinimumWidth READ inspectorMinimumWidth WRITE setInspectorMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorIdealWidth READ inspectorIdealWidth WRITE setInspectorIdealWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMaximumWidth READ inspectorMaximumWidth WRITE setInspectorMaximumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool inspectorShown READ inspectorShown WRITE setInspectorShown NOTIFY layoutChanged)
    Q_PROPERTY(bool inspectorOverlaid READ inspectorOverlaid WRITE setInspectorOverlaid NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorWidth READ inspectorWidth NOTIFY layoutChanged)
    Q_PROPERTY(double listWidth READ listWidth NOTIFY layoutChanged)
    Q_PROPERTY(double minimumWidth READ minimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double dividerWidth READ dividerWidth CONSTANT)

public:
    explicit SplitViewLayout(QObject* parent = nullptr) : QObject(parent) {}

    double listMinimumWidth() const { return metrics_.listMinimum; }
    void setListMinimumWidth(double width) { update(metrics_.listMinimum, width); }
    double inspectorMinimumWidth() const { return metrics_.inspector.minimum; }
    void setInspectorMinimumWidth(double width) { update(metrics_.inspector.minimum, width); }
    double inspectorIdealWidth() const { return metrics_.inspector.ideal; }
    void setInspectorIdealWidth(double width) { update(metrics_.inspector.ideal, width); }
    double inspectorMaximumWidth() const { return metrics_.inspector.maximum; }
    void setInspectorMaximumWidth(double width) { update(metrics_.inspector.maximum, width); }
    double width() const { return width_; }
    void setWidth(double width) { update(width_, width); }
    bool inspectorShown() const { return inspectorShown_; }
    void setInspectorShown(bool shown);
    // A yielded inspector lies over the list's trailing edge at its
    // minimum width, and the list keeps the whole width.
    bool inspectorOverlaid() const { return inspectorOverlaid_; }
    void setInspectorOverlaid(bool overlaid) { update(inspectorOverlaid_, overlaid); }

    double inspectorWidth() const;
    double listWidth() const;
    double minimumWidth() const { return metrics_.minimumWidth(inspectorShown_); }
    static double dividerWidth() { return SplitViewMetrics::dividerWidth; }

    // The user moved the divider's leading edge to `x`.
    Q_INVOKABLE void dragDivider(double x);

signals:
    void layoutChanged();

private:
    template <typename Value> void update(Value& member, Value value) {
        if (member == value) return;
        member = value;
        emit layoutChanged();
    }

    SplitViewMetrics metrics_;
    double width_ = 0;
    bool inspectorShown_ = true;
    bool inspectorOverlaid_ = false;
    std::optional<double> dragged_;
};

} // namespace velmo
