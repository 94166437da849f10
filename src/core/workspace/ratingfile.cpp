/*
 * Builds the comma-separated lines of one rating file and appends them through a LineWriter;
 * create must succeed before appendRow can.
 */
#include "core/workspace/ratingfile.h"

QString ratingFileHeader()
{
    return QStringLiteral("test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5");
}

QString ratingRow(int repetition, const std::array<QString, 5> &positionSamples,
                  const std::array<QString, 5> &positionRatings)
{
    QString row = QString::number(repetition) + QLatin1Char(',');
    for (int s = 1; s <= 5; ++s) {
        const QString sample = QString::number(s);
        for (int k = 0; k < 5; ++k) {
            // With samples 3,1,2,5,4 presented, s = 1 matches at k = 1, so the second position's
            // rating comes first in the row.
            if (positionSamples[k] == sample)
                row += QLatin1Char('"') + positionRatings[k] + QStringLiteral("\",");
        }
    }
    return row;
}

Status RatingFileWriter::create(const QString &path)
{
    if (Status status = m_writer.create(path); !status)
        return status;
    return m_writer.writeLine(ratingFileHeader());
}

Status RatingFileWriter::appendRow(const QString &row)
{
    // Writing through the descriptor of a deleted file would still succeed, so the name is checked
    // first.
    if (Status inPlace = m_writer.checkStillNamed(); !inPlace)
        return inPlace;
    return m_writer.writeLine(row);
}
