#pragma once
// The "Test" action: resets the session windows, reads the orders, fixes the participant
// number, creates the first per-test file and the questionnaire record, shows the questionnaire.

#include "app/services.h"

void startSession(Services &services, Windows &forms);
