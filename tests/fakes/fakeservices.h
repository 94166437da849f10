#pragma once
// Recording fakes of the platform services, and a temporary workspace to build fixtures in.

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sound/calibration.h"
#include "platform/sound/outputinfo.h"
#include "platform/sound/sound.h"
#include "core/workspace/participantclaim.h"
#include "core/workspace/questionnairefiles.h"
#include "core/workspace/textio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

class FakeMessages : public MessageService
{
public:
    void inform(const QString &text) override { informed << text; all << text; }
    void error(const QString &text) override { errors << text; all << text; }
    // Answers from `answers` in turn, then `answer`.
    bool ask(const QString &text, const QString &yes, const QString &no) override
    {
        asked << text;
        all << text;
        askedButtons << QStringList { yes, no };
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    void clear() { informed.clear(); errors.clear(); asked.clear(); askedButtons.clear(); all.clear(); }
    QStringList informed; // fixed texts
    QStringList errors;   // general error box texts
    QStringList asked;    // questions
    QList<QStringList> askedButtons; // the two captions of each question
    QStringList all;      // all of them, in order
    QList<bool> answers;
    bool answer = true;
};

class FakeSound : public SoundOutput
{
public:
    void playWav(const QString &path) override { played << path; }
    // Recorded beside the path: `playbacks` holds one entry per playWavAt, none for playWav.
    void playWavAt(const QString &path, const Playback &playback) override
    {
        played << path;
        playbacks << playback;
    }
    void preload(const QStringList &paths) override { preloaded = paths; }
    void alert() override { played << QStringLiteral("<alert>"); }
    // The length a test gives a recording (by file name, "reference.wav"); unknown otherwise.
    qint64 durationMs(const QString &path) override { return durations.value(QFileInfo(path).fileName(), -1); }
    QHash<QString, qint64> durations;
    QStringList played;
    QList<Playback> playbacks;
    QStringList preloaded;
};

// Records the calibration signals asked for: "noise", "sine", "stop".
class FakeCalibration : public CalibrationSound
{
public:
    void playCalibration(CalibrationSignal signal) override
    {
        requests << (signal == CalibrationSignal::PinkNoise ? QStringLiteral("noise") : QStringLiteral("sine"));
    }
    void stopCalibration() override { requests << QStringLiteral("stop"); }
    QStringList requests;
};

// The sound output as a test sets it; counts the questions.
class FakeOutputInfo : public SoundOutputInfo
{
public:
    SoundOutputDescription describeOutput() const override
    {
        ++asked;
        return description;
    }
    SoundOutputDescription description = [] {
        SoundOutputDescription d;
        d.route = QStringLiteral("PulseAudio");
        d.sink = QStringLiteral("test");
        d.sampleRate = 44100;
        d.volumeDb = -6.0;
        return d;
    }();
    mutable int asked = 0;
};

// A fixed machine and process for claims and session records, so that files are the same on
// every machine and run; the process "runs" while `running` is true.
inline ClaimContext fixedProcess(const QString &host = QStringLiteral("stanice1"), qint64 pid = 4242)
{
    return { host, pid, QDateTime(QDate(2016, 3, 7), QTime(13, 5), Qt::UTC),
        [pid](qint64 asked) { return asked == pid; } };
}

class FakeClock : public Clock
{
public:
    QDateTime now() const override { return time; }
    quint32 tickMs() const override { return tick; }
    QDateTime time = QDateTime(QDate(2016, 3, 7), QTime(14, 5));
    quint32 tick = 5489;
};

// A workspace in a temporary folder; helpers write fixture files by relative name.
class TempWorkspace
{
public:
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }

    void mkdir(const QString &relative) const { QDir(m_dir.path()).mkpath(relative); }
    // Writes raw bytes, creating the folders on the way.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QDir(m_dir.path()).mkpath(QFileInfo(relative).path());
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture %s", qPrintable(relative));
        file.write(bytes);
    }
    // Writes lines ending in CR LF.
    void writeLines(const QString &relative, const QStringList &lines) const { write(relative, encodeLines(lines)); }
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }

    // Six complete test sets (small dummy WAV names; the content is not read) and an order
    // file with the given lines after the recordings.
    void makePreparedSets() const
    {
        for (int n = 1; n <= 6; ++n) {
            const QString folder = QStringLiteral("vzorky%1/").arg(n);
            write(folder + QStringLiteral("reference.wav"), "RIFF");
            for (int s = 1; s <= 5; ++s)
                write(folder + QStringLiteral("vzorek_%1.wav").arg(s), "RIFF");
        }
        mkdir(QStringLiteral("dotazniky"));
    }

private:
    QTemporaryDir m_dir;
};

// Questionnaire answers from a short fixture text "sex,age,experience": sex "m" or "f" (anything
// else ticks neither), the age text as it stands, experience "y" or "n" (anything else neither).
inline QuestionnaireAnswers answersFrom(const QString &spec)
{
    const QStringList parts = spec.split(',');
    QuestionnaireAnswers answers;
    answers.male = parts.value(0) == "m";
    answers.female = parts.value(0) == "f";
    answers.age = parts.value(1);
    answers.experienced = parts.value(2) == "y";
    answers.inexperienced = parts.value(2) == "n";
    return answers;
}
