#pragma once
// A guard in front of Qt's screen-reader bridge on Linux (AT-SPI over D-Bus).
//
// Qt 6.4's bridge reads a request's arguments by position without counting them, so a single
// request with fewer arguments than it expects ends the program with SIGSEGV: Properties.GetAll
// (one argument where Get has two), GetChildAtIndex without its index, or Properties.Get of a
// "property" whose name makes it call a method that takes three arguments. Any local process on
// the session bus, a screen reader or a testing tool, can send such a request.
//
// The guard takes the bridge's place on the accessibility bus and passes on only requests that
// the bridge itself declares for the object asked (its introspection data): a method with exactly
// its declared argument types, Properties.Get of a declared property ("ss"), Properties.Set of a
// writable one ("ssv"), and the argument-free getters the bridge answers beside them. Every other
// request gets a D-Bus error reply and the program goes on.

#include <QString>
#include <QStringList>

// Puts the guard in front of the bridge whenever the bridge (re)registers on the accessibility
// bus. Call once after the QApplication exists; does nothing where there is no such bridge.
void guardAccessibilityBus();

// A refused request: the D-Bus error name and message of the reply. Empty when the request
// may pass to the bridge.
struct RequestRefusal
{
    QString errorName;
    QString message;
    bool refused() const { return !errorName.isEmpty(); }
};

// Whether `interfaceName`.`member` with argument types `signature` is refused for an object whose
// introspection data is `introspection`. For org.freedesktop.DBus.Properties, `arguments` holds
// the request's leading arguments as text (interface and property name). Only the bridge's own
// interfaces (org.a11y.atspi.*) and Properties are checked; other requests pass.
RequestRefusal accessibilityRequestRefusal(const QString &introspection, const QString &interfaceName,
    const QString &member, const QString &signature, const QStringList &arguments);
