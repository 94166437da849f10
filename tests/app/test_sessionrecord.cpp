// The operator's and the listeners' whole day through the real windows, reached only by their
// object names: preparation with its order review, two listening sessions (one test abandoned
// and taken again), the questionnaire evaluation and the backup. Every file the workspace holds
// at the end of each stage, every message and every sound is written into one record, which
// must equal tests/app/sessionrecord.txt byte for byte: any change of what the program writes,
// says or plays shows up as a difference in that file.
//
// SESSION_RECORD_WRITE=<path> writes the record there instead of comparing (to renew the
// reference after an intended change of behaviour).

#include "appfixture.h"
#include "support/control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

namespace {

QWidget *window(const QString &form)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == form)
            return widget;
    }
    qFatal("no window %s", qPrintable(form));
}

template<class T>
T *control(const QString &form, const QString &name)
{
    return control<T>(window(form), name);
}

void click(const QString &form, const QString &name)
{
    control<QAbstractButton>(form, name)->click();
}

// Every file under the root: relative name, size and SHA-256, sorted by name.
QStringList fileList(const TempWorkspace &ws)
{
    QStringList lines;
    QDirIterator it(ws.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(ws.root()).relativeFilePath(path);
        const QByteArray bytes = ws.read(relative);
        lines << QStringLiteral("%1  %2  %3")
                     .arg(relative)
                     .arg(bytes.size())
                     .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    lines.sort();
    return lines;
}

} // namespace

class TestSessionRecord : public QObject
{
    Q_OBJECT
private slots:
    void wholeDay();

private:
    void stage(const QString &name);
    void runSession(int session);

    AppFixture m_app;
    QStringList m_record;
    int m_soundsRecorded = 0;
    int m_messagesRecorded = 0;
};

// Appends the files, and the messages and sounds since the previous stage.
void TestSessionRecord::stage(const QString &name)
{
    m_record << QStringLiteral("== %1").arg(name);
    m_record << QStringLiteral("-- messages");
    for (int i = m_messagesRecorded; i < m_app.messages.all.size(); ++i)
        m_record << QString(m_app.messages.all[i]).replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    m_messagesRecorded = m_app.messages.all.size();
    m_record << QStringLiteral("-- sounds");
    for (int i = m_soundsRecorded; i < m_app.sound.played.size(); ++i)
        m_record << QDir(m_app.ws.root()).relativeFilePath(m_app.sound.played[i]);
    m_soundsRecorded = m_app.sound.played.size();
    m_record << QStringLiteral("-- files");
    m_record << fileList(m_app.ws);
}

// One listener: the questionnaire, six tests of the prepared repetitions (test 3 abandoned after
// one repetition and taken again), "Ukončit".
void TestSessionRecord::runSession(int session)
{
    click("Form1", "Button1");
    QVERIFY(window("Form6")->isVisible());
    click("Form6", session == 1 ? "RadioButton2" : "RadioButton1");
    control<QComboBox>("Form6", "ComboBox1")->setCurrentText(session == 1 ? "23" : "41");
    click("Form6", session == 1 ? "RadioButton4" : "RadioButton3");
    click("Form6", "Button1");
    QVERIFY(window("Form10")->isVisible());

    const int repetitions = m_app.session.repetitionCount;
    for (int test = 1; test <= 6; ++test) {
        click("Form10", QStringLiteral("BitBtn%1").arg(test));
        QVERIFY(window("Form2")->isVisible());
        if (test == 3) {
            click("Form2", "Button3");
            m_app.clock.tick += 1000;
            click("Form2", "Button7");
            window("Form2")->close(); // the listener leaves, "Ano" to the question
            QVERIFY(!window("Form2")->isVisible());
            click("Form10", "BitBtn3");
            QVERIFY(window("Form2")->isVisible());
        }
        for (int repetition = 1; repetition <= repetitions; ++repetition) {
            click("Form2", "Button1");
            click("Form2", QStringLiteral("Button%1").arg(1 + (repetition + test) % 5 + 1));
            for (int position = 1; position <= 5; ++position) {
                const int value = 10 + (session * 7 + test * 5 + repetition * 3 + position * 11) % 41;
                control<QSlider>("Form2", QStringLiteral("TrackBar%1").arg(position))->setValue(value);
            }
            m_app.clock.tick += 1000;
            click("Form2", "Button7");
        }
        QVERIFY(!window("Form2")->isVisible());
    }
    click("Form10", "BitBtn7");
    QVERIFY(window("Form5")->isVisible());
    QVERIFY(!window("Form10")->isVisible());
}

void TestSessionRecord::wholeDay()
{
    const TempWorkspace &ws = m_app.ws;
    for (int set = 1; set <= 6; ++set) {
        for (int take = 1; take <= 6; ++take)
            ws.write(QStringLiteral("vzorky%1/take%2.wav").arg(set).arg(take), QStringLiteral("RIFF %1/%2").arg(set).arg(take).toUtf8());
    }
    ws.mkdir("dotazniky");
    QImage mark(24, 24, QImage::Format_ARGB32);
    mark.fill(QColor(0, 160, 0));
    QVERIFY(mark.save(ws.path("zatrzitko.png")));
    m_app.start();
    stage("start");

    // Preparation: three repetitions, then the review generates four.
    click("Form1", "Button2");
    QVERIFY(window("Form3")->isVisible());
    control<QLineEdit>("Form3", "Edit1")->setText("3");
    click("Form3", "Button1");
    QVERIFY(window("Form8")->isVisible());
    m_app.clock.tick += 777;
    control<QLineEdit>("Form8", "Edit1")->setText("4");
    click("Form8", "Button2");
    click("Form8", "Button1");
    QVERIFY(!window("Form8")->isVisible());
    QVERIFY(!window("Form3")->isVisible());
    stage("preparation");

    runSession(1);
    stage("session 1");
    m_app.clock.tick += 60000;
    runSession(2);
    stage("session 2");

    click("Form1", "Button4");
    QVERIFY(window("Form7")->isVisible());
    stage("questionnaire evaluation");

    click("Form1", "Button5");
    QVERIFY(window("Form9")->isVisible());
    QVERIFY(m_app.confirmBackup());
    QVERIFY(!window("Form9")->isVisible());
    stage("backup");

    const QByteArray record = (m_record.join('\n') + '\n').toUtf8();
    if (const QByteArray out = qgetenv("SESSION_RECORD_WRITE"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(record);
        QSKIP("record written, nothing compared");
    }
    QFile reference(QStringLiteral(SESSION_RECORD_REFERENCE));
    QVERIFY(reference.open(QIODevice::ReadOnly));
    const QByteArray expected = reference.readAll();
    if (record != expected) {
        const QList<QByteArray> got = record.split('\n');
        const QList<QByteArray> want = expected.split('\n');
        for (int i = 0; i < qMax(got.size(), want.size()); ++i) {
            if (got.value(i) != want.value(i)) {
                qWarning("line %d\n  got:  %s\n  want: %s", i + 1, got.value(i).constData(), want.value(i).constData());
                break;
            }
        }
    }
    QVERIFY2(record == expected, "the day's files, messages or sounds differ from tests/app/sessionrecord.txt");
}

QTEST_MAIN(TestSessionRecord)
#include "test_sessionrecord.moc"
