#include "core/summary/studyloader.h"

#include <QMetaObject>

StudyLoader::StudyLoader(QObject *parent)
    : QObject(parent)
{ }

StudyLoader::~StudyLoader()
{
    cancel();
    wait();
}

void StudyLoader::cancel()
{
    if (m_cancelled)
        m_cancelled->store(true);
    ++m_generation;
}

void StudyLoader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void StudyLoader::start(const QString &root, bool includeBackups)
{
    cancel();
    wait();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelled = cancelled;
    const quint64 generation = m_generation;
    // Results are posted to this object's thread and dropped there when their read is no longer
    // the newest. The destructor joins the thread before the object goes, and Qt discards the
    // events still queued for a deleted object.
    m_thread = std::thread([root, includeBackups, cancelled, generation, this] {
        int lastShown = -1;
        const auto report = [&](int done, int total) {
            if (cancelled->load())
                return false;
            const int step = qMax(1, (total + 199) / 200);
            if (done == total || done / step != lastShown) {
                lastShown = done / step;
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, done, total] {
                        if (generation == m_generation)
                            emit progress(done, total);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        };
        StudySummary summary = readStudy(root, includeBackups, report);
        if (summary.cancelled || cancelled->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, summary = std::move(summary)] {
                if (generation == m_generation)
                    emit finished(summary);
            },
            Qt::QueuedConnection);
    });
}
