#pragma once
// Session completion ("Ukončit" on the test list) without widgets.
//
// For tests 1..6 in turn it loads the per-test rating file and draws that test's chart image;
// then it writes the result file whole and checks it on disk; only then does it delete the six
// per-test files. Any failure stops completion at once: nothing later is done, no per-test file
// is deleted, and completion can be run again (it gives the same results and images).

#include "core/results/testresults.h"
#include "core/workspace/result.h"

#include <QList>
#include <array>

class ChartImages;
class Workspace;
struct SessionState;

using SessionResults = std::array<TestResults, 6>; // index test - 1

// On success the six tests' results (tables and averages), for the results viewer. A failure
// is a Czech text naming the file (or the invalid session); the per-test files are all kept.
Expected<SessionResults> completeSession(const Workspace &workspace, const SessionState &session, ChartImages &images);

// The participants whose completion was interrupted (the program ended while it ran): no result
// file, each of the six per-test files holds exactly the repetitions of the current order file,
// and the questionnaire record holds the answers. Such a session can be completed again from its
// files alone. Ascending.
QList<int> interruptedCompletions(const Workspace &workspace);

// The question that offers to complete the interrupted session of `participant`.
QString interruptedCompletionQuestion(int participant);

// Completes the interrupted session of `participant` as completeSession does, with the session
// rebuilt from its files: the repetition count and orders from the order file, the answers from
// the questionnaire record. A failure names the file; every per-test file is kept.
Expected<SessionResults> completeInterruptedSession(const Workspace &workspace, int participant, ChartImages &images);
