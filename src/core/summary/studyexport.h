#pragma once
// The study summary's export: the folder "souhrn_studie" in the workspace root with three
// comma-separated files for analysis programs (decimal point, UTF-8, CR LF after every line) and
// the six chart images. Each file is replaced whole and atomically; no other file is touched.
// hodnoceni.csv is streamed listener by listener, so 6 million ratings need no gigabyte of lines.

#include "core/summary/screeningexport.h"
#include "core/summary/study.h"

#include <QImage>
#include <QStringList>
#include <functional>

// The image of the chart of `test` (1..6) as the window shows it. A null image means none: that
// test's image file is then removed from the folder, so no image of an earlier export stays
// beside files that no longer match it. The core draws nothing itself.
using ChartImageSource = std::function<QImage(int test)>;

inline QString summaryFolderName() { return QStringLiteral("souhrn_studie"); }

// statistika.csv: test,vzorek,n,prumer,sd,ci95_dolni,ci95_horni,median,q1,q3,min,max,skupina with
// four decimals; values that do not exist (SD of one listener) are empty; skupina holds the
// sample's letters of the comparisons (`comparisons`, computed from `summary` when null).
QStringList statisticsExportLines(
    const StudySummary &summary, const std::array<TestComparisons, kStudyTests> *comparisons = nullptr);

// posluchaci.csv: zdroj,ucastnik,test,opakovani,sd_opakovani,f,p,rozlisuje; one line per listener
// and test in summary order. sd_opakovani and f with four decimals, p with four significant
// digits (so that small p keep their size), rozlisuje "ano", "ne" or empty; zahrnut "ano" when the
// listener's ratings entered the statistics of this export, "ne" otherwise (`included`: one entry
// per listener, empty for all).
QStringList listenerExportLines(const StudySummary &summary, const std::vector<bool> &included = {});

// Writes the folder below `root`, creating it when missing:
// - hodnoceni.csv, one line per rating, header
//   zdroj,ucastnik,pohlavi,vek,zkusenost,test,opakovani,pozice,vzorek,hodnoceni,zahrnut; listeners
//   in summary order, then test, repetition and sample; `pozice` is the button position at which
//   the sample was presented in that repetition, `hodnoceni` like 3.5, `zahrnut` as in
//   posluchaci.csv; texts quoted where needed;
// - statistika.csv and posluchaci.csv as above; then screening.csv, srovnani.csv and
//   friedman.csv (screeningexport.h);
// The statistics, the comparisons and the chart images are those of the listeners included:
// without the excluded ones when `screening` says so, else of all; without `screening` nobody is
// screened.
// - then test_1.png … test_6.png from `charts` (which may be empty: no images). Stops at the first file that cannot
// be written, with a Czech message naming it; files written before it stay complete, and the
// failing file keeps its earlier contents.
Status exportStudy(const QString &root, const StudySummary &summary, const ChartImageSource &charts,
    const ScreeningExport *screening = nullptr);
