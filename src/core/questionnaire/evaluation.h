#pragma once
// The questionnaire evaluation ("Vyhodnocení dotaz." and the backup) without widgets: every
// record counted, the summary written, then the three chart images drawn.

#include "core/workspace/questionnairefiles.h"
#include "core/workspace/result.h"

class ChartImages;
class Workspace;

// Reads every questionnaire record, writes dotazniky/dotazniky.csv whole, then has `images` draw
// the three chart images, and returns the totals. It stops instead with a notice when there is
// no record at all ("Žádná data k zobrazení."), and with a failure naming the file when a record
// is damaged or unreadable (every file is left as it was then) or a file cannot be written.
Expected<QuestionnaireTotals> evaluateQuestionnaires(const Workspace &workspace, ChartImages &images);
