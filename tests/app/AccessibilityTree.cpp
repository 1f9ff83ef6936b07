#include "AccessibilityTree.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <atomic>

namespace {

// An AT-SPI object reference, (so) on the bus.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

// A rectangle, (iiii) on the bus.
struct BusRectangle {
    int x = 0, y = 0, width = 0, height = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const BusRectangle& rectangle) {
    argument.beginStructure();
    argument << rectangle.x << rectangle.y << rectangle.width << rectangle.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusRectangle& rectangle) {
    argument.beginStructure();
    argument >> rectangle.x >> rectangle.y >> rectangle.width >> rectangle.height;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)
Q_DECLARE_METATYPE(BusRectangle)

namespace velmo::testing {
namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The "showing" bit of an AT-SPI state set's first word.
constexpr quint32 showingState = 1u << 25;

std::optional<QString> accessibilityBusAddress() {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call);
    if (!reply.isValid()) return std::nullopt;
    return reply.value();
}

QString uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("velmo-accessibility-%1").arg(++counter);
}

} // namespace

AccessibilityTree::AccessibilityTree(pid_t pid) : pid_(pid), connectionName_(uniqueConnectionName()) {
    qDBusRegisterMetaType<ObjectReference>();
    qDBusRegisterMetaType<QList<ObjectReference>>();
    qDBusRegisterMetaType<BusRectangle>();
    if (const auto address = accessibilityBusAddress()) {
        QDBusConnection bus = QDBusConnection::connectToBus(*address, connectionName_);
        if (bus.isConnected()) bus_ = bus;
    }
}

AccessibilityTree::~AccessibilityTree() {
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

std::vector<AccessibilityTree::Node> AccessibilityTree::children(const QString& service, const QString& path) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, accessibleInterface, QStringLiteral("GetChildren"));
    const QDBusReply<QList<ObjectReference>> reply = bus_->call(call);
    std::vector<Node> found;
    if (!reply.isValid()) return found;
    for (const ObjectReference& reference : reply.value()) {
        Node node{reference.service, reference.path.path(), {}, {}};
        QDBusMessage nameCall = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        nameCall << accessibleInterface << QStringLiteral("Name");
        const QDBusReply<QDBusVariant> name = bus_->call(nameCall);
        if (name.isValid()) node.name = name.value().variant().toString();
        QDBusMessage roleCall =
            QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface, QStringLiteral("GetRoleName"));
        const QDBusReply<QString> role = bus_->call(roleCall);
        if (role.isValid()) node.role = role.value();
        found.push_back(std::move(node));
    }
    return found;
}

std::optional<quint32> AccessibilityTree::states(const Node& node) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface, QStringLiteral("GetState"));
    const QDBusReply<QList<quint32>> reply = bus_->call(call);
    if (!reply.isValid() || reply.value().isEmpty()) return std::nullopt;
    return reply.value().front();
}

std::optional<QString> AccessibilityTree::applicationService() {
    if (!bus_) return std::nullopt;
    for (const Node& application : children(registry, rootPath)) {
        const QDBusReply<uint> owner = bus_->interface()->servicePid(application.service);
        if (owner.isValid() && static_cast<pid_t>(owner.value()) == pid_) return application.service;
    }
    return std::nullopt;
}

std::vector<AccessibilityTree::Node> AccessibilityTree::nodes() {
    std::vector<Node> all;
    const auto service = applicationService();
    if (!service) return all;
    // Hidden subtrees (pages not chosen, sheets not shown) are not walked.
    std::vector<Node> pending = children(*service, rootPath);
    while (!pending.empty()) {
        Node node = std::move(pending.back());
        pending.pop_back();
        const auto state = states(node);
        if (!state || (*state & showingState) == 0) continue;
        node.states = *state;
        auto below = children(node.service, node.path);
        pending.insert(pending.end(), std::make_move_iterator(below.rbegin()), std::make_move_iterator(below.rend()));
        all.push_back(std::move(node));
    }
    return all;
}

std::optional<AccessibilityTree::Node> AccessibilityTree::find(const QString& name, const QString& role) {
    for (Node& node : nodes())
        if (node.name == name && (role.isEmpty() || node.role == role)) return std::move(node);
    return std::nullopt;
}

std::optional<AccessibilityTree::Node> AccessibilityTree::findStarting(const QString& prefix, const QString& role) {
    for (Node& node : nodes())
        if (node.name.startsWith(prefix) && (role.isEmpty() || node.role == role)) return std::move(node);
    return std::nullopt;
}

std::optional<AccessibilityTree::Extents> AccessibilityTree::extents(const Node& node) {
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Component"),
                                                       QStringLiteral("GetExtents"));
    call << quint32(0); // screen coordinates
    const QDBusReply<BusRectangle> reply = bus_->call(call);
    if (!reply.isValid()) return std::nullopt;
    const BusRectangle& box = reply.value();
    return Extents{box.x, box.y, box.width, box.height};
}

bool AccessibilityTree::press(const Node& node) {
    const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
    QDBusMessage countCall = QDBusMessage::createMethodCall(node.service, node.path,
                                                            QStringLiteral("org.freedesktop.DBus.Properties"),
                                                            QStringLiteral("Get"));
    countCall << actionInterface << QStringLiteral("NActions");
    const QDBusReply<QDBusVariant> count = bus_->call(countCall);
    if (!count.isValid()) return false;
    for (int index = 0; index < count.value().variant().toInt(); ++index) {
        QDBusMessage nameCall =
            QDBusMessage::createMethodCall(node.service, node.path, actionInterface, QStringLiteral("GetName"));
        nameCall << index;
        if (QDBusReply<QString>(bus_->call(nameCall)).value() != QStringLiteral("Press")) continue;
        QDBusMessage doCall =
            QDBusMessage::createMethodCall(node.service, node.path, actionInterface, QStringLiteral("DoAction"));
        doCall << index;
        const QDBusReply<bool> done = bus_->call(doCall);
        return done.isValid() && done.value();
    }
    return false;
}

} // namespace velmo::testing
