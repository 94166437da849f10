// The questionnaire and the test list: validation, the ten-line record, the order in which the
// tests can be taken, their check marks, "Ukončit", and a whole session of six tests.

#include "sessionfixture.h"
#include "support/control.h"

#include <QClipboard>
#include <QtTest>

// Drives the questionnaire and the test list through their real widgets, then compares the visible
// windows, the collected messages, the session state and the bytes on disk with what is expected.
// Each test function builds its own SessionApp, so no state passes from one to another. The path
// is fixed: pressTest() brings up the questionnaire, a valid save puts the test list over it, and
// a test button opens the rating window, which hides again after the last repetition is confirmed.
// Tests that start at the list use startAndAnswer() to get past the questionnaire. Controls are
// looked up by object name, so renaming one breaks the lookups here.
static const QByteArray kHeader = "test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5\r\n";

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it supplies the rows for the slot of the same name without the suffix, which then runs
// once per row.
class TestTestList : public QObject
{
    Q_OBJECT
private slots:
    void questionnaireLayout();
    void questionnaireRefused_data();
    void questionnaireRefused();
    void questionnaireRecord_data();
    void questionnaireRecord();
    void questionnaireRecordWriteError();
    void pastedAgeStaysOnOneLine_data();
    void pastedAgeStaysOnOneLine();
    void testListLayout();
    void closeRequestsRefused();
    void sixTestsInTurn();
    void focusOnNextDueTest();
    void endSessionLeavesMainWindow();
};

void TestTestList::questionnaireLayout()
{
    SessionApp app(ordersOf(1));
    app.pressTest();
    QuestionnaireForm &form = app.questionnaire();
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowModality(), Qt::ApplicationModal);
    QCOMPARE(form.windowTitle(), QStringLiteral("Dotazník"));
    QCOMPARE(form.size(), QSize(345, 375));
    // Without the hint the title bar offers no close button; closeRequestsRefused() covers close
    // requests that arrive another way.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Předtestový dotazník"));
    QVERIFY(control<QLabel>(form, "Label1")->font().bold() && control<QLabel>(form, "Label1")->font().underline());
    QCOMPARE(control<QLabel>(form, "Label1")->font().pixelSize(), 20);
    QCOMPARE(control<QGroupBox>(form, "RadioGroup1")->title(), QStringLiteral("pohlaví:"));
    QCOMPARE(control<QGroupBox>(form, "RadioGroup2")->title(), QStringLiteral("Mám předchozí zkušenost s testováním?"));
    QCOMPARE(control<QLabel>(form, "Label2")->text(), QStringLiteral("věk:"));
    QCOMPARE(control<QPushButton>(form, "Button1")->text(), QStringLiteral("Uložit a spustit test"));
    // Ages 10 to 90 inclusive make 81 items, so item i reads 10 + i. Other tests depend on this
    // when they pick an age by index.
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->count(), 81);
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->itemText(0), QStringLiteral("10"));
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->itemText(80), QStringLiteral("90"));
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->currentText(), QStringLiteral("20"));
    QVERIFY(control<QComboBox>(form, "ComboBox1")->isEditable());
    // The two answers of a group exclude each other; the groups are independent.
    control<QRadioButton>(form, "RadioButton1")->click();
    control<QRadioButton>(form, "RadioButton3")->click();
    // The click order matters: 3 is chosen between 1 and 2, so the click on 2 has to clear 1 while
    // leaving 3 checked. If all the buttons shared one group, 3 would be cleared as well.
    control<QRadioButton>(form, "RadioButton2")->click();
    QVERIFY(!control<QRadioButton>(form, "RadioButton1")->isChecked());
    QVERIFY(control<QRadioButton>(form, "RadioButton3")->isChecked());
}

// The non-zero codes are also the numbers in the radio buttons' object names, which lets the test
// build the name from the code. With both answers missing only the message about sex is expected,
// which fixes the order of the checks.
void TestTestList::questionnaireRefused_data()
{
    QTest::addColumn<int>("sex"); // 0 none, 1 muž, 2 žena
    QTest::addColumn<int>("experience"); // 0 none, 3 ano, 4 ne
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing chosen: sex first") << 0 << 0 << "Zadej pohlaví.";
    QTest::newRow("experience only") << 0 << 3 << "Zadej pohlaví.";
    QTest::newRow("sex only") << 2 << 0 << "Zadej zkušenost s testováním.";
}

