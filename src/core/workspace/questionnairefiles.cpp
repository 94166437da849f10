/*
 * Turns one listener's answers into a ten-line record, reads records back and adds them up into
 * the summary lines. Labels and values alternate, so the order in questionnaireRecordLines() and
 * the line numbers in parseQuestionnaireRecord() must change together. The parser lets through
 * only flags of 0 or 1, which is why countRecords() can simply add them. The age stays free text
 * throughout, and countedAge() alone decides whether it enters the distribution.
 */
#include "core/workspace/questionnairefiles.h"

#include "core/workspace/numbers.h"
#include "core/workspace/textio.h"

static QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList questionnaireRecordLines(const QuestionnaireAnswers &answers)
{
    return {QStringLiteral("-- muz --"),           flag(answers.male),
            QStringLiteral("-- zena --"),          flag(answers.female),
            QStringLiteral("-- vek --"),           answers.age,
            QStringLiteral("-- zkusenosti ano --"), flag(answers.experienced),
            QStringLiteral("-- zkusenosti ne --"),  flag(answers.inexperienced)};
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Line ends and tabs are in Other_Control; the Unicode line and paragraph separators have
        // categories of their own.
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

Status writeQuestionnaireRecord(const QString &path, const QuestionnaireAnswers &answers)
{
    if (hasControlCharacter(answers.age)) {
        return Status::failure(QStringLiteral("Věk obsahuje řídicí znak (například konec řádku nebo tabulátor), "
                                              "dotazník „%1“ proto nebyl uložen. Opravte věk.")
                                   .arg(path));
    }
    return writeWholeFile(path, questionnaireRecordLines(answers));
}

Expected<QuestionnaireRecord> parseQuestionnaireRecord(const QStringList &lines, const QString &fileName)
{
    // Counts lines from 1, as the messages do. A missing line reads as empty, which is no number,
    // so a record cut short fails at its first missing flag.
    auto line = [&lines](int number) { return number <= lines.size() ? lines.at(number - 1) : QString(); };
    QuestionnaireRecord record;
    const std::pair<int, int *> flags[] = {
        {2, &record.male}, {4, &record.female}, {8, &record.experienced}, {10, &record.inexperienced}};
    for (const auto &[number, target] : flags) {
        // A flag is 0 or 1 (in any whole-number form the reader accepts, " 1" or "01"); any
        // other number would count a listener several times, or subtract one.
        const std::optional<int> value = parseWholeNumber(line(number));
        if (!value || (*value != 0 && *value != 1)) {
            return Status::failure(QStringLiteral("Dotazník „%1“ je poškozený: na řádku %2 má být 0 nebo 1, je tam „%3“.")
                                       .arg(fileName, QString::number(number), line(number)));
        }
        *target = *value;
    }
    // Taken over unchecked: an unusual age does not make the record invalid.
    record.age = line(6);
    return record;
}

int countedAge(const QString &ageText)
{
    // Exactly two digits without a leading zero count, so "7", "025" and "25 " all give -1.
    if (ageText.size() != 2 || !ageText[0].isDigit() || !ageText[1].isDigit() || ageText[0] == QLatin1Char('0'))
        return -1;
    const int age = ageText.toInt();
    return age >= 10 && age <= 90 ? age : -1;
}

QuestionnaireTotals countRecords(const QVector<QuestionnaireRecord> &records)
{
    QuestionnaireTotals totals;
    for (const QuestionnaireRecord &record : records) {
        totals.men += record.male;
        totals.women += record.female;
        totals.experienced += record.experienced;
        totals.inexperienced += record.inexperienced;
        // Age 10 goes to index 0 and age 90 to index 80. A listener whose age is not counted still
        // counts in the sums above.
        if (const int age = countedAge(record.age); age >= 0)
            ++totals.ageCounts[age - 10];
    }
    return totals;
}

QStringList questionnaireSummaryLines(const QuestionnaireTotals &totals)
{
    QStringList lines{QStringLiteral("vek,pocet_testovanych,")};
    for (int age = 10; age <= 90; ++age) {
        // Ages nobody gave get no row.
        if (const qint64 count = totals.ageCounts[age - 10]; count > 0)
            lines << QStringLiteral("%1,%2").arg(QString::number(age), QString::number(count));
    }
    // These lines follow even when no age was counted. The empty third column matches the heading:
    // 2 men and 1 woman, all experienced, give "2,1,,3,0".
    lines << QStringLiteral(",,") << QStringLiteral("pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti")
          << QStringLiteral("%1,%2,,%3,%4")
                 .arg(QString::number(totals.men), QString::number(totals.women), QString::number(totals.experienced),
                      QString::number(totals.inexperienced));
    return lines;
}
