#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/shell/PageLayoutViewModel.h")

namespace velmo {

class PageLayoutViewModel;

// The layout of one page, the page of `section` (a Section case), as the
// window's PageLayoutViewModel gives it: a page built out of sight before
// its section is chosen, or still shown while the next page builds, keeps
// its own panes rather than the selected section's.
class PageLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::PageLayoutViewModel* window READ window WRITE setWindow NOTIFY layoutChanged)
    Q_PROPERTY(int section READ section WRITE setSection NOTIFY layoutChanged)
    Q_PROPERTY(bool inspectorOverlaid READ inspectorOverlaid NOTIFY layoutChanged)
    Q_PROPERTY(bool showsInspector READ showsInspector NOTIFY layoutChanged)
    Q_PROPERTY(double listMinimumWidth READ listMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMinimumWidth READ inspectorMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorIdealWidth READ inspectorIdealWidth NOTIFY layoutChanged)
    Q_PROPERTY(double inspectorMaximumWidth READ inspectorMaximumWidth NOTIFY layoutChanged)

public:
    explicit PageLayout(QObject* parent = nullptr);
    ~PageLayout() override;

    PageLayoutViewModel* window() const { return window_; }
    void setWindow(PageLayoutViewModel* window);
    int section() const { return section_; }
    void setSection(int section);
    bool inspectorOverlaid() const;
    bool showsInspector() const;
    double listMinimumWidth() const;
    double inspectorMinimumWidth() const;
    double inspectorIdealWidth() const;
    double inspectorMaximumWidth() const;

signals:
    void layoutChanged();

private:
    QPointer<PageLayoutViewModel> window_;
    QMetaObject::Connection following_;
    int section_ = -1;
};

} // namespace velmo
