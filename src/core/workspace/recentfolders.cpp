/*
 * Builds a newest-first folder list by passing the latest choice and then the older ones through
 * one filter.
 */
#include "core/workspace/recentfolders.h"

#include <QDir>

QStringList rememberFolder(const QStringList &recent, const QString &folder, int limit)
{
    QStringList kept;
    const auto keep = [&](const QString &path) {
        if (path.isEmpty() || kept.size() >= limit)
            return;
        const QString clean = QDir::cleanPath(path);
        if (!kept.contains(clean))
            kept.append(clean);
    };
    // Goes first, so a full list loses its oldest entry.
    keep(folder);
    for (const QString &path : recent)
        keep(path);
    return kept;
}
