// The program as a screen reader or a testing tool reaches it over the accessibility bus: the
// real program runs on a private X server (Xvfb) and a private D-Bus session bus, on which this
// test stands in for the accessibility bus launcher. Malformed requests that end a Qt 6.4
// program without the guard get an error reply, every object of the tree answers the requests
// a reader makes, and the program keeps running throughout.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusName = QStringLiteral("accessibility-test");
// Generous: CI machines are shared and loaded.
constexpr int kStartTimeoutMs = 90000;
constexpr int kCallTimeoutMs = 30000;

// What the program's toolkit asks the session bus for: the accessibility bus's address. Here the
// session bus itself serves as the accessibility bus.
class A11yBusService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    explicit A11yBusService(const QString &address)
        : m_address(address)
    { }
public slots:
    QString GetAddress() { return m_address; }

private:
    QString m_address;
};

// Starts `program` with `arguments` and returns the first line it prints, "" on a timeout.
QString startAndReadLine(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    if (!process.waitForStarted(kStartTimeoutMs))
        return QString();
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && clock.elapsed() < kStartTimeoutMs)
        process.waitForReadyRead(1000);
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

class TestAccessibilityBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void malformedRequestsAnswerWithErrors_data();
    void malformedRequestsAnswerWithErrors();
    void everyObjectAnswersAReader();
    void cleanupTestCase();

private:
    // Sends a request to the program and waits for the answer (without blocking this test's own
    // event loop, which answers the program's question for the bus address).
    QDBusMessage call(
        const QString &path, const QString &interface, const QString &member, const QVariantList &arguments = {});
    bool programRuns() const { return m_program.state() == QProcess::Running; }
    QStringList children(const QString &path);

    QTemporaryDir m_dir;
    QProcess m_xserver;
    QProcess m_bus;
    QProcess m_program;
    QProcessEnvironment m_environment; // the program's: this X server and bus
    A11yBusService *m_service = nullptr;
    QString m_programName; // the program's unique name on the bus
    QString m_window; // the path of its first window
};

QDBusMessage TestAccessibilityBus::call(
    const QString &path, const QString &interface, const QString &member, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_programName, path, interface, member);
    message.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection(kBusName).asyncCall(message, kCallTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    while (!pending.isFinished() && clock.elapsed() < kCallTimeoutMs + 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return pending.reply();
}

QStringList TestAccessibilityBus::children(const QString &path)
{
    const QDBusMessage reply = call(path, kAccessible, QStringLiteral("GetChildren"));
    QStringList paths;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return paths;
    // a(so): the bus name and path of each child.
    const QDBusArgument array = reply.arguments().at(0).value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString name;
        QDBusObjectPath child;
        array.beginStructure();
        array >> name >> child;
        array.endStructure();
        paths << child.path();
    }
    array.endArray();
    return paths;
}

void TestAccessibilityBus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString display = startAndReadLine(m_xserver, QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24") });
    QVERIFY2(!display.isEmpty(), "Xvfb (package xvfb) did not start");

    const QString address = startAndReadLine(m_bus, QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--address=unix:path=%1/bus").arg(m_dir.path()) });
    QVERIFY2(!address.isEmpty(), "dbus-daemon (package dbus-daemon) did not start");

    QDBusConnection bus = QDBusConnection::connectToBus(address, kBusName);
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    m_service = new A11yBusService(address);
    QVERIFY(bus.registerObject(QStringLiteral("/org/a11y/bus"), m_service, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.a11y.Bus")));

    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display);
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    m_environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("workspace"))));
}

// A program that a request has ended is started again, so that each case stands on its own.
void TestAccessibilityBus::init()
{
    if (programRuns())
        return;
    m_programName.clear();
    m_window.clear();
    m_program.setProcessEnvironment(m_environment);
    m_program.setWorkingDirectory(m_dir.filePath(QStringLiteral("workspace")));
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(QStringLiteral(TESTOVANI_PROGRAM), {});
    QVERIFY2(m_program.waitForStarted(kStartTimeoutMs), qPrintable(m_program.errorString()));

    // The program is on the bus once one of the names there that belong to its process (it has
    // two: its session connection and its accessibility connection, here on the same bus)
    // answers for its root object with a window.
    QDBusConnection bus(kBusName);
    QElapsedTimer clock;
    clock.start();
    while (m_window.isEmpty() && programRuns() && clock.elapsed() < kStartTimeoutMs) {
        QTest::qWait(200);
        const QStringList names = bus.interface()->registeredServiceNames().value();
        for (const QString &name : names) {
            if (!name.startsWith(QLatin1Char(':'))
                || bus.interface()->servicePid(name).value() != uint(m_program.processId()))
                continue;
            m_programName = name;
            m_window = children(kRoot).value(0);
            if (!m_window.isEmpty())
                break;
        }
    }
    QVERIFY2(programRuns(), "the program ended while starting");
    QVERIFY2(!m_window.isEmpty(), "the program's windows did not appear on the accessibility bus");
}

