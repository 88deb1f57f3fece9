#include "UpdateFetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct UpdateFetchTexts
{
    Q_DECLARE_TR_FUNCTIONS(UpdateFetchTexts)
};
} // namespace

namespace tolvex {

namespace {

// A reason phrase comes from the server: shown only as a short line of plain text.
constexpr qsizetype kMaxReasonChars = 80;

} // namespace

UpdateFetch::UpdateFetch(TimerService& timers, QObject* parent)
    : QObject(parent), timers_(timers), network_(new QNetworkAccessManager(this))
{
}

UpdateFetch::~UpdateFetch()
{
    release();
}

QString UpdateFetch::refusedText(const QString& host)
{
    return UpdateFetchTexts::tr("Serwer ") + host + UpdateFetchTexts::tr(" odmówił połączenia.");
}

QString UpdateFetch::hostNotFoundText(const QString& host)
{
    return UpdateFetchTexts::tr("Nie znaleziono serwera ") + host + QLatin1Char('.');
}

QString UpdateFetch::timeoutText(const QString& host)
{
    return UpdateFetchTexts::tr("Serwer ") + host + UpdateFetchTexts::tr(" nie odpowiedział w ciągu 15 s.");
}

QString UpdateFetch::tooLargeText()
{
    return UpdateFetchTexts::tr("Odpowiedź serwera jest za duża (ponad 64 KiB).");
}

QString UpdateFetch::httpErrorText(int status, const QString& reason)
{
    QString text = UpdateFetchTexts::tr("Serwer odpowiedział błędem HTTP ") + QString::number(status);
    if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
    return text + QLatin1Char('.');
}

QString UpdateFetch::closedText(const QString& host)
{
    return UpdateFetchTexts::tr("Serwer ") + host +
           UpdateFetchTexts::tr(" zamknął połączenie bez odpowiedzi.");
}

QString UpdateFetch::otherErrorText(const QString& host, const QString& detail)
{
    return UpdateFetchTexts::tr("Błąd połączenia z serwerem ") + host + QStringLiteral(": ") + detail;
}

void UpdateFetch::get(const QUrl& url)
{
    if (busy()) return;
    host_ = url.host();
    body_.clear();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Plain bytes only: a compressed answer would be unpacked before its size could be counted.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    // The bytes are taken as they arrive; the network keeps no more than the limit waiting.
    reply->setReadBufferSize(kMaxBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateFetch::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateFetch::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateFetch::onFinished);
    timeout_ = timers_.schedule(kTimeoutMs, [this] {
        timeout_ = 0;
        fail(timeoutText(host_));
    });
}

void UpdateFetch::cancel()
{
    release();
}

int UpdateFetch::httpStatus() const
{
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void UpdateFetch::onMetaData()
{
    if (!reply_ || httpStatus() >= 300) return;
    bool known = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > kMaxBytes) fail(tooLargeText());
}

void UpdateFetch::onReadyRead()
{
    if (!reply_) return;
    const QByteArray bytes = reply_->readAll();
    // An error page is not the update text: only its status is reported.
    if (httpStatus() >= 300) return;
    body_ += bytes;
    if (body_.size() > kMaxBytes) fail(tooLargeText());
}

void UpdateFetch::onFinished()
{
    if (!reply_) return;
    const int status = httpStatus();
    // A redirection still standing at the end is one the fetch would not follow.
    if (status >= 300) {
        const QString reason =
            QString::fromLatin1(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                                    .toByteArray()
                                    .left(kMaxReasonChars))
                .simplified();
        fail(httpErrorText(status, reason));
        return;
    }
    switch (reply_->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::ConnectionRefusedError:
        fail(refusedText(host_));
        return;
    case QNetworkReply::HostNotFoundError:
        fail(hostNotFoundText(host_));
        return;
    case QNetworkReply::RemoteHostClosedError:
        fail(closedText(host_));
        return;
    case QNetworkReply::TimeoutError:
        fail(timeoutText(host_));
        return;
    default:
        fail(otherErrorText(host_, reply_->errorString()));
        return;
    }
    body_ += reply_->readAll();
    if (body_.size() > kMaxBytes) {
        fail(tooLargeText());
        return;
    }
    const QByteArray body = std::exchange(body_, QByteArray());
    release();
    Q_EMIT finished(true, body, QString());
}

void UpdateFetch::fail(const QString& error)
{
    release();
    Q_EMIT finished(false, QByteArray(), error);
}

void UpdateFetch::release()
{
    if (timeout_ != 0) timers_.cancel(std::exchange(timeout_, 0));
    body_.clear();
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning()) reply->abort();
        reply->deleteLater();
    }
}

} // namespace tolvex
