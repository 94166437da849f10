#pragma once
// A recording meter whose figures the test sets per file (by its path relative to the workspace
// root, "vzorky2/vzorek_3.wav"); a file not set measures as `standard`. withGain() returns the
// file's bytes with a marker of the gain, or the failure set for that file.

#include "core/recordings/recordingfigures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <mutex>

class FakeMeter : public RecordingMeter
{
public:
    explicit FakeMeter(QString root) : m_root(std::move(root))
    {
        standard.sampleRate = 48000;
        standard.channels = 2;
        standard.bitDepth = 16;
        standard.frames = 480000;
        standard.seconds = 10.0;
        standard.loudness = -23.0;
        standard.truePeak = -6.0;
        standard.leadingSilence = 0.0;
    }

    Expected<RecordingFigures> measure(const QString &path) const override
    {
        const QString name = relative(path);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_measured;
        if (unreadable.contains(name))
            return Status::failure(unreadable.value(name));
        return figures.value(name, standard);
    }

    Expected<QByteArray> withGain(const QString &path, double gainDb) const override
    {
        const QString name = relative(path);
        std::lock_guard<std::mutex> lock(m_mutex);
        gains.insert(name, gainDb);
        if (gainFailures.contains(name))
            return Status::failure(gainFailures.value(name));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("nelze otevřít"));
        return file.readAll() + QByteArray("+gain ") + QByteArray::number(gainDb, 'f', 2);
    }

    int measured() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_measured;
    }

    RecordingFigures standard;
    QHash<QString, RecordingFigures> figures;
    QHash<QString, QString> unreadable;
    QHash<QString, QString> gainFailures;
    mutable QHash<QString, double> gains; // the gains asked for, by file

private:
    QString relative(const QString &path) const { return QDir(m_root).relativeFilePath(path); }
    QString m_root;
    mutable std::mutex m_mutex;
    mutable int m_measured = 0;
};
