#pragma once
// The operator's listening-aid settings of the study, kept in studie/pomucky_poslechu.txt (beside
// the sample roles; never a ".csv" in the root) and written whole through the checked writer.
// Two lines, each a key, a semicolon and "ano" or "ne":
//   pomucky_poslechu;ne
//   povinny_poslech;ne
// Both are off by default and when the file is missing.

#include "core/workspace/result.h"

#include <QString>
#include <QStringList>

struct ListeningAidSettings
{
    // "Pomůcky poslechu": the expert listener's aids on the rating screen and in the tutorial
    // (switching at the same moment, the waveform strip with its segment and loop).
    bool aids = false;
    // "Povinný poslech": "Další test" stays disabled until every position has been played.
    bool mustListen = false;
    bool operator==(const ListeningAidSettings &other) const
    {
        return aids == other.aids && mustListen == other.mustListen;
    }
};

struct ListeningAidSettingsRead
{
    ListeningAidSettings settings;
    QString problem; // "" or why the file could not be read (the settings are then off)
};

QString listeningAidSettingsFile(); // "studie/pomucky_poslechu.txt"
QStringList listeningAidSettingsLines(const ListeningAidSettings &settings);
// The lines read back; `problem` names the line that is not as written above.
ListeningAidSettingsRead parseListeningAidSettings(const QStringList &lines);
ListeningAidSettingsRead readListeningAidSettings(const QString &root);
// Creates studie/ when missing; a failure names the file and the reason, the old file stays.
Status writeListeningAidSettings(const QString &root, const ListeningAidSettings &settings);
