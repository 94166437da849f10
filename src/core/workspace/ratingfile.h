#pragma once
// The per-test rating file "test - P<letter>.csv": a header line, then one row per confirmed
// repetition: r,"s1","s2","s3","s4","s5", with the ratings in sample order.

#include "core/workspace/textio.h"

#include <array>

QString ratingFileHeader(); // "test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5"

// The row of repetition `repetition`. `positionSamples[k]` is the sample-number text presented
// at position k+1, `positionRatings[k]` the rating text set there. For s = 1..5 every position
// that presented sample s contributes its quoted rating, so the columns are in sample order.
QString ratingRow(int repetition, const std::array<QString, 5> &positionSamples,
                  const std::array<QString, 5> &positionRatings);

// The open per-test rating file of the running test.
class RatingFileWriter
{
public:
    // Creates the file exclusively (an existing name is never opened: alreadyExisted()) and
    // writes its header.
    Status create(const QString &path);
    bool alreadyExisted() const { return m_writer.alreadyExisted(); }
    // Appends one row and flushes it to disk at once. A file that is no longer where it was
    // created (deleted with the workspace) takes no row: the failure names the file.
    Status appendRow(const QString &row);
    void close() { m_writer.close(); }
    bool isOpen() const { return m_writer.isOpen(); }
    QString path() const { return m_writer.path(); }

private:
    LineWriter m_writer;
};
