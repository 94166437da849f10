#pragma once
// What every window reaches: the workspace, the session record and the platform services, plus
// the ten windows themselves (created once, in order, living until the program ends).

#include <memory>

class Workspace;
struct SessionState;
class MessageService;
class SoundOutput;
class Clock;

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;

struct Services
{
    Workspace &workspace;
    SessionState &session;
    MessageService &messages;
    SoundOutput &sound;
    Clock &clock;
};

struct Forms
{
    Forms();
    ~Forms();
    std::unique_ptr<TForm1> form1;   // main window
    std::unique_ptr<TForm2> form2;   // rating screen
    std::unique_ptr<TForm3> form3;   // sample preparation
    std::unique_ptr<TForm4> form4;   // tutorial
    std::unique_ptr<TForm5> form5;   // results viewer
    std::unique_ptr<TForm6> form6;   // pre-test questionnaire
    std::unique_ptr<TForm7> form7;   // questionnaire charts
    std::unique_ptr<TForm8> form8;   // presentation order review
    std::unique_ptr<TForm9> form9;   // backup
    std::unique_ptr<TForm10> form10; // test list
};

// Creates the ten windows in their fixed order; the main window's readiness check runs while it
// is created. Nothing is shown.
std::unique_ptr<Forms> createForms(Services &services);
