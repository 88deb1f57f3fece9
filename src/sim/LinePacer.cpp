#include "LinePacer.h"

#include <algorithm>

namespace tolvex {

LinePacer::LinePacer(TimerService& timers, int bitsPerSecond, std::function<void(const QByteArray&)> deliver)
    : timers_(timers), bitsPerSecond_(std::max(kBitsPerByte, bitsPerSecond)),
      chunkBytes_(std::max<qsizetype>(1, qsizetype(bitsPerSecond_) * kChunkMs / (1000 * kBitsPerByte))),
      deliver_(std::move(deliver))
{
}

LinePacer::~LinePacer()
{
    timers_.cancel(scheduled_);
}

void LinePacer::push(const QByteArray& bytes)
{
    queue_.append(bytes);
    // A pending pump means the line is still busy with the previous chunk.
    if (scheduled_ == 0) pump();
}

void LinePacer::pump()
{
    scheduled_ = 0;
    if (queue_.isEmpty()) return;
    const QByteArray chunk = queue_.left(chunkBytes_);
    queue_.remove(0, chunk.size());
    owedUs_ += std::int64_t{chunk.size()} * kBitsPerByte * 1'000'000 / bitsPerSecond_;
    const std::int64_t waitMs = owedUs_ / 1000;
    owedUs_ -= waitMs * 1000;
    // Scheduled before the chunk is handed on: what the receiver pushes back in its turn waits
    // for the line like everything else.
    scheduled_ = timers_.schedule(waitMs, [this] { pump(); });
    deliver_(chunk);
}

} // namespace tolvex
