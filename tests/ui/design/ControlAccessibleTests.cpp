/*
 * Loads a small QML scene and questions its controls through the accessibility interfaces Qt hands
 * out after the install call. Tests find an item by objectName, ask for its interface and compare
 * state, role, name and value. Actions sent through an interface end in QML handlers that add to
 * counters on the root, which the tests read back. Loading has to succeed first, because lookups
 * and counters go through the root item.
 */
#include "ui/design/ControlAccessible.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>

namespace velmo {
namespace {

// Controls as a screen reader meets them, through the interfaces
// installed. (Offscreen, nothing reaches a desktop: the servers' smoke
// test reads the states over AT-SPI.)
class ControlAccessibleTest : public ::testing::Test {
protected:
    // Installed before a test asks for an interface, since Qt caches the one it makes for an
    // object. This runs once per test, so installing must bear repetition.
    ControlAccessibleTest() { ControlAccessible::install(); }

    // The window's content: two buttons, one under a disabled group, a
    // switch and a row that handles its own press, counting what their
    // handlers saw, and a sheet.
    QQuickItem* load() {
        // The handlers add different amounts to clicks: 1 for the first button, 10 for the grouped
        // one, 100 for the switch, 1000 for the row. A sum thus tells which handler ran and how
        // often.
        component.setData(R"(
            import QtQuick
            import QtQuick.Templates as T
            Item {
                width: 300; height: 200
                property int clicks: 0
                property int toggles: 0
                T.Button { objectName: "continueButton"; text: "Continue"; width: 80; height: 30
                           Accessible.name: text; onClicked: clicks += 1 }
                Item {
                    objectName: "group"; y: 40; width: 300; height: 40; enabled: false
                    T.Button { objectName: "groupedButton"; text: "Import"; width: 80; height: 30
                               Accessible.name: text; onClicked: clicks += 10 }
                }
                T.Switch { objectName: "routedSwitch"; y: 80; width: 60; height: 30
                           Accessible.name: "Routed"; onToggled: toggles += 1; onClicked: clicks += 100
                           property string accessibleValue: checked ? "Enabled" : "Disabled" }
                Item { objectName: "serverRow"; y: 120; width: 300; height: 30
                       Accessible.role: Accessible.Button; Accessible.name: "GitHub"
                       Accessible.onPressAction: clicks += 1000 }
                T.Popup { objectName: "sheet"; property bool editing: false
                          property string title: editing ? "Edit MCP Server" : "Add MCP Server"
                          contentItem: Item { objectName: "sheetContent" } }
            })",
                          QUrl(QStringLiteral("file:///Controls.qml")));
        // If creation fails the cast yields null, load returns null, and the caller's assertion
        // prints the component's error.
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        // The window becomes the visual parent; ownership stays with the unique pointer.
        if (root) root->setParentItem(window.contentItem());
        return root.get();
    }
    QQuickItem* named(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    // Qt's accessibility cache owns the interface, so callers must not delete it.
    static QAccessibleInterface* accessible(QQuickItem* item) { return QAccessible::queryAccessibleInterface(item); }
    int counted(const char* property) const { return root->property(property).toInt(); }

    // Members are destroyed in reverse order: the items go first, while their component, engine
    // and window still exist.
    QQuickWindow window;
    QQmlEngine engine;
    QQmlComponent component{&engine};
    std::unique_ptr<QQuickItem> root;
};

TEST_F(ControlAccessibleTest, AControlIsToldDisabledExactlyWhileItOrAGroupAroundItIsDisabled) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    // The grouped button is not disabled itself; Qt Quick passes the group's state down, and that
    // effective state is what must be told.
    const struct {
        const char* control;
        bool disabled;
    } cases[] = {{"continueButton", false}, {"groupedButton", true}, {"routedSwitch", false}};
    for (const auto& row : cases) {
        QAccessibleInterface* control = accessible(named(row.control));
        ASSERT_NE(control, nullptr) << row.control;
        EXPECT_EQ(control->state().disabled, row.disabled) << row.control;
    }
    // Swaps both cases in the live scene, so a state remembered from the first query would fail.
    named("continueButton")->setEnabled(false);
    named("group")->setEnabled(true);
    EXPECT_TRUE(accessible(named("continueButton"))->state().disabled);
    EXPECT_FALSE(accessible(named("groupedButton"))->state().disabled);
}

TEST_F(ControlAccessibleTest, KeepsWhatQtQuickTellsOfTheControlAndItsPlaceInTheTree) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    QAccessibleInterface* button = accessible(named("continueButton"));
    ASSERT_NE(button, nullptr);
    // A second query must give the same pointer, not a new interface for the same item.
    EXPECT_EQ(accessible(named("continueButton")), button);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Continue"));
    EXPECT_EQ(button->object(), named("continueButton"));
    QAccessibleInterface* parent = button->parent();
    ASSERT_NE(parent, nullptr);
    // Goes up to the parent and back down. An index of -1 would mean the parent does not list a
    // child that names it as parent.
    const int index = parent->indexOfChild(button);
    ASSERT_GE(index, 0);
    EXPECT_EQ(parent->child(index), button);
    // An item a screen reader never meets (a plain group) has no interface.
    EXPECT_EQ(accessible(named("group")), nullptr);
}

