#pragma once
// "Ukončit" on the test list: the core's completion with the viewer's charts drawing the images;
// on success the viewer is put on test 1, the session windows close and the viewer is shown.
// A failure is shown in the general error box; the test list stays open so that completion can
// be run again.

#include "app/services.h"

void completeSession(Services &services, Windows &forms);