void TestTestList::questionnaireRefused()
{
    QFETCH(int, sex);
    QFETCH(int, experience);
    QFETCH(QString, message);
    SessionApp app(ordersOf(1));
    app.pressTest();
    QuestionnaireForm &form = app.questionnaire();
    if (sex)
        control<QRadioButton>(form, QStringLiteral("RadioButton%1").arg(sex))->click();
    if (experience)
        control<QRadioButton>(form, QStringLiteral("RadioButton%1").arg(experience))->click();
    control<QPushButton>(form, "Button1")->click();
    // The whole list is compared, so a second message in the same attempt would fail too.
    QCOMPARE(app.messages.all, QStringList { message });
    QVERIFY(form.isVisible());
    QVERIFY(!app.testList().isVisible());
    // The record file already exists at this point, as questionnaireRecordWriteError() shows by
    // removing it. Empty content therefore means that the refused attempt wrote nothing.
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 1.txt"), QByteArray());

    // Corrected, the same record is saved.
    control<QRadioButton>(form, "RadioButton1")->click();
    // These clicks also replace an answer the row had already given: "sex only" moves from button
    // 2 to 1, and "experience only" from 3 to 4.
    control<QRadioButton>(form, "RadioButton4")->click();
    control<QPushButton>(form, "Button1")->click();
    // Five captions, each followed by its value on a line of its own, give ten line ends.
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 1.txt").count("\r\n"), 10);
    QVERIFY(app.testList().isVisible());
}

// Each record holds both options of a question, with 1 under the chosen one and 0 under the other.
// The age is stored exactly as entered, with no check that it is a number.
void TestTestList::questionnaireRecord_data()
{
    QTest::addColumn<bool>("male");
    QTest::addColumn<bool>("experienced");
    QTest::addColumn<QString>("typedAge"); // null: the age picked from the list, item "67"
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("muž, picked 67, ano") << true << true << QString()
                                         << QByteArray("-- muz --\r\n1\r\n-- zena --\r\n0\r\n-- vek --\r\n67\r\n"
                                                       "-- zkusenosti ano --\r\n1\r\n-- zkusenosti ne --\r\n0\r\n");
    QTest::newRow("žena, typed abc, ne") << false << false << "abc"
                                         << QByteArray("-- muz --\r\n0\r\n-- zena --\r\n1\r\n-- vek --\r\nabc\r\n"
                                                       "-- zkusenosti ano --\r\n0\r\n-- zkusenosti ne --\r\n1\r\n");
    // The empty string is not a null QString, so this row takes the typing branch and clears the
    // field. The age line stays in the record, just empty, and the count of ten lines holds.
    QTest::newRow("typed empty") << true << false << ""
                                 << QByteArray("-- muz --\r\n1\r\n-- zena --\r\n0\r\n-- vek --\r\n\r\n"
                                               "-- zkusenosti ano --\r\n0\r\n-- zkusenosti ne --\r\n1\r\n");
    // The file is UTF-8: ř becomes the two bytes C5 99. The hex escape ends by itself before the
    // "i", because that is not a hex digit.
    QTest::newRow("typed with diacritics") << false << true << "třicet"
                                           << QByteArray("-- muz --\r\n0\r\n-- zena --\r\n1\r\n-- vek --\r\n"
                                                         "t\xc5\x99icet\r\n-- zkusenosti ano --\r\n1\r\n"
                                                         "-- zkusenosti ne --\r\n0\r\n");
}

