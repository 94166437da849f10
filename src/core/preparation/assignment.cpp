/*
 * Proposes a slot for each recording of a set, checks the operator's choice against the folders on
 * disk, and renames the recordings to their slot names. validateAssignment only reads and gathers
 * problems; applyAssignment does the renaming and expects sets that passed that check. Each set is
 * renamed in two passes through temporary names and rolled back if a rename fails. Leftovers of a
 * preparation cut short are found by the temporary suffix and moved back by
 * restoreInterruptedRenames. The renaming itself goes through a RenameFunction, which must refuse
 * an existing target.
 */
#include "core/preparation/assignment.h"

#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

const QStringList &slotNames()
{
    // The order matters to proposeSlots, which takes entry 0 as the reference and the entries
    // after it as the samples.
    static const QStringList names{QStringLiteral("reference"), QStringLiteral("vzorek_1"), QStringLiteral("vzorek_2"),
                                   QStringLiteral("vzorek_3"),  QStringLiteral("vzorek_4"), QStringLiteral("vzorek_5")};
    return names;
}

static QString wavName(const QString &slot)
{
    return slot + QStringLiteral(".wav");
}

QStringList proposeSlots(const QStringList &recordings)
{
    const int rowsWithRecording = qMin(int(recordings.size()), kSlotsPerSet);
    QStringList proposal(kSlotsPerSet);
    QSet<QString> taken;

    // A recording that already carries a slot name keeps it; an exact match wins over a match
    // that differs in case only.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // The exact pass covers all rows before the pass that ignores case begins. With
        // "VZOREK_1.WAV" in row 0 and "vzorek_1.wav" in row 1, row 1 gets the slot and row 0 is
        // left for the free ones.
        for (int row = 0; row < rowsWithRecording; ++row) {
            if (!proposal[row].isEmpty())
                continue;
            for (const QString &slot : slotNames()) {
                if (!taken.contains(slot) && recordings[row].compare(wavName(slot), sensitivity) == 0) {
                    proposal[row] = slot;
                    taken.insert(slot);
                    break;
                }
            }
        }
    }

    // Free slots: the samples first, the reference last.
    QStringList freeSlots;
    for (int s = 1; s < slotNames().size(); ++s) {
        if (!taken.contains(slotNames()[s]))
            freeSlots << slotNames()[s];
    }
    if (!taken.contains(slotNames()[0]))
        freeSlots << slotNames()[0];
    // The list cannot run out: each slot taken above filled one row, so as many slots are free as
    // rows are empty. With two names kept, four rows share the four remaining slots.
    for (int row = 0; row < kSlotsPerSet; ++row) {
        if (proposal[row].isEmpty())
            proposal[row] = freeSlots.takeFirst();
    }
    return proposal;
}

// "je jen 5 nahrávek WAV" with the Czech plural that fits the count.
static QString recordingsPresent(qsizetype count)
{
    // Czech uses one form for 1, another for 2 to 4 and a third from 5 up; zero gets a sentence of
    // its own.
    if (count == 0)
        return QStringLiteral("ve složce není žádná nahrávka WAV");
    if (count == 1)
        return QStringLiteral("ve složce je jen 1 nahrávka WAV");
    if (count < 5)
        return QStringLiteral("ve složce jsou jen %1 nahrávky WAV").arg(count);
    return QStringLiteral("ve složce je jen %1 nahrávek WAV").arg(count);
}

static QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QStringLiteral("„%1“").arg(name);
    return quoted.join(QStringLiteral(", "));
}

