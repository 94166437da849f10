#pragma once
// A fault plan for the writers' system calls (core/workspace/diskio.h): it records every write,
// sync, close, rename, unlink and mkdir, and makes the call numbered `failAt` (from 1; 0: none)
// fail with `error` (EIO, ENOSPC, EDQUOT …), once. Installed for its lifetime.

#include "core/workspace/diskio.h"

#include <QFileInfo>
#include <QString>
#include <QVector>
#include <cerrno>
#include <initializer_list>
#include <mutex>
#include <optional>

struct DiskCall
{
    diskio::Operation operation;
    QString path;
};

inline const char *operationName(diskio::Operation operation)
{
    switch (operation) {
    case diskio::Operation::Write:
        return "write";
    case diskio::Operation::Sync:
        return "fsync";
    case diskio::Operation::Close:
        return "close";
    case diskio::Operation::Rename:
        return "rename";
    case diskio::Operation::Unlink:
        return "unlink";
    case diskio::Operation::MakeFolder:
        return "mkdir";
    }
    return "?";
}

// The reason the program gives for the errors a fault plan injects, as the user reads it.
inline QString expectedReason(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("Na disku není místo.");
    case EDQUOT:
        return QStringLiteral("Na disku není místo (vyčerpaná kvóta).");
    case EIO:
        return QStringLiteral("Chyba při zápisu na disk nebo čtení z něj (vstupně-výstupní chyba).");
    }
    return QString();
}

class DiskFaultPlan : public diskio::Faults
{
public:
    explicit DiskFaultPlan(int failAt = 0, int error = 0)
        : m_failAt(failAt)
        , m_error(error)
    {
        diskio::setFaults(this);
    }
    ~DiskFaultPlan() override { diskio::setFaults(nullptr); }
    DiskFaultPlan(const DiskFaultPlan &) = delete;
    DiskFaultPlan &operator=(const DiskFaultPlan &) = delete;

    int before(diskio::Operation operation, const QString &path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.append(DiskCall { operation, path });
        if (m_calls.size() != m_failAt)
            return 0;
        m_failed = DiskCall { operation, path };
        return m_error;
    }

    int count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_calls.size());
    }
    QVector<DiskCall> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // The call that was made to fail, once it has happened.
    std::optional<DiskCall> failed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }

private:
    mutable std::mutex m_mutex;
    int m_failAt;
    int m_error;
    QVector<DiskCall> m_calls;
    std::optional<DiskCall> m_failed;
};

// Every disk operation of `operations` on an entry named `name` (the last part of its path)
// fails with `error` while this lives: a disk that refuses one file or folder, whoever asks
// (permissions and the immutable attribute do not stop root, nor work on every file system).
class DiskRefusal : public diskio::Faults
{
public:
    DiskRefusal(std::initializer_list<diskio::Operation> operations, const QString &name, int error)
        : m_operations(operations)
        , m_name(name)
        , m_error(error)
    {
        diskio::setFaults(this);
    }
    ~DiskRefusal() override { diskio::setFaults(nullptr); }
    DiskRefusal(const DiskRefusal &) = delete;
    DiskRefusal &operator=(const DiskRefusal &) = delete;

    int before(diskio::Operation operation, const QString &path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_operations.contains(operation) || QFileInfo(path).fileName() != m_name)
            return 0;
        ++m_refused;
        return m_error;
    }
    // How many operations were refused so far.
    int refused() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_refused;
    }

private:
    mutable std::mutex m_mutex;
    QVector<diskio::Operation> m_operations;
    QString m_name;
    int m_error;
    int m_refused = 0;
};