void TestTestList::questionnaireRecord()
{
    QFETCH(bool, male);
    QFETCH(bool, experienced);
    QFETCH(QString, typedAge);
    QFETCH(QByteArray, record);
    SessionApp app(ordersOf(1));
    app.pressTest();
    QuestionnaireForm &form = app.questionnaire();
    (male ? control<QRadioButton>(form, "RadioButton1") : control<QRadioButton>(form, "RadioButton2"))->click();
    (experienced ? control<QRadioButton>(form, "RadioButton3") : control<QRadioButton>(form, "RadioButton4"))->click();
    if (typedAge.isNull()) {
        // Item 57 reads 10 + 57 = 67, the age expected in the record and in the session's answers.
        control<QComboBox>(form, "ComboBox1")->setCurrentIndex(57);
    } else {
        control<QComboBox>(form, "ComboBox1")->lineEdit()->selectAll();
        // Removes the preselected 20 first, so that the inserted text is the whole age and the
        // empty row really leaves an empty field.
        QTest::keyClick(control<QComboBox>(form, "ComboBox1")->lineEdit(), Qt::Key_Delete);
        control<QComboBox>(form, "ComboBox1")->lineEdit()->insert(typedAge); // as typed (key clicks carry ASCII only)
    }
    control<QPushButton>(form, "Button1")->click();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 1.txt"), record);
    QCOMPARE(app.session.answers.male, male);
    QCOMPARE(app.session.answers.experienced, experienced);
    QCOMPARE(app.session.answers.age, typedAge.isNull() ? QStringLiteral("67") : typedAge);
    // The test list is shown over the questionnaire, which stays beneath it.
    QVERIFY(app.testList().isVisible());
    QCOMPARE(app.testList().windowModality(), Qt::ApplicationModal);
    QVERIFY(form.isVisible());
}

void TestTestList::questionnaireRecordWriteError()
{
    SessionApp app(ordersOf(1));
    app.pressTest();
    // Something took the record's place after the session start.
    QVERIFY(QFile::remove(app.ws.path("dotazniky/dotaznik - 1.txt")));
    // A directory with the record's name makes opening it as a file fail, which provokes the write
    // error without relying on file permissions.
    app.ws.mkdir("dotazniky/dotaznik - 1.txt");
    control<QRadioButton>(app.questionnaire(), "RadioButton1")->click();
    control<QRadioButton>(app.questionnaire(), "RadioButton3")->click();
    control<QPushButton>(app.questionnaire(), "Button1")->click();
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains("dotaznik - 1.txt"), qPrintable(app.messages.errors[0]));
    // A failed save must not move on: the questionnaire stays up with its answers and the list
    // does not appear.
    QVERIFY(app.questionnaire().isVisible());
    QVERIFY(!app.testList().isVisible());

    QVERIFY(QDir(app.ws.path("dotazniky/dotaznik - 1.txt")).removeRecursively());
    // Only the save button is pressed again. The ten lines prove that the earlier choices survived
    // the error and that the save can be repeated.
    control<QPushButton>(app.questionnaire(), "Button1")->click();
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 1.txt").count("\r\n"), 10);
    QVERIFY(app.testList().isVisible());
}

// Each line break or tab character turns into one space, so CR LF gives two: "25\r\nx" becomes "25
// x". Trailing spaces are kept, as in "2 5 ". A break left in the age would add lines to the
// record and shift the values after it.
void TestTestList::pastedAgeStaysOnOneLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("age");
    QTest::newRow("CR LF") << "25\r\nx" << "25  x";
    QTest::newRow("LF and a tab") << "2\n5\t" << "2 5 ";
    QTest::newRow("line separator") << QString("3") + QChar(0x2028) + "0" << "3 0";
}

void TestTestList::pastedAgeStaysOnOneLine()
{
    QFETCH(QString, pasted);
    QFETCH(QString, age);
    SessionApp app(ordersOf(1));
    app.pressTest();
    QuestionnaireForm &form = app.questionnaire();
    control<QRadioButton>(form, "RadioButton1")->click();
    control<QRadioButton>(form, "RadioButton3")->click();
    QGuiApplication::clipboard()->setText(pasted);
    // Confirms that the clipboard returns the control characters unchanged; otherwise the
    // replacement checked below might have happened before the paste.
    QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
    control<QComboBox>(form, "ComboBox1")->lineEdit()->selectAll();
    control<QComboBox>(form, "ComboBox1")->lineEdit()->paste();
    // The text is already on one line in the field, before anything is saved.
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->currentText(), age);
    control<QPushButton>(form, "Button1")->click();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 1.txt"),
        encodeLines({ "-- muz --", "1", "-- zena --", "0", "-- vek --", age, "-- zkusenosti ano --", "1",
            "-- zkusenosti ne --", "0" }));
    QCOMPARE(app.session.answers.age, age);
}

