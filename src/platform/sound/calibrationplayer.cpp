#include "platform/sound/calibrationplayer.h"

#include "platform/recordings/loudnessmeter.h"
#include "platform/sound/wavdecoder.h"
#include "platform/sound/wavplayer.h"

#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kNoiseSeconds = 10;
constexpr int kSeamFrames = CalibrationPlayer::kSampleRate / 20; // 50 ms

std::shared_ptr<DecodedAudio> stereo(const std::vector<double> &mono)
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->sampleRate = CalibrationPlayer::kSampleRate;
    audio->channels = 2;
    audio->fileChannels = 2;
    audio->loops = true;
    audio->samples.resize(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        audio->samples[2 * i] = audio->samples[2 * i + 1] = float(mono[i]);
    return audio;
}

// A second-order section (RBJ's cookbook, Butterworth Q), transposed direct form II.
struct Biquad
{
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    static Biquad pass(double hz, bool high)
    {
        const double w = 2.0 * kPi * hz / CalibrationPlayer::kSampleRate;
        const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        const double b = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
        return Biquad { b / a0, (high ? -2.0 * b : 2.0 * b) / a0, b / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
    }
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Pink noise from 20 Hz to 20 kHz: white noise through a sum of one-pole low-passes with corners
// two octaves apart, each weighted by the inverse square root of its corner (so that at every
// frequency the stage of the next corner up dominates and the level falls by 3 dB per octave),
// then band-limited by second-order high- and low-passes, so that a server resampling to
// 44,1 kHz takes nothing of it away.
std::vector<double> pinkNoise(size_t frames)
{
    std::mt19937 random(20240314);
    std::normal_distribution<double> white(0.0, 1.0);
    constexpr int kStages = 6;
    const double corners[kStages] = { 40.0, 160.0, 640.0, 2560.0, 10240.0, 40960.0 };
    double state[kStages] = {};
    double poles[kStages];
    double weights[kStages];
    for (int k = 0; k < kStages; ++k) {
        poles[k] = std::exp(-2.0 * kPi * corners[k] / CalibrationPlayer::kSampleRate);
        weights[k] = std::sqrt(corners[0] / corners[k]) * (1.0 - poles[k]);
    }
    Biquad band[] = { Biquad::pass(20.0, true), Biquad::pass(20000.0, false), Biquad::pass(20000.0, false) };
    // The filters settle before the first frame kept.
    const size_t settle = CalibrationPlayer::kSampleRate;
    std::vector<double> noise(frames);
    for (size_t i = 0; i < frames + settle; ++i) {
        const double input = white(random);
        double value = 0;
        for (int k = 0; k < kStages; ++k) {
            state[k] = poles[k] * state[k] + input;
            value += weights[k] * state[k];
        }
        for (Biquad &section : band)
            value = section.run(value);
        if (i >= settle)
            noise[i - settle] = value;
    }
    return noise;
}

std::shared_ptr<const DecodedAudio> makeNoise()
{
    const size_t frames = size_t(kNoiseSeconds) * CalibrationPlayer::kSampleRate;
    // The tail beyond the loop is blended into its start with equal power (the two are
    // independent noise), so that the end runs on into the beginning without a step.
    const std::vector<double> raw = pinkNoise(frames + kSeamFrames);
    std::vector<double> loop(raw.begin(), raw.begin() + long(frames));
    for (int i = 0; i < kSeamFrames; ++i) {
        const double angle = 0.5 * kPi * (i + 0.5) / kSeamFrames;
        loop[size_t(i)] = raw[frames + size_t(i)] * std::cos(angle) + raw[size_t(i)] * std::sin(angle);
    }
    auto audio = stereo(loop);
    // Measured over two passes of the loop, as it sounds; then set to the level.
    std::vector<float> twice(audio->samples.begin(), audio->samples.end());
    twice.insert(twice.end(), audio->samples.begin(), audio->samples.end());
    const LoudnessOfSamples measured =
        measureSamples(twice.data(), qint64(twice.size() / 2), 2, CalibrationPlayer::kSampleRate);
    const float gain = float(std::pow(10.0, (CalibrationPlayer::kNoiseLufs - measured.loudness) / 20.0));
    for (float &value : audio->samples)
        value *= gain;
    return audio;
}

std::shared_ptr<const DecodedAudio> makeSine()
{
    const double amplitude = std::pow(10.0, CalibrationPlayer::kSinePeakDbfs / 20.0);
    std::vector<double> sine(CalibrationPlayer::kSampleRate);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = amplitude * std::sin(2.0 * kPi * CalibrationPlayer::kSineHz * double(i) / CalibrationPlayer::kSampleRate);
    return stereo(sine);
}

} // namespace

CalibrationPlayer::CalibrationPlayer(WavPlayer &player)
    : m_player(player)
{ }

std::shared_ptr<const DecodedAudio> CalibrationPlayer::generate(CalibrationSignal signal)
{
    return signal == CalibrationSignal::PinkNoise ? makeNoise() : makeSine();
}

void CalibrationPlayer::playCalibration(CalibrationSignal signal)
{
    std::shared_ptr<const DecodedAudio> &audio = signal == CalibrationSignal::PinkNoise ? m_noise : m_sine;
    if (!audio)
        audio = generate(signal);
    m_player.playDecoded(audio);
    m_playing = true;
}

void CalibrationPlayer::stopCalibration()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_player.playDecoded(nullptr);
}
