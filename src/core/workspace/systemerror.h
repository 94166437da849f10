#pragma once
// The reasons of failed system calls in the user's words: one table of Czech sentences for the
// errors a lab meets (a full disk, a quota, missing rights, a read-only disk, a failing disk, a
// missing or an existing name), used by every message that names a file or a folder.

#include <QString>

// The Czech sentence for the system error `code` (an errno value), or for an unknown code the
// system's own text with its number, so that a message never goes without a reason.
QString systemErrorReason(int code);

// The same for a reason that Qt's file classes give as the system's text of errno: the Czech
// sentence when `systemText` is the text of a known error, else `systemText` itself.
QString systemErrorReason(const QString &systemText);
