#include "platform/accessibilitybus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QXmlStreamReader>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBridgeInterfacePrefix = QStringLiteral("org.a11y.atspi.");
// Where Qt's bridge registers its objects, and the name of its connection to the bus.
const QString kBridgePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kBridgeConnection = QStringLiteral("a11y");

// What one interface of an object declares in its introspection data.
struct DeclaredInterface
{
    bool found = false;
    QHash<QString, QString> methods; // name -> the types of its input arguments, concatenated
    QHash<QString, QString> properties; // name -> access: "read", "write" or "readwrite"
};

DeclaredInterface declaredInterface(const QString &introspection, const QString &interfaceName)
{
    DeclaredInterface declared;
    QXmlStreamReader xml(introspection);
    bool inside = false;
    QString method;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == u"method")
                method.clear();
            else if (xml.name() == u"interface")
                inside = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"interface") {
            inside = attributes.value(QLatin1String("name")) == interfaceName;
            declared.found = declared.found || inside;
        } else if (!inside) {
            continue;
        } else if (xml.name() == u"method") {
            method = attributes.value(QLatin1String("name")).toString();
            declared.methods.insert(method, QString());
        } else if (xml.name() == u"arg" && !method.isEmpty()
            && attributes.value(QLatin1String("direction")) != u"out") {
            declared.methods[method] += attributes.value(QLatin1String("type")).toString();
        } else if (xml.name() == u"property") {
            declared.properties.insert(attributes.value(QLatin1String("name")).toString(),
                attributes.value(QLatin1String("access")).toString());
        }
    }
    return declared;
}

RequestRefusal refuse(const char *error, const QString &message)
{
    return { QString::fromLatin1(error), message };
}

// The bridge's objects with the guard in front: a request goes on only when
// accessibilityRequestRefusal lets it.
class BridgeGuard : public QDBusVirtualObject
{
public:
    explicit BridgeGuard(QDBusVirtualObject *bridge)
        : QDBusVirtualObject(bridge)
        , m_bridge(bridge)
    { }

    QDBusVirtualObject *bridge() const { return m_bridge; }

    QString introspect(const QString &path) const override { return m_bridge ? m_bridge->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_bridge)
            return false;
        QStringList leading;
        const QList<QVariant> arguments = message.arguments();
        for (int i = 0; i < 2 && i < arguments.size(); ++i)
            leading << arguments.at(i).toString();
        const RequestRefusal refusal = accessibilityRequestRefusal(
            m_bridge->introspect(message.path()), message.interface(), message.member(), message.signature(), leading);
        if (!refusal.refused())
            return m_bridge->handleMessage(message, connection);
        connection.send(message.createErrorReply(refusal.errorName, refusal.message));
        return true;
    }

private:
    QPointer<QDBusVirtualObject> m_bridge;
};

// Puts a guard in front of the bridge registered on the accessibility bus, unless one is there.
void wrapBridge()
{
    QDBusConnection connection(kBridgeConnection);
    if (!connection.isConnected())
        return;
    QObject *registered = connection.objectRegisteredAt(kBridgePath);
    if (!registered || dynamic_cast<BridgeGuard *>(registered))
        return;
    auto *bridge = qobject_cast<QDBusVirtualObject *>(registered);
    if (!bridge)
        return;
    connection.unregisterObject(kBridgePath);
    auto *guard = new BridgeGuard(bridge);
    if (!connection.registerVirtualObject(kBridgePath, guard, QDBusConnection::SubPath)) {
        // A reader without the guard is still better than no reader at all.
        delete guard;
        connection.registerVirtualObject(kBridgePath, bridge, QDBusConnection::SubPath);
    }
}

// The bridge registers its objects right after it turns accessibility on (on the window thread,
// in the same call); the wrap is queued so that it runs just after, before any request to those
// objects is dispatched (requests arrive as events queued behind it).
class BridgeWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &wrapBridge, Qt::QueuedConnection);
    }
};

} // namespace

RequestRefusal accessibilityRequestRefusal(const QString &introspection, const QString &interfaceName,
    const QString &member, const QString &signature, const QStringList &arguments)
{
    if (interfaceName == kPropertiesInterface) {
        if (member != u"Get" && member != u"Set")
            return refuse("org.freedesktop.DBus.Error.NotSupported",
                QStringLiteral("Properties.%1 is not supported here; use Properties.Get.").arg(member));
        const QString expected = member == u"Get" ? QStringLiteral("ss") : QStringLiteral("ssv");
        if (signature != expected)
            return refuse("org.freedesktop.DBus.Error.InvalidArgs",
                QStringLiteral("Properties.%1 takes (%2), not (%3).").arg(member, expected, signature));
        const QString access
            = declaredInterface(introspection, arguments.value(0)).properties.value(arguments.value(1));
        if (access.isEmpty())
            return refuse("org.freedesktop.DBus.Error.UnknownProperty",
                QStringLiteral("No property %1.%2 here.").arg(arguments.value(0), arguments.value(1)));
        if (!access.contains(u"read") && member == u"Get")
            return refuse("org.freedesktop.DBus.Error.PropertyWriteOnly",
                QStringLiteral("Property %1 cannot be read.").arg(arguments.value(1)));
        if (!access.contains(u"write") && member == u"Set")
            return refuse("org.freedesktop.DBus.Error.PropertyReadOnly",
                QStringLiteral("Property %1 cannot be written.").arg(arguments.value(1)));
        return {};
    }
    if (!interfaceName.startsWith(kBridgeInterfacePrefix))
        return {};
    const DeclaredInterface declared = declaredInterface(introspection, interfaceName);
    if (!declared.found)
        return refuse(
            "org.freedesktop.DBus.Error.UnknownInterface", QStringLiteral("No interface %1 here.").arg(interfaceName));
    if (const auto method = declared.methods.constFind(member); method != declared.methods.constEnd()) {
        if (*method == signature)
            return {};
        return refuse("org.freedesktop.DBus.Error.InvalidArgs",
            QStringLiteral("%1 takes (%2), not (%3).").arg(member, *method, signature));
    }
    // Beside its declared methods the bridge answers, without arguments, each declared property
    // as a method "Get<name>", and GetInterfaces, which readers' client library asks for.
    const bool getter = member.startsWith(u"Get") && declared.properties.contains(member.mid(3));
    const bool interfaces = member == u"GetInterfaces" && interfaceName == u"org.a11y.atspi.Accessible";
    if ((getter || interfaces) && signature.isEmpty())
        return {};
    return refuse("org.freedesktop.DBus.Error.UnknownMethod",
        QStringLiteral("No method %1(%2) in %3.").arg(member, signature, interfaceName));
}

void guardAccessibilityBus()
{
    static BridgeWatch *watch = nullptr;
    if (watch)
        return;
    watch = new BridgeWatch;
    QAccessible::installActivationObserver(watch);
    // The bridge may have registered already.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &wrapBridge, Qt::QueuedConnection);
}
