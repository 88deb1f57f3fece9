#pragma once

#include "TimerService.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace tolvex {

// One HTTP GET of the update text, asynchronous on the main thread: the answer or one Polish
// line saying why there is none. A server that cannot be reached or keeps silent ends the fetch
// after kTimeoutMs on the program's clock, and an answer longer than kMaxBytes (by its announced
// length or by the bytes as they arrive) is cut off at once, so a broken or hostile server can
// neither hang the check nor fill the memory.
class UpdateFetch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::int64_t kTimeoutMs = 15000;
    static constexpr qint64 kMaxBytes = 64 * 1024;

    explicit UpdateFetch(TimerService& timers, QObject* parent = nullptr);
    ~UpdateFetch() override;

    // Starts the GET; finished() follows, never from within this call. Ignored while one runs.
    void get(const QUrl& url);
    bool busy() const { return !reply_.isNull(); }
    // Ends a running fetch without reporting it (the program closes).
    void cancel();

    // The error lines (also used by the tests, so a wording changes in one place).
    static QString refusedText(const QString& host);
    static QString hostNotFoundText(const QString& host);
    static QString timeoutText(const QString& host);
    static QString tooLargeText();
    static QString httpErrorText(int status, const QString& reason);
    static QString closedText(const QString& host);
    static QString otherErrorText(const QString& host, const QString& detail);

Q_SIGNALS:
    // ok: body holds the answer; otherwise error holds the line to show.
    void finished(bool ok, const QByteArray& body, const QString& error);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Ends the running fetch with the error line.
    void fail(const QString& error);
    // Forgets the reply (aborting it when still running) and the time-out.
    void release();
    int httpStatus() const;

    TimerService& timers_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    QString host_;
    TimerId timeout_ = 0;
};

} // namespace tolvex
