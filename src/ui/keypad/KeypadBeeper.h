#pragma once

#include "BeepPattern.h"

#include <QByteArray>
#include <QBuffer>
#include <QObject>

#include <memory>
#include <vector>

class QAudioSink;

namespace tolvex {

// The keypad's beeper: plays a beep pattern (or the workstation's own short tone) as generated
// audio. The pattern's timing comes from beepSegments; this class only turns it into sound. Playing
// never blocks the window: the audio runs on its own while the window goes on. Without an audio
// device each tone becomes the desktop's plain beep, and nothing fails.
class KeypadBeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSampleRate = 22050;

    explicit KeypadBeeper(QObject* parent = nullptr);
    ~KeypadBeeper() override;

    // A new pattern replaces the one playing; 0 stops the beeper.
    void playPattern(quint32 pattern);
    // One tone (the beep for a message the keypad does not know).
    void playTone(int frequencyHz, int durationMs);
    void stop();

    // 16-bit mono PCM of the segments, tones at frequencyHz.
    static QByteArray pcm(const std::vector<BeepSegment>& segments, int frequencyHz, int sampleRate = kSampleRate);

private:
    void play(const std::vector<BeepSegment>& segments, int frequencyHz);

    std::unique_ptr<QAudioSink> sink_;
    QBuffer buffer_;
    QByteArray samples_;
};

} // namespace tolvex
