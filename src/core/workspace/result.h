#pragma once
// Outcome of a logic operation: success, or a Czech message ready to be shown to the user.
// Logic never talks to the user itself; the windows show the message.

#include <QString>
#include <optional>
#include <utility>

class Status
{
public:
    static Status success() { return Status(); }
    static Status failure(QString message) { return Status(std::move(message)); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }

private:
    Status() = default;
    explicit Status(QString message) : m_failed(true), m_message(std::move(message)) {}
    bool m_failed = false;
    QString m_message;
};

// A value or a failure message.
template<class T>
class Expected
{
public:
    Expected(T value) : m_value(std::move(value)) {}
    Expected(Status failure) : m_message(failure.message()) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &message() const { return m_message; }
    Status status() const { return ok() ? Status::success() : Status::failure(m_message); }

private:
    std::optional<T> m_value;
    QString m_message;
};
