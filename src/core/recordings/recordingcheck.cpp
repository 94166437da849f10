#include "core/recordings/recordingcheck.h"

#include "core/summary/summaryformat.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// Figures in the units they are shown in, so that a mark follows the shown figure.
qint64 tenths(double value) { return std::llround(value * 10.0); }
qint64 hundredths(double value) { return std::llround(value * 100.0); }
qint64 milliseconds(double seconds) { return std::llround(seconds * 1000.0); }

QString hundredthsText(double value) { return decimalComma(value, 2); }

QString signedHundredthsText(double value)
{
    const QString text = hundredthsText(value);
    return text.startsWith(QLatin1Char('-')) || hundredths(value) == 0 ? text : QLatin1Char('+') + text;
}

QString groupedHz(int hz)
{
    // "48 000": thousands apart with a blank, as Czech writes them.
    QString digits = QString::number(hz);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x00A0));
    return digits;
}

int slotOf(const QString &fileName)
{
    if (fileName == QLatin1String("reference.wav"))
        return 0;
    for (int s = 1; s <= 5; ++s) {
        if (fileName == QStringLiteral("vzorek_%1.wav").arg(s))
            return s;
    }
    return kUnassignedSlot;
}

int slotOrder(int slot) { return slot == kUnassignedSlot ? 6 : slot; }

void markOne(CheckedRecording &recording, const CheckedRecording *reference, const CheckLimits &limits)
{
    recording.marks.clear();
    recording.loudnessDifference.reset();
    recording.durationDifference.reset();
    const auto mark = [&recording](MarkKind kind, const QString &reason) {
        recording.marks.append(RecordingMark { kind, reason });
    };
    if (recording.slot == kUnassignedSlot)
        mark(MarkKind::Unassigned, QStringLiteral("nahrávka není přiřazena k žádnému vzorku testu"));
    if (!recording.figures) {
        mark(MarkKind::Unreadable, QStringLiteral("nahrávku nelze přečíst: %1").arg(recording.readError));
        return;
    }
    const RecordingFigures &figures = *recording.figures;
    if (std::isfinite(figures.truePeak) && tenths(figures.truePeak) > tenths(limits.maxTruePeakDbtp))
        mark(MarkKind::TruePeak, QStringLiteral("true peak %1 dBTP je nad %2 dBTP: hrozí zkreslení")
                                     .arg(decibelText(figures.truePeak), decibelText(limits.maxTruePeakDbtp)));
    if (milliseconds(figures.leadingSilence) > milliseconds(limits.maxLeadingSilence))
        mark(MarkKind::LeadingSilence, QStringLiteral("ticho na začátku %1 ms (nejvýše %2 ms)")
                                           .arg(milliseconds(figures.leadingSilence))
                                           .arg(milliseconds(limits.maxLeadingSilence)));
    if (recording.slot == 0)
        return;
    if (!reference || !reference->figures) {
        mark(MarkKind::NoReference, reference ? QStringLiteral("referenci testu nelze přečíst, rozdíly nejsou známy")
                                              : QStringLiteral("test nemá referenci, rozdíly nejsou známy"));
        return;
    }
    const RecordingFigures &ref = *reference->figures;
    if (std::isfinite(figures.loudness) && std::isfinite(ref.loudness)) {
        const double difference = figures.loudness - ref.loudness;
        recording.loudnessDifference = difference;
        if (std::llabs(tenths(difference)) > tenths(limits.loudnessToleranceLu))
            mark(MarkKind::Loudness, QStringLiteral("o %1 LU %2 než reference (tolerance %3 LU)")
                                         .arg(decibelText(std::fabs(difference)),
                                              difference > 0 ? QStringLiteral("hlasitější") : QStringLiteral("tišší"),
                                              decibelText(limits.loudnessToleranceLu)));
    } else if (std::isfinite(figures.loudness) != std::isfinite(ref.loudness)) {
        mark(MarkKind::Loudness, std::isfinite(figures.loudness)
                                     ? QStringLiteral("reference je tichá, hlasitosti nelze porovnat")
                                     : QStringLiteral("nahrávka je tichá, hlasitosti nelze porovnat"));
    }
    if (figures.sampleRate != ref.sampleRate)
        mark(MarkKind::SampleRate,
             QStringLiteral("vzorkovací kmitočet %1 Hz, reference %2 Hz: přepnutí mezi nimi vyžaduje pauzu")
                 .arg(groupedHz(figures.sampleRate), groupedHz(ref.sampleRate)));
    if (figures.channels != ref.channels)
        mark(MarkKind::Channels, QStringLiteral("počet kanálů %1, reference %2: přepnutí mezi nimi vyžaduje pauzu")
                                     .arg(figures.channels)
                                     .arg(ref.channels));
    const double durationDifference = figures.seconds - ref.seconds;
    recording.durationDifference = durationDifference;
    if (std::llabs(hundredths(durationDifference)) > hundredths(limits.maxDurationDifference))
        mark(MarkKind::Duration, QStringLiteral("délka se liší od reference o %1 s (nejvýše %2 s)")
                                     .arg(signedHundredthsText(durationDifference),
                                          hundredthsText(limits.maxDurationDifference)));
}