// Problems of one set, each a sentence of its own.
static QStringList setProblems(const Workspace &workspace, const SetAssignment &set)
{
    const QString folder = names::setFolder(set.set);
    // Without the folder the other checks would only add follow-up errors, so this is the single
    // problem reported.
    if (!QFileInfo(workspace.path(folder)).isDir())
        return {QStringLiteral("složka neexistuje.")};

    QStringList problems;
    const QStringList recordings = workspace.listFiles(folder, QStringLiteral("*.wav"));
    // A name the program cannot reach (not UTF-8) cannot be renamed: the operator renames it.
    for (const QString &name : workspace.unreadableNames(folder, QStringLiteral("*.wav"))) {
        problems << QStringLiteral("neplatný název souboru „%1“ (není zapsán v kódování UTF-8), nahrávku nelze "
                                   "přejmenovat; přejmenujte ji sami.")
                        .arg(name);
    }
    QStringList rowRecordings;
    for (const AssignmentRow &row : set.rows)
        rowRecordings << row.recording;

    // With too few recordings some rows have no file, so the rows are compared with the folder
    // only when at least six are present.
    if (recordings.size() < kSlotsPerSet) {
        problems << recordingsPresent(recordings.size()) + QStringLiteral(", sada jich potřebuje šest.");
    } else {
        if (recordings.size() > kSlotsPerSet) {
            QStringList extra;
            for (const QString &name : recordings) {
                if (!rowRecordings.contains(name))
                    extra << name;
            }
            // The count is turned into text so that both values go in with one arg call; a "%1"
            // inside a file name is then not taken for a placeholder.
            problems << QStringLiteral("ve složce je %1 nahrávek WAV, sada jich má mít právě šest (navíc: %2). "
                                       "Přebývající nahrávky ze složky přesuňte jinam.")
                            .arg(QString::number(recordings.size()), quotedList(extra));
        }
        QStringList missing;
        QSet<QString> seen;
        for (const QString &name : rowRecordings) {
            // Counts a row as wrong when its file has gone from the folder since the rows were
            // filled, and also when an earlier row already names the same file.
            if (!recordings.contains(name) || seen.contains(name))
                missing << name;
            seen.insert(name);
        }
        if (set.rows.size() != kSlotsPerSet || !missing.isEmpty()) {
            problems << QStringLiteral("seznam nahrávek neodpovídá obsahu složky. Zavřete okno a otevřete "
                                       "přípravu vzorků znovu.");
        }
    }

    QStringList unknown;
    QStringList repeated;
    QMap<QString, int> uses;
    for (const AssignmentRow &row : set.rows) {
        if (!slotNames().contains(row.slot))
            unknown << row.slot;
        else if (++uses[row.slot] == 2)
            repeated << row.slot;
    }
    QStringList absent;
    for (const QString &slot : slotNames()) {
        if (!uses.contains(slot))
            absent << slot;
    }
    if (!unknown.isEmpty())
        problems << QStringLiteral("%1 není název ze seznamu.").arg(quotedList(unknown));
    if (!repeated.isEmpty())
        problems << QStringLiteral("název %1 je vybrán víckrát.").arg(quotedList(repeated));
    if (!absent.isEmpty())
        problems << QStringLiteral("chybí název %1.").arg(quotedList(absent));
    return problems;
}

// Gathers the problems of all sets instead of stopping at the first, so the operator sees them in
// one message. An unusable folder does not keep the set's other checks from running.
Status validateAssignment(const Workspace &workspace, const QVector<SetAssignment> &sets)
{
    QStringList lines;
    for (const SetAssignment &set : sets) {
        // The recordings are renamed inside the set folder: never through a link.
        if (Status usable = workspace.writableFolder(names::setFolder(set.set), Workspace::FolderUse::Check); !usable)
            lines << usable.message().simplified();
        for (const QString &problem : setProblems(workspace, set))
            lines << names::setFolder(set.set) + QStringLiteral(": ") + problem;
    }
    if (lines.isEmpty())
        return Status::success();
    return Status::failure(QStringLiteral("Vzorky nelze připravit, nic nebylo změněno:\r\n\r\n") + lines.join(QStringLiteral("\r\n")));
}

QString renameWithoutReplacing(const QString &from, const QString &to)
{
    // The rename never replaces an existing target (a folder included), and the new name is on
    // the disk before the next step relies on it.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return QStringLiteral("Cílový soubor už existuje.");
    return renameFileSynced(from, to);
}

static const QString kTemporarySuffix = QStringLiteral(".docasne");

QString temporaryName(const QString &original, int attempt)
{
    // Attempt 1 gives "a.wav.docasne" and attempt 2 gives "a.wav.docasne2". The pattern in
    // findInterruptedRenames must accept exactly these forms, or a leftover would not be found
    // again.
    return original + kTemporarySuffix + (attempt > 1 ? QString::number(attempt) : QString());
}

