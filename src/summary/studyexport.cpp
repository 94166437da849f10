/*
 * Turns a study summary into three CSV tables and one PNG chart per test, all in one folder under
 * the given root. The three line builders only produce text; exportStudy creates the folder,
 * writes the tables and then the charts. It stops at the first failure and returns that status,
 * leaving the files written before it in place.
 */
#include "summary/studyexport.h"

#include "summary/consistency.h"
#include "summary/samplestatistics.h"
#include "summary/summaryformat.h"
#include "workspace/textio.h"
#include "workspace/workspace.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString ratingWithPoint(int tenths)
{
    // Ratings are held as whole tenths, so 35 gives "3.5" and 100 gives "10.0". Integer arithmetic
    // avoids rounding, and the point keeps the value from splitting at the CSV comma.
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
}

QString chartFileName(int test)
{
    return QStringLiteral("test_%1.png").arg(test);
}

// A binary file written whole: the old file stays intact unless the new one is complete.
Status writeWholeBinaryFile(const QString &path, const QByteArray &bytes)
{
    // A folder at the target path gets its own message before any attempt to open it.
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, QStringLiteral("Na místě souboru je složka.")));
    // QSaveFile writes to a temporary file and replaces the target only in commit, so each early
    // return leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(cannotCreateMessage(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting, so that the message describes the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return Status::failure(cannotWriteMessage(path, reason));
    }
    if (!file.commit())
        return Status::failure(cannotWriteMessage(path, file.errorString()));
    return Status::success();
}

} // namespace

QStringList ratingExportLines(const StudySummary &summary)
{
    // Starts at 1 for the header line. The total only sizes the reservation and does not decide
    // which rows are written.
    qsizetype rows = 1;
    for (const ListenerData &listener : summary.listeners)
        rows += qsizetype(listener.ratings.size());
    QStringList lines;
    lines.reserve(rows);
    lines << QStringLiteral("zdroj,ucastnik,pohlavi,vek,zkusenost,test,opakovani,pozice,vzorek,hodnoceni");
    const QLatin1Char comma(',');
    for (const ListenerData &listener : summary.listeners) {
        // The listener's columns are the same in all of its rows, so they are formatted once here
        // and extended per test and per repetition below.
        const QString prefix = csvField(listener.source) + comma + QString::number(listener.participant) + comma
            + csvField(listener.sex) + comma + csvField(listener.age) + comma + csvField(listener.experience) + comma;
        for (int test = 1; test <= kStudyTests; ++test) {
            const QString testPrefix = prefix + QString::number(test) + comma;
            for (int r = 1; r <= listener.repetitions; ++r) {
                const QString repetitionPrefix = testPrefix + QString::number(r) + comma;
                for (int s = 1; s <= kStudySamples; ++s) {
                    QString line;
                    // The 8 extra characters are a position digit, a comma, a sample digit, a
                    // comma and up to four characters such as "10.0".
                    line.reserve(repetitionPrefix.size() + 8);
                    line += repetitionPrefix;
                    // Adding to '0' gives a correct digit only for positions 0 to 9; the sample
                    // number below has the same limit.
                    line += QChar(u'0' + listener.position(r, s));
                    line += comma;
                    line += QChar(u'0' + s);
                    line += comma;
                    line += ratingWithPoint(listener.rating(test, r, s));
                    lines << line;
                }
            }
        }
    }
    return lines;
}

QStringList statisticsExportLines(const StudySummary &summary)
{
    QStringList lines{QStringLiteral("test,vzorek,n,prumer,sd,ci95_dolni,ci95_horni,median,q1,q3,min,max")};
    for (int test = 1; test <= kStudyTests; ++test) {
        const auto statistics = statisticsFor(summary, test);
        for (int s = 1; s <= kStudySamples; ++s) {
            // Samples count from 1 but the statistics are indexed from 0, so sample 1 is entry 0.
            const SampleStatistics &st = statistics[size_t(s - 1)];
            QStringList fields{QString::number(test), QString::number(s), QString::number(st.n)};
            // The order of this list must match the header's columns from prumer to max.
            for (const std::optional<double> &value :
                 {st.mean, st.sd, st.ciLow, st.ciHigh, st.median, st.q1, st.q3, st.min, st.max})
                fields << decimalPoint(value, 4);
            lines << fields.join(QLatin1Char(','));
        }
    }
    return lines;
}

QStringList listenerExportLines(const StudySummary &summary)
{
    QStringList lines{QStringLiteral("zdroj,ucastnik,test,opakovani,sd_opakovani,f,p,rozlisuje")};
    for (const ListenerData &listener : summary.listeners) {
        for (int test = 1; test <= kStudyTests; ++test) {
            const TestConsistency c = consistencyOf(listener, test);
            // Four significant digits keep a tiny p readable: 0.00001234 becomes 1.234e-05, where
            // four decimals would show only zeros. A missing p leaves the field empty, so the
            // later columns keep their places.
            const QString p = c.p ? QString::number(*c.p, 'g', 4) : QString();
            lines << QStringList{csvField(listener.source), QString::number(listener.participant),
                                 QString::number(test), QString::number(c.repetitions), decimalPoint(c.pooledSd, 4),
                                 decimalPoint(c.f, 4), p, discriminationText(c.discriminates)}
                         .join(QLatin1Char(','));
        }
    }
    return lines;
}

Status exportStudy(const QString &root, const StudySummary &summary, const ChartImageSource &charts)
{
    const QString folder = QDir(root).filePath(summaryFolderName());
    const QFileInfo folderInfo(folder);
    // mkpath would fail here too, but this check can tell the user that a file is in the way.
    if (folderInfo.exists() && !folderInfo.isDir())
        return Status::failure(QStringLiteral("Složku „%1“ nelze vytvořit: na jejím místě je soubor.").arg(folder));
    // mkpath also succeeds when the folder already exists, so a repeated export reuses it.
    if (!QDir(root).mkpath(summaryFolderName()))
        return Status::failure(QStringLiteral("Složku „%1“ nelze vytvořit.").arg(folder));

    const QDir dir(folder);
    if (Status s = writeWholeFile(dir.filePath(QStringLiteral("hodnoceni.csv")), ratingExportLines(summary)); !s)
        return s;
    if (Status s = writeWholeFile(dir.filePath(QStringLiteral("statistika.csv")), statisticsExportLines(summary));
        !s)
        return s;
    if (Status s = writeWholeFile(dir.filePath(QStringLiteral("posluchaci.csv")), listenerExportLines(summary)); !s)
        return s;
    for (int test = 1; test <= kStudyTests; ++test) {
        const QString path = dir.filePath(chartFileName(test));
        // No chart source at all is treated like a source that returns a null image.
        const QImage image = charts ? charts(test) : QImage();
        if (image.isNull()) {
            // A chart left from an earlier export is removed, since it would not belong to the
            // tables just written.
            if (QFileInfo(path).isFile() && !QFile::remove(path))
                return Status::failure(QStringLiteral("Starý obrázek „%1“ nelze smazat.").arg(path));
            continue;
        }
        // The PNG is encoded in memory first, so a failed conversion never touches the existing
        // file.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return Status::failure(cannotWriteMessage(path, QStringLiteral("Obrázek nelze převést do formátu PNG.")));
        if (Status s = writeWholeBinaryFile(path, png); !s)
            return s;
    }
    return Status::success();
}
