#pragma once

#include <QString>

namespace tolvex {

// The program's sounds (alarm, trouble, keypad) are resources ":/sounds/<name>.wav". One sound
// plays at a time: a new one replaces the one playing.
class SoundPlayer
{
public:
    // Plays the sound once, or over and over until stopSound(). False, without waiting or
    // failing, when there is no such sound or no audio output: the alarm window and the keypad
    // work on without sound.
    static bool playSound(const QString& name, bool loop);
    static void stopSound();

    static QString resourcePath(const QString& name);
};

} // namespace tolvex