QVector<InterruptedRename> findInterruptedRenames(const Workspace &workspace)
{
    // "<name>.wav.docasne" or "<name>.wav.docasne<n>": only names a preparation makes.
    static const QRegularExpression pattern(QStringLiteral("^(.+\\.wav)\\.docasne(?:[2-9]|[1-9][0-9]+)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVector<InterruptedRename> leftovers;
    for (int set = 1; set <= kTestSets; ++set) {
        const QString folder = names::setFolder(set);
        // The wildcard is only a coarse filter. The pattern then rejects endings such as
        // "docasne0" or "docasne1", which temporaryName does not produce, and captures the
        // original name with its ".wav".
        for (const QString &name : workspace.listFiles(folder, QStringLiteral("*") + kTemporarySuffix + QStringLiteral("*"))) {
            const QRegularExpressionMatch match = pattern.match(name);
            if (match.hasMatch())
                leftovers.append(InterruptedRename{set, name, match.captured(1)});
        }
    }
    return leftovers;
}

QStringList restoreInterruptedRenames(const Workspace &workspace, const QVector<InterruptedRename> &leftovers,
                                      const RenameFunction &rename)
{
    QStringList lines;
    // Leftovers are moved one after another and the folder is looked at afresh for each. If
    // "a.wav.docasne" and "a.wav.docasne2" both remain and "a.wav" is free, the first becomes
    // "a.wav" and the second "a (2).wav".
    for (const InterruptedRename &leftover : leftovers) {
        const QString folderName = names::setFolder(leftover.set);
        const QDir folder(workspace.path(folderName));
        QString target = leftover.original;
        // Cutting four characters relies on the original ending in ".wav" in some case, which the
        // search pattern guarantees.
        const QString stem = leftover.original.left(leftover.original.size() - 4); // without ".wav"
        for (int n = 2; QFileInfo::exists(folder.filePath(target)); ++n)
            target = QStringLiteral("%1 (%2).wav").arg(stem).arg(n);
        const QString reason = rename(folder.filePath(leftover.temporary), folder.filePath(target));
        // A failed rename leaves the recording under its temporary name, adds a line and does not
        // stop the others.
        if (!reason.isEmpty()) {
            lines << QStringLiteral("%1: nahrávku „%2“ se nepodařilo přejmenovat na „%3“ (%4).")
                         .arg(folderName, leftover.temporary, target, reason);
        } else if (target != leftover.original) {
            lines << QStringLiteral("%1: název „%2“ už nese jiná nahrávka, nahrávka „%3“ je proto uložena jako „%4“.")
                         .arg(folderName, leftover.original, leftover.temporary, target);
        }
    }
    return lines;
}

namespace {

struct Move
{
    QString original;  // file names within the set folder
    QString temporary;
    QString target;
    // Changed only after a successful rename, so the rollback can tell from it how far each
    // recording got.
    QString current;   // where the recording is now
};

// Renames the recordings of one set; on any failure moves them back. Appends its problems.
void applySet(const Workspace &workspace, const SetAssignment &set, const RenameFunction &rename, QStringList &problems)
{
    const QString folderName = names::setFolder(set.set);
    const QDir folder(workspace.path(folderName));
    auto step = [&](Move &move, const QString &to) {
        const QString reason = rename(folder.filePath(move.current), folder.filePath(to));
        if (reason.isEmpty())
            move.current = to;
        return reason;
    };

    QVector<Move> moves;
    for (const AssignmentRow &row : set.rows) {
        const QString target = wavName(row.slot);
        // The comparison is case-sensitive, so "VZOREK_3.WAV" is still renamed to "vzorek_3.wav".
        // A row left out already holds its slot name, and no other row wants that name because
        // validated slots are unique.
        if (row.recording != target)
            moves.append(Move{row.recording, QString(), target, row.recording});
    }

    // Undoes what has been done, in reverse order: slot names back to the temporary names, then
    // the temporary names back to the original ones, each of which is free by then. A recording
    // that cannot be moved back is named together with the name it has now.
    auto rollBack = [&]() {
        bool restored = true;
        auto undo = [&](Move &move, const QString &to) {
            const QString reason = step(move, to);
            if (reason.isEmpty())
                return true;
            restored = false;
            problems << QStringLiteral("%1: nahrávku „%2“ se nepodařilo vrátit k původnímu názvu, je uložena jako "
                                       "„%3“ (%4).")
                            .arg(folderName, move.original, move.current, reason);
            return false;
        };
        QVector<bool> stuck(moves.size(), false);
        // Two passes are needed because one recording's slot name can be another's original name.
        // After a swap of "vzorek_1.wav" and "vzorek_2.wav", neither can go straight back while
        // the other holds its name; once both are under temporary names, both originals are free.
        for (int j = moves.size() - 1; j >= 0; --j) {
            if (moves[j].current == moves[j].target)
                stuck[j] = !undo(moves[j], moves[j].temporary);
        }
        for (int j = moves.size() - 1; j >= 0; --j) {
            // Recordings that were never moved still have their original name and are skipped
            // here.
            if (!stuck[j] && moves[j].current == moves[j].temporary)
                undo(moves[j], moves[j].original);
        }
        // The set is reported as unchanged only when every step back succeeded; otherwise the
        // lines added by undo say where the recordings are.
        if (restored)
            problems << QStringLiteral("%1: sada zůstala beze změny.").arg(folderName);
    };

    // Step 1: every recording that changes its name steps aside to a temporary name, so that
    // every slot name of the set is free afterwards.
    for (Move &move : moves) {
        int attempt = 1;
        // A leftover of an earlier run may hold the plain temporary name, so the attempt number
        // rises until a free one is found.
        do {
            move.temporary = temporaryName(move.original, attempt++);
        } while (QFileInfo::exists(folder.filePath(move.temporary)));
        const QString reason = step(move, move.temporary);
        if (!reason.isEmpty()) {
            problems << QStringLiteral("%1: nahrávku „%2“ nelze přejmenovat (%3).").arg(folderName, move.original, reason);
            rollBack();
            return;
        }
    }

    // Step 2: each takes its slot name.
    for (Move &move : moves) {
        // In a swap, "vzorek_1.wav.docasne" now becomes "vzorek_2.wav" and the other takes
        // "vzorek_1.wav". If the second rename fails, the first is undone as well.
        const QString reason = step(move, move.target);
        if (!reason.isEmpty()) {
            problems << QStringLiteral("%1: nahrávku „%2“ nelze přejmenovat na „%3“ (%4).")
                            .arg(folderName, move.original, move.target, reason);
            rollBack();
            return;
        }
    }
}

} // namespace

// Sets are independent: a failure rolls back its own set only, and the sets before and after it
// are still applied.
QStringList applyAssignment(const Workspace &workspace, const QVector<SetAssignment> &sets, const RenameFunction &rename)
{
    QStringList problems;
    for (const SetAssignment &set : sets)
        applySet(workspace, set, rename, problems);
    return problems;
}
