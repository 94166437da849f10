#pragma once
// "Ukončit" on the test list: averages, tables, charts and their images, the result file, the
// per-test files removed, the results viewer shown.
//
// For tests 1..6 in turn it loads the per-test rating file, fills that test's table and chart in
// the results viewer and saves the chart image; then it writes the result file whole; only then
// does it delete the six per-test files, put the viewer on test 1, end the session on the test
// list and show the viewer. Any failure is shown in the general error box and stops completion
// at once: nothing later is done, no per-test file is deleted, the test list stays open, and
// completion can be run again (it gives the same tables and charts, without doubled points).

#include "app/services.h"

void completeSession(Services &services, Forms &forms);
