#pragma once
// What a new preparation or new orders would change: the listeners whose results belong to the
// study as it stands (root, backups and folders from other booths), so that the operator is asked
// before the study is changed under them.

#include <QString>

class Workspace;

struct StudyResults
{
    // Listeners (result files or session records, one per folder and number) of the current
    // study: a session record with the current fingerprint, or a result file without a record
    // (results of a version that wrote none, which cannot be told apart).
    int listeners = 0;
    int repetitions = 0; // N of the current order file; 0 when it cannot be read
};

StudyResults currentStudyResults(const Workspace &workspace);

// The question before the change, naming what changes; `newCount` is the count typed.
// `preparation`: new recordings in the sets and new orders, else new orders only.
QString studyChangeQuestion(const StudyResults &results, int newCount, bool preparation);