QString reasons(const CheckedRecording &recording)
{
    QStringList texts;
    for (const RecordingMark &mark : recording.marks)
        texts << mark.reason;
    return texts.join(QStringLiteral("; "));
}

QString reportField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')))
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString sampleFormatText(const RecordingFigures &figures)
{
    if (figures.bitDepth <= 0)
        return QStringLiteral("jiné");
    return QStringLiteral("%1 bit%2").arg(figures.bitDepth).arg(figures.floatingPoint ? QStringLiteral(" float") : QString());
}

QString decibelText(double value)
{
    if (!std::isfinite(value))
        return value < 0 ? QStringLiteral("−∞") : QStringLiteral("+∞");
    return decimalComma(value, 1);
}

QString signedDecibelText(double value)
{
    const QString text = decibelText(value);
    return text.startsWith(QLatin1Char('-')) || text.startsWith(QChar(0x2212)) || tenths(value) == 0
        ? text
        : QLatin1Char('+') + text;
}

const CheckedRecording *RecordingCheck::reference(int test) const
{
    for (const CheckedRecording &recording : recordings) {
        if (recording.test == test && recording.slot == 0)
            return &recording;
    }
    return nullptr;
}

int RecordingCheck::markedCount() const
{
    return int(std::count_if(recordings.begin(), recordings.end(),
                             [](const CheckedRecording &recording) { return !recording.marks.isEmpty(); }));
}

QVector<CheckedRecording> listRecordings(const QString &root)
{
    const Workspace workspace(root);
    QVector<CheckedRecording> recordings;
    for (int test = 1; test <= kCheckedTests; ++test) {
        const QString folder = names::setFolder(test);
        for (const QString &name : workspace.listFiles(folder, QStringLiteral("*.wav"))) {
            CheckedRecording recording;
            recording.test = test;
            recording.slot = slotOf(name);
            recording.fileName = name;
            recording.relativePath = names::join(folder, name);
            recordings.append(recording);
        }
    }
    std::stable_sort(recordings.begin(), recordings.end(), [](const CheckedRecording &a, const CheckedRecording &b) {
        if (a.test != b.test)
            return a.test < b.test;
        return slotOrder(a.slot) < slotOrder(b.slot);
    });
    return recordings;
}

int measuringThreads(int files)
{
    return std::max(1, std::min(files, QThread::idealThreadCount()));
}

