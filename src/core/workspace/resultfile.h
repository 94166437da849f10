#pragma once
// The participant result file "test - P.csv": six test sections with their results tables, the
// questionnaire line, and the presentation orders of the session. 7N + 41 lines.

#include "core/workspace/questionnairefiles.h"

#include <QStringList>
#include <QVector>
#include <array>

// A results table as completion leaves it: N + 3 rows of 6 cells (titles, N repetition rows,
// an empty row, the "prumer" row).
using ResultTable = QVector<QStringList>;

// One cell as a quoted CSV field followed by a comma; a double quote inside is doubled.
QString quotedField(const QString &text);

QStringList resultFileLines(const std::array<ResultTable, 6> &tables, const QuestionnaireAnswers &answers,
                            const QStringList &orderList, int repetitionCount);
