#pragma once
// What a screen reader says about the controls of each window, beyond their captions, and the
// key hints shown with them. Each function reaches the controls of one window by their object
// names and is called once, at the end of that window's construction.

class QWidget;

// Main window: the state label says what state it shows.
void describeMainWindow(QWidget *window);
// Questionnaire: "pohlaví", "věk" (the age box and its edit, not its value "20") and the
// experience question.
void describeQuestionnaire(QWidget *window);
// Rating screen and tutorial: the sliders read as ratings ("3,5"), the counter
// read as "opakování 1 z 2", the rule of underscores hidden, and the keys R and 1 … 5 shown in
// the buttons' tool tips and accessible descriptions (the captions stay as they are).
void describeRatingControls(QWidget *window);
// Results viewer: the charts take no keyboard focus (there is nothing to do in them by keys), so
// Tab goes between the visible table and the two arrows.
void describeResultsViewer(QWidget *window);
// Questionnaire charts: the three charts take no keyboard focus either; the window has nothing
// to operate, so Tab stays put instead of walking through the pictures.
void describeQuestionnaireCharts(QWidget *window);
