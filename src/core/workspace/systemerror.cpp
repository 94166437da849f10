/*
 * Turns system errors into Czech sentences by searching one table from the top, either by errno
 * number or by the text Qt gives for that number. A reason the table lacks comes back in the
 * system's own words.
 */
#include "core/workspace/systemerror.h"

#include <QtGlobal>
#include <cerrno>

namespace {

struct KnownError
{
    int code;
    // Decoded with fromUtf8, so the literals must be compiled as UTF-8.
    const char *czech;
};

// The system errors a write, a sync, a rename or a folder can give, in the user's words.
const KnownError kKnownErrors[] = {
    { ENOSPC, "Na disku není místo." },
#ifdef EDQUOT
    { EDQUOT, "Na disku není místo (vyčerpaná kvóta)." },
#endif
    { EIO, "Chyba při zápisu na disk nebo čtení z něj (vstupně-výstupní chyba)." },
    { EACCES, "Chybí oprávnění." },
    { EPERM, "Chybí oprávnění." },
#ifdef EROFS
    { EROFS, "Disk je jen pro čtení." },
#endif
    { ENOENT, "Soubor nebo složka neexistuje." },
    { EEXIST, "Soubor nebo složka toho jména už existuje." },
    { ENOTDIR, "Část cesty není složka." },
    { EISDIR, "Na místě souboru je složka." },
#ifdef ELOOP
    { ELOOP, "Na místě souboru je symbolický odkaz; program přes odkazy nezapisuje." },
#endif
    { ENAMETOOLONG, "Název je příliš dlouhý." },
    { EXDEV, "Soubor nelze přesunout na jiný disk." },
    { EMFILE, "Program má otevřeno příliš mnoho souborů." },
    { ENFILE, "Systém má otevřeno příliš mnoho souborů." },
    { EFBIG, "Soubor je příliš velký." },
    { EBUSY, "Soubor nebo složka se právě používá." },
    { ENOTEMPTY, "Složka není prázdná." },
    { EINVAL, "Systém operaci odmítl (neplatný argument)." },
};

} // namespace

QString systemErrorReason(int code)
{
    for (const KnownError &entry : kKnownErrors) {
        if (entry.code == code)
            return QString::fromUtf8(entry.czech);
    }
    // Both values go into one arg() call, which fills the placeholders in a single pass; a percent
    // sequence in the system's text is left alone.
    return QStringLiteral("Systém hlásí chybu %1: %2").arg(QString::number(code), qt_error_string(code));
}

QString systemErrorReason(const QString &systemText)
{
    for (const KnownError &entry : kKnownErrors) {
        // The text for the code is requested at run time, so the match follows the system's
        // current wording and language.
        if (systemText == qt_error_string(entry.code))
            return QString::fromUtf8(entry.czech);
    }
    return systemText;
}
