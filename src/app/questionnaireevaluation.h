#pragma once
// "Vyhodnocení dotaz.": the core's questionnaire evaluation with the charts window drawing the
// images, then the window shown. Returns false when the evaluation stopped; its problem has been
// shown then.

#include "app/services.h"

bool runQuestionnaireEvaluation(Services &services, Windows &forms);
