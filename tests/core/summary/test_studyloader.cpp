// Reading the study off the window's thread: the result and the progress arrive on the caller's
// thread, and only the newest read is ever delivered.

#include "studyfixture.h"
#include "core/summary/studyloader.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(StudySummary)

class TestStudyLoader : public QObject
{
    Q_OBJECT
private slots:
    void deliversOnCallersThread();
    void onlyNewestReadIsDelivered();
};

void TestStudyLoader::deliversOnCallersThread()
{
    TempWorkspace ws;
    for (int p = 1; p <= 450; ++p)
        ws.writeLines(resultName(p), resultLines(1));
    StudyLoader loader;
    QVector<QPair<int, int>> progress;
    QThread *progressThread = nullptr;
    connect(&loader, &StudyLoader::progress, this, [&](int done, int total) {
        progress.append({done, total});
        progressThread = QThread::currentThread();
    });
    StudySummary result;
    int finished = 0;
    connect(&loader, &StudyLoader::finished, this, [&](const StudySummary &summary) {
        result = summary;
        ++finished;
        QCOMPARE(QThread::currentThread(), thread());
    });
    loader.start(ws.root(), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
    QCOMPARE(result.listeners.size(), 450);
    QCOMPARE(result.skipped.size(), 0);
    QCOMPARE(progressThread, thread());
    QVERIFY(progress.size() >= 2);
    QVERIFY(progress.size() <= 202);
    QCOMPARE(progress.last(), qMakePair(450, 450));
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i].first > progress[i - 1].first);
    QVERIFY(450 > kStudyProgressThreshold);
}

void TestStudyLoader::onlyNewestReadIsDelivered()
{
    TempWorkspace first, second;
    for (int p = 1; p <= 300; ++p)
        first.writeLines(resultName(p), resultLines(1));
    second.writeLines(resultName(7), resultLines(2));
    StudyLoader loader;
    QVector<StudySummary> delivered;
    connect(&loader, &StudyLoader::finished, this, [&](const StudySummary &s) { delivered << s; });

    // A read that is replaced before it is delivered, then one that is cancelled.
    loader.start(first.root(), false);
    loader.start(second.root(), false);
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 60000);
    loader.wait();
    QCoreApplication::processEvents();
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered[0].listeners.size(), 1);
    QCOMPARE(delivered[0].listeners[0].participant, 7);

    loader.start(first.root(), false);
    loader.cancel();
    loader.wait();
    QCoreApplication::processEvents();
    QCOMPARE(delivered.size(), 1);

    // The loader can be destroyed while a read runs; nothing arrives afterwards.
    {
        StudyLoader shortLived;
        connect(&shortLived, &StudyLoader::finished, this, [&](const StudySummary &s) { delivered << s; });
        shortLived.start(first.root(), false);
    }
    QCoreApplication::processEvents();
    QCOMPARE(delivered.size(), 1);
}

QTEST_GUILESS_MAIN(TestStudyLoader)
#include "test_studyloader.moc"
