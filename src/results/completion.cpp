#include "results/completion.h"

void completeSession(Services &, Forms &)
{
    // Filled in with the results viewer.
}
