/*
 * Lays out six results tables, the questionnaire answers and the presentation orders as the lines
 * of one CSV text, which the caller receives as a list.
 */
#include "core/workspace/resultfile.h"

#include "core/workspace/orderfile.h"

QString quotedField(const QString &text)
{
    QString escaped = text;
    // The text a"b comes out as "a""b", with the comma included.
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QStringLiteral("\",");
}

QStringList resultFileLines(const std::array<ResultTable, 6> &tables, const QuestionnaireAnswers &answers,
                            const QStringList &orderList, int repetitionCount)
{
    QStringList lines;
    // Each section takes N + 6 lines (title, blank, N + 3 rows, blank) and the tail N + 5, so 20
    // repetitions reserve 181.
    lines.reserve(7 * repetitionCount + 41);
    for (int t = 0; t < 6; ++t) {
        lines << QStringLiteral("TEST %1").arg(t + 1) << QString();
        for (const QStringList &row : tables[t]) {
            QString line;
            // Short rows are padded with empty quoted fields and cells past the sixth are dropped.
            for (int column = 0; column < 6; ++column)
                line += quotedField(column < row.size() ? row.at(column) : QString());
            lines << line;
        }
        lines << QString();
    }
    lines << quotedField(answers.male ? QStringLiteral("muz") : QStringLiteral("zena"))
                 + quotedField(answers.age + QStringLiteral(" let"))
                 + quotedField(answers.experienced ? QStringLiteral("zk.: ano") : QStringLiteral("zk.: ne"));
    lines << QString() << QStringLiteral("por. vzorku,,,,,") << QString() << QStringLiteral(",(1),(2),(3),(4),(5),");
    for (int r = 1; r <= repetitionCount; ++r) {
        QString line = QStringLiteral("test %1,").arg(r);
        for (int k = 1; k <= 5; ++k)
            line += orderEntry(orderList, r, k) + QLatin1Char(',');
        lines << line;
    }
    return lines;
}
