// The per-format stream pool that the PipeWire and Qt-sink outputs share: which stream is reused,
// which one is closed to make room, and that a sounding stream is never closed.

#include "platform/sound/streampool.h"

#include <QtTest>

namespace {

// The pool is told nothing of formats or of sound: what a stream holds reaches it only through the
// callbacks given to obtain() and find(). Two plain fields are therefore enough to stand for a
// real stream.
struct FakeStream
{
    int format = 0;
    bool sounding = false;
};

// Joins the formats in the order in which the pool lists its streams, so one string comparison
// checks both which streams are left and their order of use. Max is deduced, which lets the pools
// of three and of one share this helper.
template <int Max> QString formats(const StreamPool<FakeStream, Max> &pool)
{
    QStringList list;
    for (const auto &stream : pool.streams())
        list << QString::number(stream->format);
    return list.join(QLatin1Char(' '));
}

} // namespace

class TestStreamPool : public QObject
{
    Q_OBJECT
private slots:
    void keepsStreamsByUse_data();
    void keepsStreamsByUse();
    void failedOpeningChangesNothing();
};

void TestStreamPool::keepsStreamsByUse_data()
{
    // Steps on a pool of at most three streams: "pN" plays format N (its stream, opened if
    // needed, becomes current), "oN" opens N ahead without playing it, "sN" marks N's stream as
    // sounding, "qN" as quiet.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("order"); // formats, the one unused longest first
    QTest::addColumn<QString>("closed"); // formats closed, in order
    QTest::addColumn<int>("opened"); // streams opened in all

    QTest::newRow("the same format twice: one stream") << "p1 p1"
                                                       << "1"
                                                       << "" << 1;
    QTest::newRow("back to an open format: reused, current again") << "p1 p2 p1"
                                                                   << "2 1"
                                                                   << "" << 2;
    QTest::newRow("full: the one unused longest goes") << "p1 p2 p3 p4"
                                                       << "2 3 4"
                                                       << "1" << 4;
    // Playing 1 again moves it behind 3, so the order is 2 3 1 when 4 needs room: 2 goes, although
    // 1 was opened first.
    QTest::newRow("use decides, not opening order") << "p1 p2 p3 p1 p4"
                                                    << "3 1 4"
                                                    << "2" << 4;
    // The stream opened ahead is listed before the current one, so it counts as unused for longer.
    QTest::newRow("opened ahead: not current until played") << "p1 o2"
                                                            << "2 1"
                                                            << "" << 2;
    // The order runs 2 1, then 2 1 3, then 2 3 1; opening 4 closes 2.
    QTest::newRow("opened ahead and never played goes first") << "p1 o2 p3 p1 p4"
                                                              << "3 1 4"
                                                              << "2" << 4;
    QTest::newRow("a sounding stream stays; the next idle goes") << "p1 s1 p2 p3 p4"
                                                                 << "1 3 4"
                                                                 << "2" << 4;
    // The limit of three gives way when no stream may be closed: 4 is opened all the same.
    QTest::newRow("all sounding: the pool grows") << "p1 s1 p2 s2 p3 s3 p4"
                                                  << "1 2 3 4"
                                                  << "" << 4;
    // Going quiet closes nothing by itself. The pool holds 1 2 3 4 when 5 is asked for, so two
    // streams have to go to get back to three; 3 still sounds and stays.
    QTest::newRow("quiet again: closed at the next opening") << "p1 s1 p2 s2 p3 s3 p4 q1 q2 p5"
                                                             << "3 4 5"
                                                             << "1 2" << 5;
}

void TestStreamPool::keepsStreamsByUse()
{
    QFETCH(QString, steps);
    QFETCH(QString, order);
    QFETCH(QString, closed);
    QFETCH(int, opened);

    StreamPool<FakeStream, 3> pool;
    QStringList closedFormats;
    int openings = 0;
    // Steps are separated by exactly one space: a second one would give an empty step, which has
    // no first character to read.
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QChar action = step.at(0);
        const int format = step.mid(1).toInt();
        if (action == QLatin1Char('p') || action == QLatin1Char('o')) {
            // The callbacks in turn: does this stream fit, open a new one, may this one be closed,
            // and take over the one closed.
            FakeStream *stream = pool.obtain([format](const FakeStream &s) { return s.format == format; },
                [&] {
                    // Counted only when a stream is really opened, so a reused one shows as a
                    // lower total: "p1 p1" gives 1.
                    ++openings;
                    return std::make_unique<FakeStream>(FakeStream { format, false });
                },
                [](const FakeStream &s) { return !s.sounding; },
                [&](std::unique_ptr<FakeStream> s) { closedFormats << QString::number(s->format); });
            QVERIFY(stream);
            QCOMPARE(stream->format, format);
            if (action == QLatin1Char('p')) {
                pool.makeCurrent(stream);
                QCOMPARE(pool.current(), stream);
            }
        } else {
            // A step may mark only a format that is still open; otherwise the row fails here and
            // names the step.
            FakeStream *stream = pool.find([format](const FakeStream &s) { return s.format == format; });
            QVERIFY2(stream, qPrintable(step));
            stream->sounding = action == QLatin1Char('s');
        }
    }
    QCOMPARE(formats(pool), order);
    QCOMPARE(closedFormats.join(QLatin1Char(' ')), closed);
    QCOMPARE(openings, opened);
}

void TestStreamPool::failedOpeningChangesNothing()
{
    // With room for one stream, a second format can only come in at the cost of the first.
    StreamPool<FakeStream, 1> pool;
    FakeStream *first = pool.obtain([](const FakeStream &s) { return s.format == 1; },
        [] {
            return std::make_unique<FakeStream>(FakeStream { 1, false });
        },
        [](const FakeStream &) { return true; }, [](std::unique_ptr<FakeStream>) {});
    pool.makeCurrent(first);
    int closings = 0;
    // The first stream may be closed as far as the callback is concerned, so only the failed
    // opening can keep it in the pool.
    FakeStream *second
        = pool.obtain([](const FakeStream &s) { return s.format == 2; }, [] { return std::unique_ptr<FakeStream>(); },
            [](const FakeStream &) { return true; }, [&](std::unique_ptr<FakeStream>) { ++closings; });
    QVERIFY(!second);
    QCOMPARE(closings, 0); // the full pool's stream is not closed for a stream that never came
    QCOMPARE(pool.current(), first);
    QCOMPARE(formats(pool), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestStreamPool)
#include "test_streampool.moc"
