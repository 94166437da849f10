#pragma once
// The calibration signals, generated here and played in a loop through the program's own sound
// output (the WavPlayer that plays the recordings), at 48 kHz, the same in both channels:
//   - pink noise (-3 dB per octave, 20 Hz to 20 kHz), 10 s long and looped without a seam, set
//     with libebur128 to -23,0 LUFS integrated over the loop (as the loudness of the recordings is
//     measured);
//   - a 1 kHz sine whose peak is -18 dBFS (1 s, a whole number of periods).
// Both are made once, on first use, and kept.

#include "platform/sound/calibration.h"

#include <memory>

struct DecodedAudio;
class WavPlayer;

class CalibrationPlayer : public CalibrationSound
{
public:
    explicit CalibrationPlayer(WavPlayer &player);

    void playCalibration(CalibrationSignal signal) override;
    void stopCalibration() override;

    static constexpr int kSampleRate = 48000;
    static constexpr double kNoiseLufs = -23.0;
    static constexpr double kSinePeakDbfs = -18.0;
    static constexpr double kSineHz = 1000.0;
    // The signal as it is played (looping).
    static std::shared_ptr<const DecodedAudio> generate(CalibrationSignal signal);

private:
    WavPlayer &m_player;
    std::shared_ptr<const DecodedAudio> m_noise;
    std::shared_ptr<const DecodedAudio> m_sine;
    bool m_playing = false;
};
