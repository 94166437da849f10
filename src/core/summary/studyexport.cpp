#include "core/summary/studyexport.h"

#include "core/summary/consistency.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/summaryformat.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <utility>

namespace {

QString chartFileName(int test)
{
    return QStringLiteral("test_%1.png").arg(test);
}

// The rows of hodnoceni.csv of one listener, appended to `bytes`, each ending in CR LF.
void appendRatingRows(QByteArray &bytes, const ListenerData &listener, bool included)
{
    const QByteArray prefix = (csvField(listener.source) + QLatin1Char(',') + QString::number(listener.participant)
                               + QLatin1Char(',') + csvField(listener.sex) + QLatin1Char(',') + csvField(listener.age)
                               + QLatin1Char(',') + csvField(listener.experience) + QLatin1Char(','))
                                  .toUtf8();
    const QByteArray flag = included ? QByteArrayLiteral(",ano\r\n") : QByteArrayLiteral(",ne\r\n");
    bytes.reserve(bytes.size() + qsizetype(listener.ratings.size()) * (prefix.size() + 14 + flag.size()));
    for (int test = 1; test <= kStudyTests; ++test) {
        for (int r = 1; r <= listener.repetitions; ++r) {
            const QByteArray head = prefix + QByteArray::number(test) + ',' + QByteArray::number(r) + ',';
            for (int s = 1; s <= kStudySamples; ++s) {
                const int tenths = listener.rating(test, r, s);
                const char tail[] = {char('0' + listener.position(r, s)), ',', char('0' + s), ',',
                                     char('0' + tenths / 10), '.', char('0' + tenths % 10)};
                bytes += head;
                bytes.append(tail, sizeof tail);
                bytes += flag;
            }
        }
    }
}

} // namespace

QStringList statisticsExportLines(const StudySummary &summary, const std::array<TestComparisons, kStudyTests> *comparisons)
{
    const std::array<TestComparisons, kStudyTests> computed
        = comparisons ? std::array<TestComparisons, kStudyTests>{} : comparisonsFor(summary);
    const std::array<TestComparisons, kStudyTests> &letters = comparisons ? *comparisons : computed;
    QStringList lines{QStringLiteral("test,vzorek,n,prumer,sd,ci95_dolni,ci95_horni,median,q1,q3,min,max,skupina")};
    for (int test = 1; test <= kStudyTests; ++test) {
        const auto statistics = statisticsFor(summary, test);
        for (int s = 1; s <= kStudySamples; ++s) {
            const SampleStatistics &st = statistics[size_t(s - 1)];
            QStringList fields{QString::number(test), QString::number(s), QString::number(st.n)};
            for (const std::optional<double> &value :
                 {st.mean, st.sd, st.ciLow, st.ciHigh, st.median, st.q1, st.q3, st.min, st.max})
                fields << decimalPoint(value, 4);
            fields << letters[size_t(test - 1)].letters[size_t(s - 1)];
            lines << fields.join(QLatin1Char(','));
        }
    }
    return lines;
}

QStringList listenerExportLines(const StudySummary &summary, const std::vector<bool> &included)
{
    QStringList lines{QStringLiteral("zdroj,ucastnik,test,opakovani,sd_opakovani,f,p,rozlisuje,zahrnut")};
    for (int i = 0; i < summary.listeners.size(); ++i) {
        const ListenerData &listener = summary.listeners.at(i);
        const QString flag = included.empty() || included[size_t(i)] ? QStringLiteral("ano") : QStringLiteral("ne");
        for (int test = 1; test <= kStudyTests; ++test) {
            const TestConsistency c = consistencyOf(listener, test);
            const QString p = c.p ? QString::number(*c.p, 'g', 4) : QString();
            lines << QStringList{csvField(listener.source), QString::number(listener.participant),
                                 QString::number(test), QString::number(c.repetitions), decimalPoint(c.pooledSd, 4),
                                 decimalPoint(c.f, 4), p, discriminationText(c.discriminates), flag}
                         .join(QLatin1Char(','));
        }
    }
    return lines;
}

Status exportStudy(const QString &root, const StudySummary &summary, const ChartImageSource &charts,
    const ScreeningExport *screening)
{
    // Who enters the statistics: with the excluded listeners left out, only those included.
    std::vector<bool> included;
    if (screening && screening->withoutExcluded)
        included = screening->screening.included();
    const StudySummary analysed = included.empty() ? summary : includedOnly(summary, included);
    const std::array<TestComparisons, kStudyTests> comparisons = comparisonsFor(analysed);

    const QString folder = QDir(root).filePath(summaryFolderName());
    // Created when missing, with the system's reason when it cannot be; a link in its place is
    // refused, so no file of the export lands outside the workspace.
    if (Status usable = Workspace(root).writableFolder(summaryFolderName(), Workspace::FolderUse::Create); !usable)
        return usable;

    const QDir dir(folder);
    int next = -1; // -1: the header line, then the listeners
    const auto ratingChunk = [&summary, &included, &next](QByteArray &chunk) {
        if (next >= summary.listeners.size())
            return false;
        if (next < 0)
            chunk = QByteArrayLiteral(
                "zdroj,ucastnik,pohlavi,vek,zkusenost,test,opakovani,pozice,vzorek,hodnoceni,zahrnut\r\n");
        else
            appendRatingRows(chunk, summary.listeners.at(next), included.empty() || included[size_t(next)]);
        ++next;
        return true;
    };
    if (Status s = writeWholeFileInChunks(dir.filePath(QStringLiteral("hodnoceni.csv")), ratingChunk); !s)
        return s;
    if (Status s = writeWholeFile(
            dir.filePath(QStringLiteral("statistika.csv")), statisticsExportLines(analysed, &comparisons));
        !s)
        return s;
    if (Status s = writeWholeFile(dir.filePath(QStringLiteral("posluchaci.csv")), listenerExportLines(summary, included));
        !s)
        return s;
    const ScreeningResult unscreened = screening ? ScreeningResult() : screenListeners(summary, StudySettings());
    const QList<std::pair<QString, QStringList>> screeningFiles{
        {QStringLiteral("screening.csv"), screeningExportLines(summary, screening ? screening->screening : unscreened)},
        {QStringLiteral("srovnani.csv"), comparisonExportLines(comparisons)},
        {QStringLiteral("friedman.csv"), friedmanExportLines(comparisons)}};
    for (const auto &[name, lines] : screeningFiles) {
        if (Status s = writeWholeFile(dir.filePath(name), lines); !s)
            return s;
    }
    for (int test = 1; test <= kStudyTests; ++test) {
        const QString path = dir.filePath(chartFileName(test));
        const QImage image = charts ? charts(test) : QImage();
        if (image.isNull()) {
            if (!QFileInfo(path).isFile())
                continue;
            if (const QString reason = removeFile(path); !reason.isEmpty())
                return Status::failure(QStringLiteral("Starý obrázek „%1“ nelze smazat.\r\n\r\n%2").arg(path, reason));
            continue;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return Status::failure(cannotWriteMessage(path, QStringLiteral("Obrázek nelze převést do formátu PNG.")));
        bool pending = true;
        const auto pngChunk = [&png, &pending](QByteArray &chunk) {
            chunk = png;
            return std::exchange(pending, false);
        };
        if (Status s = writeWholeFileInChunks(path, pngChunk); !s)
            return s;
    }
    return Status::success();
}
