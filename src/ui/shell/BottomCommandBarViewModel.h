#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The command bar's state and rows for its QML view, over the bridge the
// view is given (without one the bar is empty and closed). Every operation and every change of the
// store evaluates the bar again; a property is announced only when its
// value changed, so the rows are rebuilt only when they differ.
//
// The field's focus is two-way: the view writes `searchFocused` from the
// field and gives the field focus when it becomes true. Opening asks for
// focus 40 ms later (a second opening meanwhile checks at once and asks
// again), if the bar is still open by then.
class BottomCommandBarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool shouldExpand READ shouldExpand NOTIFY shouldExpandChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    // [{id, group, title, subtitle, symbol, actionTitle, warning, accessibilityHint}]
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    // -1 without rows.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY presentationChanged)
    Q_PROPERTY(QString headerSymbol READ headerSymbol NOTIFY presentationChanged)
    Q_PROPERTY(int panelHeight READ panelHeight NOTIFY presentationChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY presentationChanged)
    Q_PROPERTY(QString runSymbol READ runSymbol NOTIFY presentationChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY presentationChanged)

public:
    // The wait before an opened bar focuses its field.
    static constexpr int focusDelayMilliseconds = 40;

    explicit BottomCommandBarViewModel(QObject* parent = nullptr);
    ~BottomCommandBarViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    bool shouldExpand() const;
    bool searchFocused() const { return searchFocused_; }
    void setSearchFocused(bool focused);
    QVariantList results() const { return results_; }
    int selectedIndex() const;
    QString headerTitle() const;
    QString headerSymbol() const;
    int panelHeight() const;
    QString placeholder() const;
    QString runSymbol() const;
    bool showsClearButton() const;

    Q_INVOKABLE void openCommandCenter();
    Q_INVOKABLE void clearAndClose();
    Q_INVOKABLE void toggleWithCommandKey();
    Q_INVOKABLE void moveSelection(int delta);
    Q_INVOKABLE void selectResult(const QString& id);
    Q_INVOKABLE void runSelectedResult();
    Q_INVOKABLE void runResult(const QString& id);

signals:
    void storeChanged();
    void shouldExpandChanged();
    void searchFocusedChanged();
    void resultsChanged();
    void selectedIndexChanged();
    void presentationChanged();
    // The bar opened (or opened again): whatever had the keyboard gives it
    // up until the field takes focus.
    void opened();

private:
    // Runs one operation of the bar, then announces what changed; changes
    // of the store it causes meanwhile wait until it is done.
    template <class Operation>
    void perform(Operation operation);
    void publish();
    void detach();
    void restartFocusTask();
    void checkFocus();

    // The bar over the store, and what it showed last (BottomCommandBar.h,
    // kept out of this header, which moc reads).
    struct State;

    QPointer<StoreBridge> store_;
    std::unique_ptr<State> state_;
    bool performing_ = false;
    QVariantList results_;
    bool searchFocused_ = false;
    int focusRequestID_ = 0;
    std::string listedQuery_; // the query whose rows the log last named
    QTimer focusTask_;
};

} // namespace velmo
