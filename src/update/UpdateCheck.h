#pragma once

#include "TimerService.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace tolvex {

class UpdateFetch;

// The update check without its window. A check fetches the update text of the program's
// language from the server, shows its news lines (or the answer itself, or the error line),
// and offers the newer version it names. The window binds to the signals; tests drive it
// against a local HTTP server on the program's clock.
//
// The automatic check: when the box "Sprawdzaj automatycznie" is ticked at start and a server
// is set, a 500 ms timer counts 20 ticks down (about ten seconds) and then checks without
// showing the window; the window comes up only when the server offers a newer version. The
// countdown advances only while no check runs; unticking the box ends it.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr std::int64_t kTickMs = 500;
    static constexpr int kCountdownTicks = 20;
    // The language of the program's texts, which chooses the file on the server.
    static inline const QString kProgramLanguage = QStringLiteral("PL");

    struct Config
    {
        QString serverAddress;
        // The program's own version text ("1.04.136").
        QString ownVersion;
        QString languageCode = kProgramLanguage;
        // The scratch copy of the last answer (or error line); empty: none is kept.
        QString scratchFile;
    };

    UpdateCheck(TimerService& timers, Config config, QObject* parent = nullptr);
    ~UpdateCheck() override;

    static QString noServerText();
    static QString badServerText(const QString& address);
    static QString connectingText(const QString& host);

    // The box "Sprawdzaj automatycznie": ticking it sets the countdown to 20.
    void setAutomatic(bool on);
    bool automatic() const { return automatic_; }
    // "wwwver": the version text last read from the server.
    const QString& serverVersion() const { return serverVersion_; }
    void setServerVersion(const QString& version) { serverVersion_ = version; }

    // The program has started: the countdown runs when the box is ticked and a server is set.
    void begin();
    // The program closes: the countdown and a running fetch end without a word.
    void stop();

    // Starts a check (each showing of the window, the end of the countdown); nothing while one
    // runs, which goes on.
    void startCheck();
    bool busy() const;
    bool countingDown() const { return tickTimer_.isActive(); }
    // The last download address offered ("Pobierz").
    const QUrl& downloadAddress() const { return downloadAddress_; }

Q_SIGNALS:
    // A check begins: the banner and "Pobierz" go, the text area shows only this line.
    void checkStarted(const QString& connectingText);
    // The text area's lines: the news, or the answer itself, or the one error line.
    void textShown(const QStringList& lines);
    // The server's version is newer: the banner shows, and the window when it is hidden.
    void newerVersionFound();
    // The newer version can be fetched from this address: "Pobierz" opens it.
    void downloadOffered(const QUrl& address);

private:
    void tick();
    void onFetched(bool ok, const QByteArray& body, const QString& error);
    void keepScratchCopy(const QStringList& lines) const;

    TimerService& timers_;
    Config config_;
    std::unique_ptr<UpdateFetch> fetch_;
    Timer tickTimer_;
    bool automatic_ = true;
    int countdown_ = 0;
    QString serverVersion_;
    QUrl downloadAddress_;
};

} // namespace tolvex