void TestTestList::testListLayout()
{
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    TestList &form = app.testList();
    QCOMPARE(form.windowTitle(), QStringLiteral("Seznam testů"));
    QCOMPARE(form.size(), QSize(420, 323));
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    // Tests 1 to 3 fill the left column and 4 to 6 the right one, with rows 80 pixels apart. The
    // seventh button sits midway between the columns: (32 + 272) / 2 = 152.
    const QRect geometries[] = { { 32, 24, 120, 38 }, { 32, 104, 120, 38 }, { 32, 184, 120, 38 }, { 272, 24, 120, 38 },
        { 272, 104, 120, 38 }, { 272, 184, 120, 38 }, { 152, 256, 120, 38 } };
    for (int n = 1; n <= 7; ++n) {
        BitBtn *button = app.testButton(n);
        QCOMPARE(button->text(), n <= 6 ? QStringLiteral("Test %1").arg(n) : QStringLiteral("Ukončit"));
        QCOMPARE(button->geometry(), geometries[n - 1]);
        QCOMPARE(button->font().pixelSize(), 13);
        // At the start only test 1 can be taken; the end button is disabled as well.
        QCOMPARE(button->isEnabled(), n == 1);
        QVERIFY(!button->hasGlyph());
    }
}

void TestTestList::closeRequestsRefused()
{
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    // QWidget::close() returns false when the close event is ignored, so both the result and the
    // visibility below are checked.
    QVERIFY(!app.testList().close());
    QVERIFY(!app.questionnaire().close());
    QVERIFY(app.testList().isVisible());
    QVERIFY(app.questionnaire().isVisible());
}

