#pragma once
// Sound output through one QAudioSink in push mode, recordings decoded with libsndfile.

#include "platform/sound.h"

#include <QObject>

class WavPlayer : public QObject, public SoundOutput
{
    Q_OBJECT
public:
    explicit WavPlayer(QObject *parent = nullptr);
    ~WavPlayer() override;
    void playWav(const QString &path) override;
    void preload(const QStringList &paths) override;
    void alert() override;
};
