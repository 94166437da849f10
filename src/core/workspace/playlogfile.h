#pragma once
// The play log "test - P_prehravani.txt": what each listener played in each presentation (one
// repetition of one test), one line per confirmed repetition, appended and synced as the
// listener confirms, like the ratings. It sits beside the participant's files in the root under a
// name that is not a ".csv" (the participant numbering counts those) and travels with the result
// file in the backup. Fields are separated by semicolons (the times hold a decimal comma):
//   test;opakovani;reference_prehrani;reference_s;pozice1_vzorek;pozice1_prehrani;pozice1_s;…;
//   pozice5_vzorek;pozice5_prehrani;pozice5_s;prvni_zvuk_az_potvrzeni_s;smycka_nebo_usek
// with the seconds to the millisecond ("7,250"), the time to the confirmation empty when nothing
// was played, and "ano"/"ne". A confirmation writes its line before the rating row, so a kill
// between the two leaves a line for a repetition that has no rating, and a confirmation repeated
// after a failed rating row (or a test started again) writes its line again: a reader takes the
// last line of each test and repetition.

#include "core/workspace/result.h"
#include "core/workspace/textio.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

// The figures of one presentation (one repetition of one test). Index 0 is the reference,
// 1 … 5 the positions (the sample buttons "Vzorek 1" … "Vzorek 5").
struct PresentationPlays
{
    static constexpr int kReference = 0;
    static constexpr int kSources = 6;
    int test = 0;
    int repetition = 0;
    // The sample number presented at positions 1 … 5 ("1" … "5"; "" where the order file held
    // something else, which plays the alert).
    std::array<QString, 5> positionSamples;
    std::array<int, kSources> presses {};
    std::array<qint64, kSources> heardMs {};
    // From the first press to the confirmation; -1 when nothing was played.
    qint64 firstSoundToConfirmMs = -1;
    // Loop playback or a chosen segment was used (a press played with one, or one was changed
    // while a sound played).
    bool loopOrSegmentUsed = false;

    bool operator==(const PresentationPlays &other) const;
};

QString playLogHeader();
// The line of one presentation (without its line end).
QString playLogLine(const PresentationPlays &plays);
// The line read back; nullopt for a line that is not as playLogLine writes it.
std::optional<PresentationPlays> parsePlayLogLine(const QString &line);
// The presentations of a whole log, the last line of each test and repetition in the order of
// their first lines. A log whose first line is not the header gives none; lines that do not
// parse are passed over (a log is a record for the analysis, never a reason to refuse results).
QVector<PresentationPlays> parsePlayLog(const QByteArray &bytes);

// The open play log of a session. The file is created with its header at the first
// confirmation of the session (never over an existing file) and stays open; a log of another
// participant that is open is closed first.
class PlayLogWriter
{
public:
    // Appends the line of `plays` to the log at `path`, synced before success is returned. A
    // failure names the file; nothing of the line stays in it, so it can be written again.
    Status append(const QString &path, const PresentationPlays &plays);
    void close() { m_writer.close(); }
    QString path() const { return m_writer.path(); }

private:
    LineWriter m_writer;
};