RecordingCheck checkRecordings(const QString &root, const RecordingMeter &meter, const CheckLimits &limits,
                               const std::function<void(int, int)> &progress, const std::atomic<bool> *cancelled)
{
    RecordingCheck check;
    check.limits = limits;
    check.recordings = listRecordings(root);
    const int total = int(check.recordings.size());
    check.threads = measuringThreads(total);

    if (progress)
        progress(0, total);
    std::atomic<int> next { 0 };
    std::mutex progressMutex;
    int done = 0;
    const auto work = [&] {
        for (int i = next++; i < total; i = next++) {
            if (cancelled && cancelled->load())
                return;
            CheckedRecording &recording = check.recordings[i];
            const Expected<RecordingFigures> figures = meter.measure(QDir(root).filePath(recording.relativePath));
            if (figures)
                recording.figures = figures.value();
            else
                recording.readError = figures.message();
            std::lock_guard<std::mutex> lock(progressMutex);
            ++done;
            if (progress)
                progress(done, total);
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < check.threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();

    check.cancelled = cancelled && cancelled->load();
    markRecordings(check);
    return check;
}

void markRecordings(RecordingCheck &check)
{
    for (CheckedRecording &recording : check.recordings)
        markOne(recording, check.reference(recording.test), check.limits);
}

QString slotText(int slot)
{
    if (slot == 0)
        return QStringLiteral("reference");
    if (slot >= 1 && slot <= 5)
        return QStringLiteral("vzorek_%1").arg(slot);
    return QStringLiteral("nepřiřazená");
}

QStringList checkColumnTitles()
{
    return { QStringLiteral("Test"), QStringLiteral("Vzorek"), QStringLiteral("Soubor"),
             QStringLiteral("Hlasitost (LUFS)"), QStringLiteral("Rozdíl (LU)"), QStringLiteral("True peak (dBTP)"),
             QStringLiteral("Kmitočet (Hz)"), QStringLiteral("Kanály"), QStringLiteral("Formát"),
             QStringLiteral("Délka (s)"), QStringLiteral("Rozdíl délky (s)"), QStringLiteral("Ticho na začátku (ms)"),
             QStringLiteral("Upozornění") };
}

QVector<QStringList> checkTableRows(const RecordingCheck &check)
{
    QVector<QStringList> rows;
    for (const CheckedRecording &recording : check.recordings) {
        QStringList row { QString::number(recording.test), slotText(recording.slot), recording.fileName };
        if (recording.figures) {
            const RecordingFigures &f = *recording.figures;
            row << decibelText(f.loudness)
                << (recording.loudnessDifference ? signedDecibelText(*recording.loudnessDifference) : QString())
                << decibelText(f.truePeak) << QString::number(f.sampleRate) << QString::number(f.channels)
                << sampleFormatText(f) << hundredthsText(f.seconds)
                << (recording.durationDifference ? signedHundredthsText(*recording.durationDifference) : QString())
                << QString::number(milliseconds(f.leadingSilence));
        } else {
            for (int i = 0; i < 9; ++i)
                row << QString();
        }
        row << reasons(recording);
        rows.append(row);
    }
    return rows;
}

QString checkTableText(const RecordingCheck &check)
{
    QStringList lines { checkColumnTitles().join(QLatin1Char('\t')) };
    for (const QStringList &row : checkTableRows(check))
        lines << row.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList checkReportLines(const RecordingCheck &check)
{
    const auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &field : fields)
            quoted << reportField(field);
        return quoted.join(QLatin1Char(';'));
    };
    QStringList lines { line(checkColumnTitles()) };
    for (const QStringList &row : checkTableRows(check))
        lines << line(row);
    return lines;
}

QString checkReportFolder() { return QStringLiteral("kontrola_nahravek"); }

QString checkReportFile() { return names::join(checkReportFolder(), QStringLiteral("kontrola_nahravek.csv")); }

Status saveCheckReport(const QString &root, const RecordingCheck &check)
{
    const Workspace workspace(root);
    const Status folder = workspace.writableFolder(checkReportFolder(), Workspace::FolderUse::Create);
    if (!folder)
        return folder;
    return writeWholeFile(workspace.path(checkReportFile()), checkReportLines(check));
}
