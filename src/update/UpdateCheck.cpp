#include "UpdateCheck.h"

#include "AtomicFile.h"
#include "UpdateFetch.h"
#include "UpdateText.h"

#include <QCoreApplication>

namespace tolvex {

UpdateCheck::UpdateCheck(TimerService& timers, Config config, QObject* parent)
    : QObject(parent), timers_(timers), config_(std::move(config)),
      fetch_(std::make_unique<UpdateFetch>(timers)), tickTimer_(timers, kTickMs, [this] { tick(); })
{
    connect(fetch_.get(), &UpdateFetch::finished, this, &UpdateCheck::onFetched);
}

UpdateCheck::~UpdateCheck() = default;

QString UpdateCheck::noServerText()
{
    return QCoreApplication::translate(
        "tolvex::UpdateCheck",
        "Nie ustawiono adresu serwera aktualizacji: sprawdzanie aktualizacji jest wyłączone.");
}

QString UpdateCheck::badServerText(const QString& address)
{
    return QCoreApplication::translate("tolvex::UpdateCheck", "Adres serwera aktualizacji „") + address +
           QCoreApplication::translate("tolvex::UpdateCheck",
                                       "” jest nieprawidłowy: potrzebny jest adres http:// lub https://.");
}

QString UpdateCheck::connectingText(const QString& host)
{
    return QCoreApplication::translate("tolvex::UpdateCheck", "Łączę z ") + host + QStringLiteral("....");
}

void UpdateCheck::setAutomatic(bool on)
{
    automatic_ = on;
    if (on) countdown_ = kCountdownTicks;
}

void UpdateCheck::begin()
{
    if (automatic_ && !config_.serverAddress.trimmed().isEmpty()) {
        countdown_ = kCountdownTicks;
        tickTimer_.start();
    }
}

void UpdateCheck::stop()
{
    tickTimer_.stop();
    fetch_->cancel();
}

bool UpdateCheck::busy() const
{
    return fetch_->busy();
}

void UpdateCheck::tick()
{
    if (busy()) return;
    if (automatic_ && countdown_ > 0) {
        if (countdown_ == 1)
            startCheck();
        else
            --countdown_;
        return;
    }
    tickTimer_.stop();
}

void UpdateCheck::startCheck()
{
    if (busy()) return;
    countdown_ = 0;
    if (config_.serverAddress.trimmed().isEmpty()) {
        Q_EMIT checkStarted(QString());
        Q_EMIT textShown({noServerText()});
        return;
    }
    const auto url = updateFileUrl(config_.serverAddress, updateFileName(config_.languageCode));
    if (!url) {
        Q_EMIT checkStarted(QString());
        Q_EMIT textShown({badServerText(config_.serverAddress)});
        return;
    }
    Q_EMIT checkStarted(connectingText(url->host()));
    fetch_->get(*url);
}

void UpdateCheck::onFetched(bool ok, const QByteArray& body, const QString& error)
{
    const QStringList lines = ok ? updateTextLines(body) : QStringList{error};
    // An empty answer leaves the connecting line in place.
    if (lines.isEmpty()) return;
    keepScratchCopy(lines);
    const UpdateText text = parseUpdateText(lines);
    // Without news lines the answer itself is shown: an error line, or a text that is no update
    // text at all. Nothing is offered from it.
    if (text.info.isEmpty()) {
        Q_EMIT textShown(lines);
        return;
    }
    Q_EMIT textShown(text.info);
    serverVersion_ = text.version;
    const bool newer = isNewerVersion(config_.ownVersion, serverVersion_);
    // Showing the window starts a fresh check; the address below is still the one this answer
    // named, and the fresh answer fills the window again.
    if (newer) Q_EMIT newerVersionFound();
    if (!newer) return;
    // Only a web address goes to the desktop's browser: never a file or a program.
    if (const auto address = downloadUrl(text.url)) {
        downloadAddress_ = *address;
        Q_EMIT downloadOffered(downloadAddress_);
    }
}

void UpdateCheck::keepScratchCopy(const QStringList& lines) const
{
    // Only a copy of the last answer for whoever looks into the program's folder; a folder that
    // cannot be written costs nothing.
    if (config_.scratchFile.isEmpty()) return;
    writeFileAtomically(config_.scratchFile, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace tolvex
