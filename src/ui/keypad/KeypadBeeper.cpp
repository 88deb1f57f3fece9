/*
 * Turns beep segments into 16-bit samples in memory and lets an audio sink read them in the
 * background. Patterns and single tones both go through play, which stops the old sound before it
 * builds the new one. The sink exists only if the default output accepts the format; otherwise
 * play falls back to the desktop beep.
 */
#include "KeypadBeeper.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tolvex {

KeypadBeeper::KeypadBeeper(QObject* parent) : QObject(parent)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;
    sink_ = std::make_unique<QAudioSink>(device, format);
}

KeypadBeeper::~KeypadBeeper()
{
    // The buffer is destroyed before the sink, as members go in reverse order, so the sink must
    // stop reading first.
    stop();
}

void KeypadBeeper::playPattern(quint32 pattern)
{
    play(beepSegments(pattern), kBeepFrequencyHz);
}

void KeypadBeeper::playTone(int frequencyHz, int durationMs)
{
    if (durationMs <= 0) return;
    play({{true, durationMs}}, frequencyHz);
}

void KeypadBeeper::stop()
{
    if (sink_) sink_->stop();
    buffer_.close();
}

void KeypadBeeper::play(const std::vector<BeepSegment>& segments, int frequencyHz)
{
    // QBuffer takes no new data while open, so the old sound has to be stopped and the buffer
    // closed before setData.
    stop();
    if (segments.empty()) return;
    if (!sink_) {
        // One beep stands for the whole list of segments.
        QApplication::beep();
        return;
    }
    samples_ = pcm(segments, frequencyHz);
    buffer_.setData(samples_);
    if (!buffer_.open(QIODevice::ReadOnly)) return;
    sink_->start(&buffer_);
}

QByteArray KeypadBeeper::pcm(const std::vector<BeepSegment>& segments, int frequencyHz, int sampleRate)
{
    QByteArray out;
    constexpr double kAmplitude = 0.3 * 32767;
    // The sample index runs on across segments, so the wave's phase does not restart at each tone.
    std::int64_t n = 0;
    for (const BeepSegment& s : segments) {
        // 64-bit arithmetic keeps the product from overflowing: 100000 ms at 22050 Hz is already
        // past the int range. Fractions are dropped, so 150 ms gives 3307 samples.
        const std::int64_t count = std::int64_t{s.durationMs} * sampleRate / 1000;
        for (std::int64_t i = 0; i < count; ++i, ++n) {
            const double phase = 2 * std::numbers::pi * frequencyHz * static_cast<double>(n) / sampleRate;
            // A square wave, as the keypad's buzzer sounds.
            const auto v = static_cast<std::int16_t>(s.tone ? (std::sin(phase) >= 0 ? kAmplitude : -kAmplitude) : 0);
            // Low byte first, then the high byte.
            out.append(static_cast<char>(v & 0xFF));
            out.append(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    return out;
}

} // namespace tolvex
