#pragma once
// Tests reach a window's controls as screen readers do: by their prescribed object names. So a
// test that touches a control also checks that the control carries its name.
//
// A missing name (or a control of another type under that name) fails the running test with the
// name and the window, and ends the test program with exit code 1, instead of dereferencing a
// null pointer: Qt Test cannot leave a test function early from inside a helper, so the helper
// throws, and the exception that Qt Test passes on ends the program quietly.

#include <QObject>
#include <QString>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>

struct MissingControl : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

namespace control_detail {

// Qt Test records an exception from a test function as a failure ("Caught unhandled exception")
// and throws it on; a MissingControl then ends the program with 1 rather than with an abort and
// a stack dump. Any other exception goes to the handler that was there before.
inline const bool quietOnMissingControl = [] {
    static const std::terminate_handler previous = std::set_terminate([] {
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const MissingControl &) {
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(1);
            } catch (...) { }
        }
        if (previous)
            previous();
        std::abort();
    });
    return true;
}();

// Fails the running test: `type` named `name` is not in `window`.
[[noreturn]] inline void failMissingControl(const char *type, const QString &name, const QObject *window)
{
    const QString what
        = QStringLiteral("no %1 named \"%2\" in %3")
              .arg(QLatin1String(type), name, window ? window->objectName() : QStringLiteral("(no window)"));
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    throw MissingControl(what.toStdString());
}

} // namespace control_detail

// The control of `window` (a window or any widget above the control) named `name` and of type T.
template <class T> T *control(const QObject *window, const QString &name)
{
    T *found = window ? window->findChild<T *>(name) : nullptr;
    if (!found)
        control_detail::failMissingControl(T::staticMetaObject.className(), name, window);
    return found;
}

template <class T> T *control(const QObject &window, const QString &name)
{
    return control<T>(&window, name);
}

template <class T> T *control(const QObject &window, const char *name)
{
    return control<T>(&window, QString::fromUtf8(name));
}

template <class T> T *control(const QObject *window, const char *name)
{
    return control<T>(window, QString::fromUtf8(name));
}

// The windows of a program are held by unique_ptr.
template <class T, class W> T *control(const std::unique_ptr<W> &window, const QString &name)
{
    return control<T>(window.get(), name);
}

template <class T, class W> T *control(const std::unique_ptr<W> &window, const char *name)
{
    return control<T>(window.get(), QString::fromUtf8(name));
}

// The series named `name` of the chart shown by `view` (a chart view reached by control<>): the
// series belong to the chart, not to the window, so they are no children the window could find.
template <class S, class View> S *chartSeries(View *view, const QString &name)
{
    for (auto *series : view->chart()->series()) {
        if (series->objectName() == name) {
            if (auto *found = qobject_cast<S *>(series))
                return found;
        }
    }
    control_detail::failMissingControl(S::staticMetaObject.className(), name, view);
}
