#pragma once
// Which recording of a test set takes which slot: the proposals shown to the operator, the
// check of the operator's choice, and the renames that apply it.
//
// A set is applied as a whole or not at all: every recording that changes its name first moves
// to a temporary name of its own, then to its slot name, so swaps and rotations work and no
// rename ever has to replace a file. If a rename fails, the set is moved back to the names it
// had. The temporary names do not end in ".wav", so a preparation cut short (a power loss) never
// leaves them to be listed as recordings; they are found and restored instead.

#include "core/workspace/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Workspace;

constexpr int kTestSets = 6;
constexpr int kSlotsPerSet = 6;

// "reference", "vzorek_1" … "vzorek_5": the slot names, in the order of the pick list.
const QStringList &slotNames();

// Slot proposals for the six file rows of a set whose recordings are `recordings` (names
// sorted; only the first six have a row). Entry i belongs to row i. A recording named after a
// slot ("vzorek_3.wav", also "VZOREK_3.WAV") keeps that slot; the others take the free slots in
// the order "vzorek_1" … "vzorek_5", "reference". Rows without a recording receive the slots left
// over, so six recordings of other names get "vzorek_1" … "vzorek_5" and "reference", and a
// set of five shows the slot that is missing.
QStringList proposeSlots(const QStringList &recordings);

// One row of the grid: a recording (file name in the set folder) and the slot it is to take.
struct AssignmentRow
{
    QString recording;
    QString slot;
};

struct SetAssignment
{
    int set = 0;                  // 1..6
    QVector<AssignmentRow> rows;  // the six file rows, top to bottom
};

// Checks every set before anything is written or renamed: the set folder exists, holds
// exactly the six WAV recordings named in its rows (fewer is refused; a seventh is named, since
// the program cannot tell which one the operator means to leave out), and the six slots are
// the six slot names, each once. The failure message lists every problem found, each naming
// its set.
Status validateAssignment(const Workspace &workspace, const QVector<SetAssignment> &sets);

// Renames `from` to `to` (absolute paths); returns an empty text on success, otherwise the
// reason. Must never replace an existing `to`.
using RenameFunction = std::function<QString(const QString &from, const QString &to)>;
QString renameWithoutReplacing(const QString &from, const QString &to);

// The temporary name of recording `original` (a name in a set folder): `original` followed by
// ".docasne", and by `attempt` when that is above 1 (an earlier leftover holds the plain one).
QString temporaryName(const QString &original, int attempt = 1);

// A recording left under its temporary name by a preparation that was cut short.
struct InterruptedRename
{
    int set = 0;         // 1..6
    QString temporary;   // its name now, in the set folder
    QString original;    // the name it had before the preparation
};

// Every recording under a temporary name in the six set folders, set by set, sorted by name.
QVector<InterruptedRename> findInterruptedRenames(const Workspace &workspace);

// Moves each leftover back to its original name. Where another recording has taken that name
// since (the preparation had renamed it already), the leftover gets the first free name
// "<original without .wav> (2).wav", "(3)" …, so no recording is lost or replaced. Returns one
// Czech line for each recording that did not get its original name, saying where it is.
QStringList restoreInterruptedRenames(const Workspace &workspace, const QVector<InterruptedRename> &leftovers,
                                      const RenameFunction &rename = renameWithoutReplacing);

// Applies validated assignments set by set. Returns one Czech line per problem: each names the
// recording that could not be renamed, and where a recording was left if it could not be moved
// back. An empty list means every recording has its slot name.
QStringList applyAssignment(const Workspace &workspace, const QVector<SetAssignment> &sets,
                            const RenameFunction &rename = renameWithoutReplacing);
