// Reading the study off the window's thread: the result and the progress arrive on the caller's
// thread, and only the newest read is ever delivered.

#include "core/summary/detachedtask.h"
#include "core/summary/studyloader.h"
#include "studyfixture.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(StudySummary)

class TestStudyLoader : public QObject
{
    Q_OBJECT
private slots:
    void deliversOnCallersThread();
    void onlyNewestReadIsDelivered();
    void stuckWorkIsNeverWaitedFor();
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

// A read stuck in the system (a slow network disk) must hold up neither a cancel nor the
// receiver's destruction; when it comes loose later, nothing of it is delivered.
void TestStudyLoader::stuckWorkIsNeverWaitedFor()
{
    std::mutex mutex;
    std::condition_variable released;
    bool loose = false;
    int delivered = 0;
    std::shared_ptr<DetachedTask> task;
    {
        QObject receiver;
        task = DetachedTask::start(&receiver, [&](DetachedTask &self) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return loose; });
            self.post([&delivered] { ++delivered; });
        });
        task->cancel();
        // The receiver goes here, with its work still stuck: had anything waited for the
        // worker, the test would hang at this point.
    }
    QVERIFY(!task->isFinished());
    {
        std::lock_guard<std::mutex> lock(mutex);
        loose = true;
    }
    released.notify_all();
    QVERIFY(task->waitFinished(60000));
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);

    // Not cancelled, the same work delivers on the receiver's thread.
    QObject receiver;
    QThread *deliveredOn = nullptr;
    task = DetachedTask::start(&receiver, [&](DetachedTask &self) {
        self.post([&] {
            ++delivered;
            deliveredOn = QThread::currentThread();
        });
    });
    QTRY_COMPARE_WITH_TIMEOUT(delivered, 1, 60000);
    QCOMPARE(deliveredOn, QThread::currentThread());
}

QTEST_GUILESS_MAIN(TestStudyLoader)
#include "test_studyloader.moc"
