#pragma once
// Renders a chart, alone, into a PNG file of exactly the given size (device pixel ratio 1),
// whatever the screen's scaling and whether or not the chart's view was ever shown.

#include "core/workspace/result.h"

#include <QImage>
#include <QSize>

class QChart;

// The chart drawn at `size`, on its own background colour to the edges as a window shows it;
// the chart's own geometry is restored afterwards.
QImage renderChart(QChart *chart, const QSize &size);
// Writes the rendering to `path` as a PNG image through the whole-file writer (atomic, checked;
// a failure names the file and leaves an older image intact).
Status saveChartPng(QChart *chart, const QSize &size, const QString &path);
