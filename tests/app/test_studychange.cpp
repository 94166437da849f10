// A study is not changed by accident: with listeners' results of the current study in the
// workspace (root, backups or another booth's folder), "Připravit vzorky a data" and "Generovat
// znovu" ask first, naming what changes, and "Ne" changes nothing. Results of an earlier study
// (another fingerprint) do not ask; after a change, the fingerprint is new.

#include "appfixture.h"
#include "core/preparation/studychange.h"
#include "core/workspace/sessionrecord.h"
#include "expectedorders.h"
#include "support/control.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Six sets whose recordings differ, and orders for N = 2.
void makeStudy(const TempWorkspace &ws)
{
    for (int test = 1; test <= 6; ++test) {
        ws.write(names::reference(test), "ref" + QByteArray::number(test));
        for (int s = 1; s <= 5; ++s)
            ws.write(names::sample(test, QString::number(s)), "s" + QByteArray::number(10 * test + s));
    }
    ws.mkdir("dotazniky");
    ws.write(names::orderFile(), expectedOrderFile(2, 1));
}

// A listener's result file in `folder` with a session record of `fingerprint` ("" : no record).
void listener(const TempWorkspace &ws, const QString &folder, int participant, const QString &fingerprint,
    bool withRecord = true)
{
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    ws.write(prefix + names::resultFile(participant), "x");
    if (!withRecord)
        return;
    SessionRecord record;
    record.participant = participant;
    record.start = QDateTime(QDate(2016, 3, 7), QTime(10, participant));
    record.fingerprint = fingerprint;
    ws.write(prefix + names::sessionRecord(participant), sessionRecordBytes(record));
}

} // namespace

class TestStudyChange : public QObject
{
    Q_OBJECT
private slots:
    void askedOnlyForResultsOfTheCurrentStudy_data();
    void askedOnlyForResultsOfTheCurrentStudy();
    void preparationAsksAndNoChangesNothing();
    void regenerationAsksEveryTime();
};

void TestStudyChange::askedOnlyForResultsOfTheCurrentStudy_data()
{
    QTest::addColumn<QStringList>("listeners"); // "folder|P|current" ("old": another study, "none": no record)
    QTest::addColumn<int>("counted");
    QTest::newRow("no results") << QStringList {} << 0;
    QTest::newRow("two of this study in the root") << QStringList { "|1|current", "|2|current" } << 2;
    QTest::newRow("an earlier study only") << QStringList { "|1|old", "zaloha_vysledku_01.03.2016 10-00|2|old" } << 0;
    QTest::newRow("older results without records count")
        << QStringList { "|1|none", "zaloha_vysledku_01.03.2016 10-00|1|none" } << 2;
    QTest::newRow("backups and another booth")
        << QStringList { "zaloha_vysledku_01.03.2016 10-00|1|current", "stanice_b2_07.03.2016 12-00|1|current",
               "stanice_b2_07.03.2016 12-00/zaloha_vysledku_06.03.2016 09-00|4|current", "|3|old" }
        << 3;
}

void TestStudyChange::askedOnlyForResultsOfTheCurrentStudy()
{
    QFETCH(QStringList, listeners);
    QFETCH(int, counted);
    AppFixture app;
    makeStudy(app.ws);
    const Workspace workspace(app.ws.root());
    const QString current = studyFingerprint(workspace)->hex;
    for (const QString &entry : listeners) {
        const QStringList parts = entry.split('|');
        listener(app.ws, parts[0], parts[1].toInt(), parts[2] == "current" ? current : QString(64, 'b'),
            parts[2] != "none");
    }
    const StudyResults results = currentStudyResults(workspace);
    QCOMPARE(results.listeners, counted);
    QCOMPARE(results.repetitions, 2);
}

void TestStudyChange::preparationAsksAndNoChangesNothing()
{
    AppFixture app;
    makeStudy(app.ws);
    const QString before = studyFingerprint(Workspace(app.ws.root()))->hex;
    for (int p = 1; p <= 12; ++p)
        listener(app.ws, QString(), p, before);
    const QByteArray orders = app.ws.read(names::orderFile());
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    QCOMPARE(control<QLineEdit>(prep, "Edit1")->text(), QStringLiteral("3")); // the box's start

    app.messages.answer = false; // "Ne", as Enter or Esc on the question gives
    control<QPushButton>(prep, "Button1")->click();
    QCOMPARE(app.messages.asked.size(), 1);
    QCOMPARE(app.messages.asked.first(),
        QStringLiteral("V pracovní složce jsou výsledky 12 posluchačů s 2 opakováními. Nová příprava změní nahrávky "
                       "v sadách i pořadí vzorků (počet opakování se změní z 2 na 3). Další posluchači by pak "
                       "hodnotili jinou studii než dosavadní; souhrn studie je ukáže odděleně podle otisku studie."
                       "\r\n\r\nPřipravit vzorky a data znovu?"));
    QCOMPARE(app.messages.askedButtons.first(), (QStringList { "Ano", "Ne" }));
    QCOMPARE(app.ws.read(names::orderFile()), orders);
    QVERIFY(!forms.orderReview->isVisible());
    QCOMPARE(studyFingerprint(Workspace(app.ws.root()))->hex, before);

    app.messages.answer = true;
    control<QPushButton>(prep, "Button1")->click();
    QCOMPARE(app.messages.asked.size(), 2);
    QVERIFY(app.messages.errors.isEmpty());
    QCOMPARE(app.ws.read(names::orderFile()), expectedOrderFile(3, app.clock.tick));
    QVERIFY(forms.orderReview->isVisible());
    // The study is another now: its fingerprint is new, and its results so far are none.
    QVERIFY(studyFingerprint(Workspace(app.ws.root()))->hex != before);
    QCOMPARE(currentStudyResults(Workspace(app.ws.root())).listeners, 0);
}

void TestStudyChange::regenerationAsksEveryTime()
{
    AppFixture app;
    makeStudy(app.ws);
    listener(app.ws, QString(), 1, studyFingerprint(Workspace(app.ws.root()))->hex);
    const QByteArray orders = app.ws.read(names::orderFile());
    Windows &forms = app.start();
    OrderReview &review = *forms.orderReview;
    app.application->preparation().open();
    control<QPushButton>(forms.preparationWindow, "Button2")->click(); // Aktuální data
    QVERIFY(review.isVisible());
    control<QLineEdit>(review, "Edit1")->setText("2");
    app.messages.answer = false;
    control<QPushButton>(review, "Button2")->click(); // Generovat znovu
    control<QPushButton>(review, "Button2")->click(); // a stray second press
    QCOMPARE(app.messages.asked.size(), 2);
    QVERIFY2(app.messages.asked.first().startsWith(QStringLiteral("V pracovní složce jsou výsledky 1 posluchače s 2 "
                                                                 "opakováními. Nová pořadí změní pořadí vzorků "
                                                                 "(počet opakování zůstane 2).")),
        qPrintable(app.messages.asked.first()));
    QVERIFY(app.messages.asked.first().endsWith(QStringLiteral("Generovat pořadí znovu?")));
    QCOMPARE(app.ws.read(names::orderFile()), orders);

    app.messages.answer = true;
    control<QPushButton>(review, "Button2")->click();
    QCOMPARE(app.messages.asked.size(), 3);
    QVERIFY(app.ws.read(names::orderFile()) != orders);
}

QTEST_MAIN(TestStudyChange)
#include "test_studychange.moc"
