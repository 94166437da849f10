#pragma once
// What a screen reader is told about the program's own windows and widgets, beyond what Qt
// derives by itself:
// - a top-level window is a frame (role Window), or a dialog while it is modal, named by its
//   caption (plain QWidget windows would otherwise be reported as a "filler");
// - a TrackBar reads its value as the value it stands for (a rating slider of tenths 10..50
//   reads "3,5", see TrackBar::setValueDivisor), with a decimal comma;
// - a widget marked decorative (a drawn rule) is invisible to the reader;
// - a counter label showing "a/b" is read with its noun: "opakování 1 z 2";
// - a combo box given a name is read by that name ("věk"), its text as its value.

// Installs the accessibility factory; call once after the QApplication exists.
void installAccessibility();

class QComboBox;
class QLabel;
class QString;
class QWidget;

// Marks `widget` as decoration: it reports the invisible state and no name, so a screen reader
// passes over it. Call once the widget is built.
void markDecorative(QWidget *widget);
// Makes `label`, which shows a counter "a/b", read as `noun` + " a z b" ("opakování 1 z 2"),
// following its text as it changes; any other text is read as it stands.
void readAsCounter(QLabel *label, const QString &noun);
// Names `box` `name` for a reader; its current text is its value. (Qt on Linux would name a
// combo box by its text and leave the name to a label's relation, which not every reader follows.)
void nameComboBox(QComboBox *box, const QString &name);
// The words a counter text is read as: "1/2" with "opakování" gives "opakování 1 z 2"; a text
// that is not two numbers around one slash comes back unchanged.
QString counterSpeech(const QString &noun, const QString &shown);
