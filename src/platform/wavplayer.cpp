#include "platform/wavplayer.h"

// Placeholder until the real sink lands: being replaced in the sound-output work.
WavPlayer::WavPlayer(QObject *parent) : QObject(parent) {}
WavPlayer::~WavPlayer() = default;
void WavPlayer::playWav(const QString &) {}
void WavPlayer::preload(const QStringList &) {}
void WavPlayer::alert() {}
