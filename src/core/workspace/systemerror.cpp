#include "core/workspace/systemerror.h"

#include <QtGlobal>
#include <cerrno>

namespace {

struct KnownError
{
    int code;
    const char *czech;
};

const KnownError kKnownErrors[] = {
    { ENOSPC, "Na disku není místo." },
#ifdef EDQUOT
    { EDQUOT, "Na disku není místo (vyčerpaná kvóta)." },
#endif
    { EACCES, "Chybí oprávnění." },
    { EPERM, "Chybí oprávnění." },
#ifdef EROFS
    { EROFS, "Disk je jen pro čtení." },
#endif
    { EIO, "Disk hlásí chybu čtení nebo zápisu (vadný nebo odpojený disk)." },
    { ENOENT, "Soubor nebo složka neexistuje." },
    { EEXIST, "Soubor nebo složka toho jména už existuje." },
    { ENOTDIR, "Část cesty není složka." },
    { EISDIR, "Na místě souboru je složka." },
    { ENAMETOOLONG, "Název je příliš dlouhý." },
    { EMFILE, "Program má otevřeno příliš mnoho souborů." },
};

} // namespace

QString systemErrorReason(int code)
{
    for (const KnownError &entry : kKnownErrors) {
        if (entry.code == code)
            return QString::fromUtf8(entry.czech);
    }
    return QStringLiteral("Systém hlásí chybu %1: %2").arg(QString::number(code), qt_error_string(code));
}

QString systemErrorReason(const QString &systemText)
{
    for (const KnownError &entry : kKnownErrors) {
        if (systemText == qt_error_string(entry.code))
            return QString::fromUtf8(entry.czech);
    }
    return systemText;
}
