#pragma once
// The workspace folders an operator chose last, offered again the next time the program asks
// for one. Kept as plain absolute paths, newest first.

#include <QString>
#include <QStringList>

constexpr int recentFolderLimit = 5;

// `recent` with `folder` put first: paths are compared after cleaning (a trailing separator or
// "a/../a" names the same folder), so a folder chosen again moves to the front instead of
// appearing twice; empty entries are dropped and the list keeps at most `limit` folders.
QStringList rememberFolder(const QStringList &recent, const QString &folder, int limit = recentFolderLimit);
