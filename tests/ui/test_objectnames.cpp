// The prescribed object names as a contract: the helper through which every test reaches a
// control fails the test with a missing name, and the names that no other test reaches are
// reached here, window by window.

#include "appfixture.h"
#include "support/control.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

class TestObjectNames : public QObject
{
    Q_OBJECT
private slots:
    void missingNameFailsTheTest_data();
    void missingNameFailsTheTest();
    void namesNoOtherTestReaches_data();
    void namesNoOtherTestReaches();
};

void TestObjectNames::missingNameFailsTheTest_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing name") << "missingName" << 1 << R"(no QPushButton named "Button9" in Form1)";
    QTest::newRow("other type") << "wrongType" << 1 << R"(no QPushButton named "Button1" in Form1)";
    QTest::newRow("present") << "presentName" << 0 << "PASS   : ControlProbe::presentName()";
}

void TestObjectNames::missingNameFailsTheTest()
{
    QFETCH(QString, function);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(CONTROL_PROBE), { function });
    QVERIFY(probe.waitForFinished(60000));
    const QString output = QString::fromUtf8(probe.readAll());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == exitCode, qPrintable(output));
    QVERIFY2(output.contains(message), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("went on past")), qPrintable(output));
}

void TestObjectNames::namesNoOtherTestReaches_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    const struct
    {
        const char *window, *name, *type, *text;
    } rows[] = {
        { "Form1", "Label1", "QLabel", "Testovací data:" },
        { "Form3", "Label1", "QLabel", "počet opakování testu:" },
        { "Form6", "Label1", "QLabel", "Předtestový dotazník" },
        { "Form6", "Label2", "QLabel", "věk:" },
        { "Form8", "Label2", "QLabel", "počet opakování testu:" },
        { "Form9", "Label1", "QLabel", "" },
        { "Form11", "Label1", "QLabel", "" },
        { "Form11", "ProgressBar1", "QProgressBar", "" },
        { "Form11", "Button2", "QPushButton", "Zavřít" },
        { "Form11", "Button4", "QPushButton", "Přidat výsledky z jiné stanice" },
        { "Form11", "CheckBox3", "QCheckBox", "Pomůcky poslechu" },
        { "Form11", "CheckBox4", "QCheckBox", "Povinný poslech" },
    };
    for (const auto &row : rows)
        QTest::addRow("%s %s", row.window, row.name) << row.window << row.name << row.type << QString::fromUtf8(row.text);
}

// Each of the ten windows as the program creates it, found by its own object name.
static QWidget *window(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

void TestObjectNames::namesNoOtherTestReaches()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, text);
    AppFixture app;
    app.start();
    QWidget *shown = ::window(window);
    QVERIFY2(shown, qPrintable(window));
    QObject *found = control<QObject>(shown, name);
    QVERIFY2(found->inherits(qPrintable(type)), found->metaObject()->className());
    // A caption where the control has one, so the name is on the control the design means.
    if (!text.isEmpty())
        QCOMPARE(found->property("text").toString(), text);
}

QTEST_MAIN(TestObjectNames)
#include "test_objectnames.moc"