void TestAccessibilityBus::malformedRequestsAnswerWithErrors_data()
{
    QTest::addColumn<bool>("onWindow"); // else on the root (the application)
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");

    const QString component = QStringLiteral("org.a11y.atspi.Component");
    const QVariantList accessible { kAccessible };
    QTest::newRow("GetAll on the root") << false << kProperties << QStringLiteral("GetAll") << accessible;
    QTest::newRow("GetAll on a window") << true << kProperties << QStringLiteral("GetAll") << accessible;
    QTest::newRow("GetAll of the component")
        << true << kProperties << QStringLiteral("GetAll") << QVariantList { component };
    QTest::newRow("Get without a property name") << true << kProperties << QStringLiteral("Get") << accessible;
    QTest::newRow("Get of a method's name") << true << kProperties << QStringLiteral("Get")
                                            << QVariantList { component, QStringLiteral("AccessibleAtPoint") };
    QTest::newRow("Set without a value") << false << kProperties << QStringLiteral("Set")
                                         << QVariantList { QStringLiteral("org.a11y.atspi.Application"),
                                                QStringLiteral("Id") };
    QTest::newRow("child without its index")
        << false << kAccessible << QStringLiteral("GetChildAtIndex") << QVariantList {};
    QTest::newRow("child index of a wrong type")
        << false << kAccessible << QStringLiteral("GetChildAtIndex") << QVariantList { QStringLiteral("0") };
    QTest::newRow("extents without coordinates")
        << true << component << QStringLiteral("GetExtents") << QVariantList {};
    QTest::newRow("point test with one coordinate")
        << true << component << QStringLiteral("Contains") << QVariantList { 10 };
}

void TestAccessibilityBus::malformedRequestsAnswerWithErrors()
{
    QFETCH(bool, onWindow);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);

    const QDBusMessage reply = call(onWindow ? m_window : kRoot, interface, member, arguments);
    // And it still answers; a program that does not has ended or is ending (wait for it, so that
    // the next case starts a new one).
    const QDBusMessage name = call(kRoot, kProperties, QStringLiteral("Get"), { kAccessible, QStringLiteral("Name") });
    if (name.type() != QDBusMessage::ReplyMessage)
        m_program.waitForFinished(kCallTimeoutMs);
    QVERIFY2(programRuns(),
        qPrintable(QStringLiteral("the program ended on the request (%1)")
                       .arg(m_program.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                          : QString::number(m_program.exitCode()))));
    QCOMPARE(name.type(), QDBusMessage::ReplyMessage);
    QVERIFY2(reply.type() == QDBusMessage::ErrorMessage, "the request was answered as if it were valid");
    QVERIFY2(reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply"), "the request got no answer");
}

// What a reader asks of every object it meets, asked of every object in the program's tree.
void TestAccessibilityBus::everyObjectAnswersAReader()
{
    QStringList pending { kRoot };
    QStringList seen;
    while (!pending.isEmpty() && seen.size() < 5000) {
        const QString path = pending.takeFirst();
        if (seen.contains(path) || path == QLatin1String("/org/a11y/atspi/null"))
            continue;
        seen << path;
        for (const QString &property : { QStringLiteral("Name"), QStringLiteral("Description"),
                 QStringLiteral("ChildCount"), QStringLiteral("Parent") }) {
            const QDBusMessage reply = call(path, kProperties, QStringLiteral("Get"), { kAccessible, property });
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
                qPrintable(path + QLatin1Char(' ') + property + QLatin1String(": ") + reply.errorMessage()));
        }
        for (const QString &member : { QStringLiteral("GetRole"), QStringLiteral("GetState"),
                 QStringLiteral("GetInterfaces"), QStringLiteral("GetAttributes") }) {
            const QDBusMessage reply = call(path, kAccessible, member);
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
                qPrintable(path + QLatin1Char(' ') + member + QLatin1String(": ") + reply.errorMessage()));
        }
        QCOMPARE(call(path, kProperties, QStringLiteral("GetAll"), { kAccessible }).type(), QDBusMessage::ErrorMessage);
        QVERIFY2(programRuns(), qPrintable(QStringLiteral("the program ended at %1").arg(path)));
        pending << children(path);
    }
    qInfo("%d objects asked", int(seen.size()));
    // The root, the main window and its controls.
    QVERIFY2(seen.size() > 5, qPrintable(seen.join(QLatin1Char(' '))));
}

void TestAccessibilityBus::cleanupTestCase()
{
    for (QProcess *process : { &m_program, &m_bus, &m_xserver }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000))
            process->kill();
        process->waitForFinished(10000);
    }
    delete m_service;
}

QTEST_GUILESS_MAIN(TestAccessibilityBus)
#include "test_accessibilitybus.moc"
