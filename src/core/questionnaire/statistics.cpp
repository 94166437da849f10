/*
 * Finds the numbered questionnaire records, parses them into memory and counts them only after the
 * last one has been read, so a damaged record never yields partial totals. Writing the summary is
 * a separate call that takes those totals, which lets the caller check the outcome before the
 * earlier file is replaced. The chart helpers turn counts into label texts and axis steps with
 * integer arithmetic.
 */
#include "core/questionnaire/statistics.h"

#include "core/workspace/filereader.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QRegularExpression>
#include <algorithm>

QString noQuestionnaireDataMessage()
{
    return QStringLiteral("Žádná data k zobrazení.");
}

QString questionnaireSummaryFile()
{
    return names::join(QLatin1String(names::questionnaireFolder()), QStringLiteral("dotazniky.csv"));
}

QString sexChartImage()
{
    return names::join(QLatin1String(names::questionnaireFolder()), QStringLiteral("pohlavi.png"));
}

QString experienceChartImage()
{
    return names::join(QLatin1String(names::questionnaireFolder()), QStringLiteral("zkusenosti.png"));
}

QString ageChartImage()
{
    return names::join(QLatin1String(names::questionnaireFolder()), QStringLiteral("vekove_rozlozeni.png"));
}

bool isQuestionnaireRecordName(const QString &fileName, quint64 *number)
{
    static const QRegularExpression pattern(
        QStringLiteral("^dotaznik - %1\\.txt$").arg(names::participantNumberPattern()));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return false;
    // The number is taken from the first capture group, so the participant number pattern has to
    // keep its digits in that group.
    if (number)
        *number = match.captured(1).toULongLong();
    return true;
}

QVector<RecordFile> findQuestionnaireRecords(const Workspace &workspace)
{
    QVector<RecordFile> records;
    // The wildcard only narrows the listing: a file such as "notes.txt" passes it and is dropped
    // by the name check below.
    const QStringList files = workspace.listFiles(QLatin1String(names::questionnaireFolder()), QStringLiteral("*.txt"));
    for (const QString &file : files) {
        quint64 number = 0;
        if (isQuestionnaireRecordName(file, &number))
            records.append({ number, file });
    }
    // Sorting by number rather than by name keeps record 2 ahead of record 10.
    std::sort(
        records.begin(), records.end(), [](const RecordFile &a, const RecordFile &b) { return a.number < b.number; });
    return records;
}

// A file with no lines at all also counts as having no text, since all_of is true for an empty
// list.
static bool hasNoText(const QStringList &lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const QString &line) { return line.trimmed().isEmpty(); });
}

QuestionnaireStatistics readQuestionnaireStatistics(const Workspace &workspace)
{
    QuestionnaireStatistics result;
    const QVector<RecordFile> files = findQuestionnaireRecords(workspace);
    if (files.isEmpty()) {
        result.outcome = QuestionnaireStatistics::Outcome::NoRecords;
        result.message = noQuestionnaireDataMessage();
        return result;
    }

    QVector<QuestionnaireRecord> records;
    records.reserve(files.size());
    for (const RecordFile &file : files) {
        const QString relative = names::join(QLatin1String(names::questionnaireFolder()), file.name);
        const Expected<QStringList> lines = readLines(workspace.path(relative),
            { readlimits::kQuestionnaireFileBytes, readlimits::kQuestionnaireFileLineBytes }, workspace.root());
        if (!lines) {
            result.outcome = QuestionnaireStatistics::Outcome::Failed;
            result.message = lines.message();
            return result;
        }
        // This test has to come before parsing, which would reject a record without flag values
        // and fail the whole run.
        if (hasNoText(lines.value())) {
            ++result.emptyRecords;
            continue;
        }
        const Expected<QuestionnaireRecord> record = parseQuestionnaireRecord(lines.value(), relative);
        if (!record) {
            result.outcome = QuestionnaireStatistics::Outcome::Failed;
            result.message = record.message();
            return result;
        }
        records.append(record.value());
    }
    // Reached even when every record was empty: the outcome is then Counted with recordsRead 0,
    // because NoRecords depends on no record file being found.
    result.outcome = QuestionnaireStatistics::Outcome::Counted;
    result.totals = countRecords(records);
    result.recordsRead = records.size();
    return result;
}

Status writeQuestionnaireSummary(const Workspace &workspace, const QuestionnaireTotals &totals)
{
    return writeWholeFile(workspace.path(questionnaireSummaryFile()), questionnaireSummaryLines(totals));
}

// Adding `total` before dividing by twice `total` does the rounding: 2 of 3 gives (40000 + 3) / 6
// = 6667, shown as 66,67.
QString pieSliceLabel(const QString &label, qint64 value, qint64 total)
{
    // Hundredths of a percent, rounded half up in integers: no binary fraction decides a digit.
    const qint64 hundredths = total > 0 ? (qint64(value) * 20000 + total) / (2 * qint64(total)) : 0;
    // The remainder is padded to two digits, so 6205 hundredths read 62,05 and not 62,5.
    return QStringLiteral("%1 %2,%3%")
        .arg(label, QString::number(hundredths / 100), QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0')));
}

CountAxisScale countAxisScale(qint64 maxCount)
{
    const int steps = 5;
    // Steps are tried in the order 1, 2, 5, 10, 20, 50 and so on, and the first whose fivefold
    // reaches `maxCount` wins. For 23 the tops 5 and 10 are too low and 25 fits, giving step 5;
    // for 60 the result is top 100, step 20. A count of 0 gives top 5, step 1.
    qint64 magnitude = 1;
    for (;;) {
        for (const int factor : { 1, 2, 5 }) {
            const qint64 step = factor * magnitude;
            if (step * steps >= maxCount)
                return { int(step * steps), int(step) };
        }
        magnitude *= 10;
    }
}
