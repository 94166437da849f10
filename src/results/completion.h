#pragma once
// "Ukončit" on the test list: averages, tables, charts and their images, the result file, the
// per-test files removed, the results viewer shown.

#include "app/services.h"

void completeSession(Services &services, Forms &forms);
