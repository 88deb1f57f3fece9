#pragma once

// Processor time and memory of a running process, for the benchmarks that measure what a program
// of the family costs (the relay server under load, at rest, while a workstation reads through
// it; the MQTT bridge and its broker).

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace tolvex::bench {

// Time the process has run, in seconds, or -1 when it cannot be read. The scheduler's own count
// (/proc/<pid>/task/*/schedstat, nanoseconds) is exact; utime + stime from /proc/<pid>/stat, the
// fallback, are sampled at the clock tick (4 ms at 250 Hz), which for a process that wakes briefly
// a few dozen times a second is off by half either way over a minute. Threads that ended before
// the call no longer count.
inline double cpuSecondsOf(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    double ran = 0;
    bool counted = !threads.isEmpty();
    for (const QString& thread : threads) {
        QFile f(tasks.filePath(thread + QStringLiteral("/schedstat")));
        bool ok = false;
        const double ns = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble(&ok) : 0;
        if (!ok) {
            counted = false;
            break;
        }
        ran += ns / 1e9;
    }
    if (counted) return ran;

    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    // Fields after the command name (which may hold blanks) start behind the last ')'.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// A value in kB from /proc/<pid>/status ("VmRSS", "VmHWM"), or -1 when it cannot be read.
inline long statusKb(qint64 pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLong();
    }
    return -1;
}

} // namespace tolvex::bench