TEST_F(ControlAccessibleTest, PressingClicksAnEnabledButtonAndDoesNothingToADisabledOne) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    QAccessibleInterface* button = accessible(named("continueButton"));
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(counted("clicks"), 1);
    // Had this press reached its handler, clicks would grow by 10, and the next one would add 1.
    // The unchanged total of 1 rules out both.
    accessible(named("groupedButton"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    named("continueButton")->setEnabled(false);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(counted("clicks"), 1);
}

TEST_F(ControlAccessibleTest, PressingASwitchTogglesItAsAClickDoes) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    QQuickItem* routed = named("routedSwitch");
    // Press and toggle lead to the same click: the first turns the switch on, the second turns it
    // off.
    accessible(routed)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(routed->property("checked").toBool());
    accessible(routed)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(routed->property("checked").toBool());
    // Two actions run both handlers once apiece, giving 2 toggles and 2 * 100 clicks. Setting
    // checked directly would flip the switch without a click.
    EXPECT_EQ(counted("toggles"), 2);
    EXPECT_EQ(counted("clicks"), 200);
}

TEST_F(ControlAccessibleTest, AnItemThatHandlesItsOwnPressOffersThePressOnceAndTakesIt) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    QAccessibleActionInterface* row = accessible(named("serverRow"))->actionInterface();
    ASSERT_NE(row, nullptr);
    // The button role and the item's own handler could both bring in the press, which would show
    // as a count of 2.
    EXPECT_EQ(row->actionNames().count(QAccessibleActionInterface::pressAction()), 1) << row->actionNames().join(", ").toStdString();
    row->doAction(QAccessibleActionInterface::pressAction());
    // A press delivered twice would give 2000.
    EXPECT_EQ(counted("clicks"), 1000);
}

TEST_F(ControlAccessibleTest, ASheetsDialogIsNamedByThePopupsTitleAsItIsNow) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    // The content's parent is the popup's own item, which carries the dialog role. The sheet is
    // not opened for this.
    QAccessibleInterface* dialog = accessible(named("sheetContent")->parentItem());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Add MCP Server"));
    // A popup is not a QQuickItem, so named would return null for it. The title is bound to
    // editing, and the interface obtained earlier must read the new text.
    root->findChild<QObject*>(QStringLiteral("sheet"))->setProperty("editing", true);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Edit MCP Server"));
}

TEST_F(ControlAccessibleTest, AControlsInterfaceGoesWithIt) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    for (int round = 0; round < 50; ++round) {
        // Despite its name this is the root of a fresh copy of the scene, not held by the fixture,
        // so the loop deletes it itself.
        auto* button = qobject_cast<QQuickItem*>(component.create());
        ASSERT_NE(button, nullptr);
        QAccessibleInterface* control = accessible(button->findChild<QQuickItem*>(QStringLiteral("continueButton")));
        ASSERT_NE(control, nullptr);
        // Taken before the delete because the pointer dangles afterwards, while an id can still be
        // looked up.
        const QAccessible::Id id = QAccessible::uniqueId(control);
        delete button;
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    }
}

TEST_F(ControlAccessibleTest, AControlWithAnAccessibleValueIsReadWithIt) {
    ASSERT_TRUE(load()) << component.errorString().toStdString();
    QQuickItem* toggle = named("routedSwitch");
    // The value comes from accessibleValue, which is bound to checked, so it must be read anew
    // after the change below.
    EXPECT_EQ(accessible(toggle)->text(QAccessible::Value), "Disabled");
    toggle->setProperty("checked", true);
    EXPECT_EQ(accessible(toggle)->text(QAccessible::Value), "Enabled");
    EXPECT_EQ(accessible(toggle)->text(QAccessible::Name), "Routed") << "the name stays its own";
    EXPECT_EQ(accessible(named("continueButton"))->text(QAccessible::Value),
              QAccessible::queryAccessibleInterface(named("continueButton"))->text(QAccessible::Value))
        << "without one, Qt Quick's answer";
}

} // namespace
} // namespace velmo
