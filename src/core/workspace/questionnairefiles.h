#pragma once
// The questionnaire record "dotazniky/dotaznik - P.txt" (ten lines) and the summary
// "dotazniky/dotazniky.csv" over all records.

#include "core/workspace/result.h"

#include <QStringList>
#include <QVector>

struct QuestionnaireAnswers
{
    bool male = false;
    bool female = false;
    QString age = QStringLiteral("20"); // as typed or picked; not validated
    bool experienced = false;
    bool inexperienced = false;
};

// The ten lines of a record.
QStringList questionnaireRecordLines(const QuestionnaireAnswers &answers);

// True when `text` holds a control character (a line break, a tab …) or a line or paragraph
// separator: such a text cannot stand on one line of a record or of the result file.
bool hasControlCharacter(const QString &text);

// Writes the record of `answers` whole to `path`. An age text with a control character is
// refused (a line break in it would shift every later line of the record and of the result file),
// and the file is not touched; so is every other failure of the whole-file writer.
Status writeQuestionnaireRecord(const QString &path, const QuestionnaireAnswers &answers);

// One record as the statistics read it: the four flag lines as integers, the age line as text.
struct QuestionnaireRecord
{
    int male = 0;
    int female = 0;
    QString age;
    int experienced = 0;
    int inexperienced = 0;
};

// Parses the lines of a record; a flag line that is not the whole number 0 or 1 fails with a
// message naming `fileName`. Missing lines read as empty texts (and so fail as flags).
Expected<QuestionnaireRecord> parseQuestionnaireRecord(const QStringList &lines, const QString &fileName);

// Counts over all records read, 64-bit: no number of records can make them overflow.
struct QuestionnaireTotals
{
    qint64 men = 0;
    qint64 women = 0;
    qint64 experienced = 0;
    qint64 inexperienced = 0;
    QVector<qint64> ageCounts = QVector<qint64>(81, 0); // index a - 10 for ages 10..90
};

// The age a record counts toward: the plain decimal form of 10..90 ("20"), else none (-1).
int countedAge(const QString &ageText);

QuestionnaireTotals countRecords(const QVector<QuestionnaireRecord> &records);

// The lines of dotazniky.csv.
QStringList questionnaireSummaryLines(const QuestionnaireTotals &totals);
