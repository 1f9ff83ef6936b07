#pragma once

// The window as assistive technology sees it: the accessibility tree one
// running Velmo publishes on the session's accessibility bus (AT-SPI),
// found by its process. The journeys find controls by the names a screen
// reader would read, click them where they are on screen and read back
// what the window shows.
#include <QDBusConnection>
#include <QString>

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmo::testing {

class AccessibilityTree {
public:
    struct Node {
        QString service;
        QString path;
        QString name;
        QString role;
        // The first word of its AT-SPI state set.
        quint32 states = 0;

        bool isChecked() const { return (states & (1u << 4)) != 0; }
        bool isSelected() const { return (states & (1u << 23)) != 0; }
        bool isEnabled() const { return (states & (1u << 8)) != 0; }
    };
    struct Extents {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The tree of the application process `pid`; empty until it appears.
    explicit AccessibilityTree(pid_t pid);
    ~AccessibilityTree();
    AccessibilityTree(const AccessibilityTree&) = delete;
    AccessibilityTree& operator=(const AccessibilityTree&) = delete;

    // Every showing node of the application, depth first.
    std::vector<Node> nodes();
    // The first showing node with this name (and role, when given: "push button", "label", ...).
    std::optional<Node> find(const QString& name, const QString& role = {});
    bool shows(const QString& name, const QString& role = {}) { return find(name, role).has_value(); }
    // The first showing node whose name starts with `prefix`.
    std::optional<Node> findStarting(const QString& prefix, const QString& role = {});
    // Where the node is, in screen coordinates.
    std::optional<Extents> extents(const Node& node);
    // Runs the node's "Press" action, as a screen reader's activation does;
    // false when it has none or the call fails.
    bool press(const Node& node);

private:
    std::optional<QString> applicationService();
    std::vector<Node> children(const QString& service, const QString& path);
    // The node's state set's first word; none when it cannot be read.
    std::optional<quint32> states(const Node& node);

    pid_t pid_;
    QString connectionName_;
    std::optional<QDBusConnection> bus_;
};

} // namespace velmo::testing
