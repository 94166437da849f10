#pragma once
// What a screen reader is told about the program's own windows and widgets, beyond what Qt
// derives by itself:
// - a top-level window is a frame (role Window), or a dialog while it is modal, named by its
//   caption (plain QWidget windows would otherwise be reported as a "filler");
// - a TrackBar reads its value as the value it stands for (a rating slider of tenths 10..50
//   reads "3,5", see TrackBar::setValueDivisor), with a decimal comma.

// Installs the accessibility factory; call once after the QApplication exists.
void installAccessibility();