void TestTestList::sixTestsInTurn()
{
    // N = 2; the second repetition presents 2, 3, 4, 5, 1. In test t the slider of position k
    // is set to 10 + t + k in repetition 1 and to 20 + t + k in repetition 2.
    SessionApp app(ordersOf(2, { { 2, 3, 4, 5, 1 } }));
    app.startAndAnswer();
    for (int t = 1; t <= 6; ++t) {
        // Finished tests stay enabled: in round t, buttons 1 to t are on and the later ones off.
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(app.testButton(n)->isEnabled(), n <= t);
        QVERIFY(!app.testButton(7)->isEnabled());
        app.testButton(t)->click();
        QVERIFY(app.rating().isVisible());
        QCOMPARE(control<QLabel>(app.rating(), "Label4")->text(), QStringLiteral("1/2"));
        QCOMPARE(app.positionLabels(), QStringList({ "1", "2", "3", "4", "5" }));
        QCOMPARE(app.sound.preloaded.first(), app.ws.path(QStringLiteral("vzorky%1/reference.wav").arg(t)));
        // Button4 plays position 3. In repetition 1 that is sample 3; in repetition 2 the order 2,
        // 3, 4, 5, 1 puts sample 4 there, so the second press must play another file although the
        // position labels stay the same.
        control<QPushButton>(app.rating(), "Button4")->click();
        QCOMPARE(app.sound.played.last(), app.ws.path(QStringLiteral("vzorky%1/vzorek_3.wav").arg(t)));
        app.confirm({ 10 + t + 1, 10 + t + 2, 10 + t + 3, 10 + t + 4, 10 + t + 5 });
        control<QPushButton>(app.rating(), "Button4")->click();
        QCOMPARE(app.sound.played.last(), app.ws.path(QStringLiteral("vzorky%1/vzorek_4.wav").arg(t)));
        app.confirm({ 20 + t + 1, 20 + t + 2, 20 + t + 3, 20 + t + 4, 20 + t + 5 });
        QVERIFY(!app.rating().isVisible());
        QVERIFY(app.testButton(t)->hasGlyph());
    }
    QCOMPARE(app.messages.all, QStringList(6, QStringLiteral("Testování bylo úspěšně dokončeno.")));

    // Slider values are tenths: 12 becomes "1,2" followed by a separator. The quotes keep the
    // decimal comma from being read as a column break.
    auto tenth = [](int value) { return QStringLiteral("\"%1,%2\",").arg(value / 10).arg(value % 10).toLatin1(); };
    for (int t = 1; t <= 6; ++t) {
        QByteArray expected = kHeader + "1,";
        // Repetition 1 runs in natural order, so position and sample agree: for t = 1 the row is
        // 1,2 to 1,6.
        for (int s = 1; s <= 5; ++s)
            expected += tenth(10 + t + s);
        // Columns follow the sample, not the position. For t = 1, sample 1 was heard last and gets
        // 20 + 1 + 5 = 26, written "2,6", while sample 2 was heard first and gets 22, written
        // "2,2".
        expected += "\r\n2,";
        // Sample s was presented at position s - 1 (sample 1 at position 5).
        for (int s = 1; s <= 5; ++s)
            expected += tenth(20 + t + (s == 1 ? 5 : s - 1));
        expected += "\r\n";
        QCOMPARE(app.ws.read(app.ratingFile(t)), expected);
    }
    // The list is exact: one file per test, lettered a to f, and no other CSV beside them.
    QCOMPARE(app.workspace->listFiles(QString(), "*.csv"),
        QStringList(
            { "test - 1a.csv", "test - 1b.csv", "test - 1c.csv", "test - 1d.csv", "test - 1e.csv", "test - 1f.csv" }));
    QVERIFY(app.testButton(7)->isEnabled());
    QVERIFY(!app.session.testRatingFile->isOpen());

    // Every test is done now: each button only says so.
    app.messages.clear();
    for (int t = 1; t <= 6; ++t)
        app.testButton(t)->click();
    QStringList done;
    for (int t = 1; t <= 6; ++t)
        done << QStringLiteral("Test číslo %1 je už splněný.").arg(t);
    QCOMPARE(app.messages.all, done);
    QVERIFY(!app.rating().isVisible());
    // Still the header and two repetitions: pressing the button of a finished test added no row.
    QCOMPARE(app.ws.read(app.ratingFile(6)).count("\r\n"), 3);
}

void TestTestList::focusOnNextDueTest()
{
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    // Keyboard focus is only dependable once the window is active, and the rest of this test works
    // through the focused widget.
    QVERIFY(QTest::qWaitForWindowActive(&app.testList()));
    QTest::mouseClick(app.testButton(1), Qt::LeftButton);
    for (int t = 1; t <= 6; ++t) {
        QVERIFY(app.rating().isVisible());
        // Shows that the Space press of the previous round started exactly the next test. With one
        // repetition, a single confirm() finishes it.
        QCOMPARE(app.session.currentTest, t);
        app.confirm();
        QVERIFY(!app.rating().isVisible());
        // Space in the list presses what is due next: the next test, after test 6 "Ukončit".
        QCOMPARE(app.testList().focusWidget(), app.testButton(t + 1));
        // After test 6 the focus is on the end button, and pressing that would end the session, so
        // the loop stops at checking the focus.
        if (t < 6)
            QTest::keyClick(app.testList().focusWidget(), Qt::Key_Space);
    }
    QCOMPARE(app.messages.all, QStringList(6, QStringLiteral("Testování bylo úspěšně dokončeno.")));
}

void TestTestList::endSessionLeavesMainWindow()
{
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    for (int t = 1; t <= 6; ++t)
        app.runTest(t);
    // Calls the session directly instead of clicking button 7, so this covers the closing of the
    // three windows and not the button's connection.
    app.application->session().endSession();
    QVERIFY(!app.testList().isVisible());
    QVERIFY(!app.questionnaire().isVisible());
    QVERIFY(!app.rating().isVisible());
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTestList)
#include "test_testlist.moc"
