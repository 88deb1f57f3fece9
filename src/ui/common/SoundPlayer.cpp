/*
 * Plays sounds through a single QSoundEffect, made at the first request that can be played and
 * reused by later ones; stopping before that does nothing.
 */
#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace tolvex {

namespace {

// Owned by the application object, so it goes before the application does and never outlives
// the audio system.
QPointer<QSoundEffect>& effect()
{
    static QPointer<QSoundEffect> instance;
    return instance;
}

} // namespace

QString SoundPlayer::resourcePath(const QString& name)
{
    return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
}

bool SoundPlayer::playSound(const QString& name, bool loop)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !QFile::exists(resourcePath(name))) return false;
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    // The QPointer turns null when the application object deletes the effect, so a dangling
    // pointer is never used.
    if (effect().isNull()) effect() = new QSoundEffect(app);
    QSoundEffect& sound = *effect();
    sound.stop();
    // QFile takes ":/sounds/x.wav", but a URL needs "qrc:/sounds/x.wav", hence the prefix.
    sound.setSource(QUrl(QStringLiteral("qrc") + resourcePath(name)));
    sound.setLoopCount(loop ? QSoundEffect::Infinite : 1);
    sound.play();
    return true;
}

void SoundPlayer::stopSound()
{
    if (!effect().isNull()) effect()->stop();
}

} // namespace tolvex
