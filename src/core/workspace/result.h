#pragma once
// Outcome of a logic operation: success, or a problem for the user. Logic never talks to the
// user itself; the windows show the problem through showProblem() (platform/messages.h).

#include <QString>
#include <optional>
#include <utility>

// What went wrong, in a Czech text ready to be shown, and how it is shown.
struct Problem
{
    enum class Kind {
        Notice,  // the user asked for something that cannot be done so: the fixed message box
        Failure, // a file or the data let the program down: the general error box
    };
    Kind kind = Kind::Failure;
    QString text;
};

class Status
{
public:
    static Status success() { return Status(); }
    static Status failure(QString message) { return Status(Problem{Problem::Kind::Failure, std::move(message)}); }
    static Status notice(QString message) { return Status(Problem{Problem::Kind::Notice, std::move(message)}); }

    bool ok() const { return !m_problem.has_value(); }
    explicit operator bool() const { return ok(); }
    // The problem of a status that is not ok.
    const Problem &problem() const { return *m_problem; }
    // The problem's text; empty on success.
    const QString &message() const { return m_problem ? m_problem->text : empty(); }

private:
    Status() = default;
    explicit Status(Problem problem) : m_problem(std::move(problem)) {}
    static const QString &empty()
    {
        static const QString none;
        return none;
    }
    std::optional<Problem> m_problem;
};

// A value or a problem.
template<class T>
class Expected
{
public:
    Expected(T value) : m_value(std::move(value)) {}
    Expected(Status failure) : m_status(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &message() const { return m_status.message(); }
    Status status() const { return m_status; }

private:
    std::optional<T> m_value;
    Status m_status = Status::success();
};
