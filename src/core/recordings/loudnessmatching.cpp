#include "core/recordings/loudnessmatching.h"

#include "core/backup/backup.h"
#include "core/summary/summaryformat.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace {

qint64 tenths(double value) { return std::llround(value * 10.0); }

QString shown(const QString &relative) { return QDir::toNativeSeparators(relative); }

} // namespace

QVector<int> MatchPlan::testsWithRefusals() const
{
    QVector<int> tests;
    for (const PlannedGain &gain : gains) {
        if (!gain.refusal.isEmpty() && !tests.contains(gain.test))
            tests << gain.test;
    }
    return tests;
}

QStringList MatchPlan::refusalsOf(int test) const
{
    QStringList lines;
    for (const PlannedGain &gain : gains) {
        if (gain.test == test && !gain.refusal.isEmpty())
            lines << gain.refusal;
    }
    return lines;
}

void MatchPlan::dropTest(int test)
{
    gains.erase(std::remove_if(gains.begin(), gains.end(), [test](const PlannedGain &gain) { return gain.test == test; }),
                gains.end());
}

QVector<PlannedGain> MatchPlan::accepted() const
{
    QVector<PlannedGain> result;
    for (const PlannedGain &gain : gains) {
        if (gain.refusal.isEmpty())
            result << gain;
    }
    return result;
}

MatchPlan planMatching(const RecordingCheck &check, int test)
{
    MatchPlan plan;
    for (int n = 1; n <= kCheckedTests; ++n) {
        if (test != 0 && n != test)
            continue;
        const CheckedRecording *reference = check.reference(n);
        if (!reference || !reference->figures || !std::isfinite(reference->figures->loudness)) {
            const bool hasSamples = std::any_of(check.recordings.begin(), check.recordings.end(),
                                                [n](const CheckedRecording &r) { return r.test == n && r.slot > 0; });
            if (hasSamples || test == n)
                plan.notes << QStringLiteral("Test %1 nelze vyrovnat: %2.")
                                  .arg(n)
                                  .arg(!reference ? QStringLiteral("nemá referenci")
                                                  : !reference->figures ? QStringLiteral("referenci nelze přečíst")
                                                                        : QStringLiteral("reference je tichá"));
            continue;
        }
        const double target = reference->figures->loudness;
        for (const CheckedRecording &recording : check.recordings) {
            if (recording.test != n || recording.slot <= 0 || !recording.figures)
                continue;
            const RecordingFigures &figures = *recording.figures;
            if (!std::isfinite(figures.loudness)) {
                plan.notes << QStringLiteral("%1 je tichá, nelze ji vyrovnat.").arg(shown(recording.relativePath));
                continue;
            }
            const double gainDb = target - figures.loudness;
            if (std::fabs(gainDb) < kMatchedWithinLu)
                continue;
            PlannedGain gain;
            gain.test = n;
            gain.relativePath = recording.relativePath;
            gain.fileName = recording.fileName;
            gain.gainDb = gainDb;
            gain.truePeakAfter = figures.truePeak + gainDb;
            if (tenths(gain.truePeakAfter) > tenths(check.limits.maxTruePeakDbtp))
                gain.refusal = QStringLiteral("%1: zesílení o %2 dB by zvedlo true peak na %3 dBTP, nad %4 dBTP "
                                              "(hrozí zkreslení)")
                                   .arg(recording.fileName, signedDecibelText(gainDb), decibelText(gain.truePeakAfter),
                                        decibelText(check.limits.maxTruePeakDbtp));
            plan.gains << gain;
        }
    }
    return plan;
}

QString originalsFolderBase(const QDateTime &localTime)
{
    return QStringLiteral("puvodni_nahravky_") + localTime.toString(QStringLiteral("dd.MM.yyyy HH-mm"));
}

MatchOutcome applyMatching(const QString &root, const QVector<PlannedGain> &gains, const RecordingMeter &meter,
                           const QString &originalsBase)
{
    MatchOutcome outcome;
    const Workspace workspace(root);
    const QString folder = freeBackupFolderName(workspace, originalsBase);

    // The originals first, each copy whole and on the disk before any recording changes.
    QSet<int> tests;
    for (const PlannedGain &gain : gains)
        tests.insert(gain.test);
    QStringList copies;
    const auto stopBeforeChanging = [&](const QString &reason) {
        // The copies made so far are whole but of no use alone; they go again.
        for (const QString &copy : copies) {
            if (QFileInfo::exists(workspace.path(copy)))
                removeFile(workspace.path(copy));
        }
        for (int n = 1; n <= kCheckedTests; ++n)
            QDir(workspace.path(folder)).rmdir(names::setFolder(n));
        QDir(root).rmdir(folder);
        outcome.status = Status::failure(
            QStringLiteral("Původní nahrávky nelze uložit do složky %1: %2\r\nŽádná nahrávka se nezměnila.")
                .arg(shown(folder), reason));
        return outcome;
    };
    for (int n = 1; n <= kCheckedTests; ++n) {
        if (!tests.contains(n))
            continue;
        const Status made = makeFolders(workspace.path(names::join(folder, names::setFolder(n))));
        if (!made)
            return stopBeforeChanging(made.message());
    }
    for (const PlannedGain &gain : gains) {
        const QString copy = names::join(folder, gain.relativePath);
        const QString reason = copyFileSynced(workspace.path(gain.relativePath), workspace.path(copy));
        // Listed even when it failed: a copy whose folder could not be synced is whole in place.
        copies << copy;
        if (!reason.isEmpty())
            return stopBeforeChanging(QStringLiteral("%1: %2").arg(shown(gain.relativePath), reason));
    }
    outcome.originalsFolder = folder;

    // Then each recording in turn, replaced atomically by its matched version.
    for (const PlannedGain &gain : gains) {
        const QString path = workspace.path(gain.relativePath);
        const Expected<QByteArray> matched = meter.withGain(path, gain.gainDb);
        if (!matched) {
            outcome.failures << matched.message();
            continue;
        }
        const Status written = writeWholeFileBytes(path, matched.value());
        if (!written) {
            outcome.failures << written.message();
            // A disk that refused one file refuses the next: the rest stay as they are.
            QStringList untouched;
            for (int i = int(&gain - gains.data()) + 1; i < gains.size(); ++i)
                untouched << shown(gains[i].relativePath);
            outcome.status = Status::failure(
                QStringLiteral("Vyrovnávání se zastavilo: %1\r\nVyrovnané nahrávky: %2. Beze změny zůstaly: %3.\r\n"
                               "Původní nahrávky jsou ve složce %4.")
                    .arg(written.message(),
                         outcome.matched.isEmpty() ? QStringLiteral("žádné") : outcome.matched.join(QStringLiteral(", ")),
                         (QStringList { shown(gain.relativePath) } + untouched).join(QStringLiteral(", ")),
                         shown(folder)));
            return outcome;
        }
        outcome.matched << shown(gain.relativePath);
    }
    return outcome;
}
