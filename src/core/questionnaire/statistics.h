#pragma once
// Questionnaire statistics: every questionnaire record in the questionnaire folder counted into
// totals, the summary "dotazniky.csv" and the texts the charts show. No widgets here.

#include "core/workspace/questionnairefiles.h"

#include <QString>
#include <QVector>

class Workspace;

// Shown when the questionnaire folder holds no record at all (or does not exist).
QString noQuestionnaireDataMessage(); // "Žádná data k zobrazení."

// A record file "dotaznik - <number>.txt" of the questionnaire folder.
struct RecordFile
{
    quint64 number = 0;
    QString name; // file name inside the questionnaire folder
};

// True for the names the program gives questionnaire records: "dotaznik - " + a decimal number
// from 1 without leading zeros + ".txt", exactly. `number` receives the number.
bool isQuestionnaireRecordName(const QString &fileName, quint64 *number = nullptr);

// The record files of the questionnaire folder in ascending number order. Gaps in the numbering
// are normal (interrupted sessions); every other file is ignored. Empty when the folder is missing.
QVector<RecordFile> findQuestionnaireRecords(const Workspace &workspace);

struct QuestionnaireStatistics
{
    enum class Outcome {
        Counted, // every record was read; `totals` hold the counts
        NoRecords, // no record at all: noQuestionnaireDataMessage(), nothing to write
        Failed, // a record could not be read or is damaged: `message` names it
    };
    Outcome outcome = Outcome::NoRecords;
    QString message;
    QuestionnaireTotals totals;
    int recordsRead = 0; // records counted into the totals
    int emptyRecords = 0; // records without any text (see readQuestionnaireStatistics)
    // No record is a notice, a damaged or unreadable one a failure.
    Status status() const
    {
        switch (outcome) {
        case Outcome::Counted:
            break;
        case Outcome::NoRecords:
            return Status::notice(message);
        case Outcome::Failed:
            return Status::failure(message);
        }
        return Status::success();
    }
};

// Reads and counts every record. A record with no text at all is what a session leaves when it
// ends before its questionnaire is saved; it is read as having no answers and adds nothing. Any
// other record must have 0 or 1 on each of its flag lines 2, 4, 8 and 10, or the run fails
// with a message naming the file. Nothing is written.
QuestionnaireStatistics readQuestionnaireStatistics(const Workspace &workspace);

// Writes "dotazniky/dotazniky.csv" whole and atomically: a failure leaves the previous file intact.
Status writeQuestionnaireSummary(const Workspace &workspace, const QuestionnaireTotals &totals);

// Relative names of the summary and the three chart images inside the workspace.
QString questionnaireSummaryFile(); // dotazniky/dotazniky.csv
QString sexChartImage(); // dotazniky/pohlavi.png
QString experienceChartImage(); // dotazniky/zkusenosti.png
QString ageChartImage(); // dotazniky/vekove_rozlozeni.png

// The mark of a pie slice: its label, a blank, its share of `total` in percent with two decimals
// and a decimal comma, and "%": ("muž", 5, 8) gives "muž 62,50%". A total of 0 gives 0,00%.
QString pieSliceLabel(const QString &label, qint64 value, qint64 total);

// Scale of the age chart's count axis for the highest bar `maxCount` (>= 0): always five equal
// steps of a whole 1, 2 or 5 times a power of ten, so ticks stay whole numbers and close together.
struct CountAxisScale
{
    int top = 5;
    int step = 1;
};
CountAxisScale countAxisScale(qint64 maxCount);
