#pragma once

#include "QtApp.h"
#include "TestHttpServer.h"
#include "TimerService.h"
#include "UpdateCheck.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tolvex::test {

// An update check of the program version 1.04.136 against a real HTTP server on 127.0.0.1; the
// check's clock (countdown, time-out) runs in virtual time, the sockets in real time. What the
// check reports is recorded.
class UpdateCheckFixture : public ::testing::Test
{
protected:
    static inline const QString kOwnVersion = QStringLiteral("1.04.136");
    static inline const QString kFilePath = QStringLiteral("/Uaktualniacze/Tolvex.txt");

    static QByteArray newerWithAddress()
    {
        return "[INFO]\r\n1=-Nowe mapy\r\n2=-Szybszy odczyt zdarze\xF1\r\n[URL]\r\nver=1.04.200\r\n"
               "url=https://example.com/tolvex-1.04.200.tar.gz\r\n";
    }

    // The check of the server `server` (the test server when not given).
    UpdateCheck& makeCheck(std::optional<QString> server = std::nullopt,
                           const QString& scratchFile = QString())
    {
        UpdateCheck::Config config;
        config.serverAddress = server.value_or(http.address());
        config.ownVersion = kOwnVersion;
        config.scratchFile = scratchFile;
        check = std::make_unique<UpdateCheck>(timers, std::move(config));
        QObject::connect(check.get(), &UpdateCheck::checkStarted, [this](const QString& t) { started << t; });
        QObject::connect(check.get(), &UpdateCheck::textShown,
                         [this](const QStringList& l) { shown.push_back(l); });
        QObject::connect(check.get(), &UpdateCheck::newerVersionFound, [this] { ++newerFound; });
        QObject::connect(check.get(), &UpdateCheck::downloadOffered,
                         [this](const QUrl& u) { offered.push_back(u); });
        return *check;
    }

    // Runs the event loop until the running check has ended (the limit only keeps a broken
    // build from hanging).
    bool finish()
    {
        return spinUntil([this] { return !check->busy(); });
    }

    QStringList lastShown() const { return shown.empty() ? QStringList() : shown.back(); }

    [[maybe_unused]] bool appReady_ = (ensureApplication(), true);
    VirtualTimerService timers;
    TestHttpServer http;
    std::unique_ptr<UpdateCheck> check;
    QStringList started;
    std::vector<QStringList> shown;
    int newerFound = 0;
    std::vector<QUrl> offered;
};

} // namespace tolvex::test
