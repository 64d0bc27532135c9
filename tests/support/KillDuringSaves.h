#pragma once

#include "ScriptedPrompter.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <functional>

// Kills a child process in the middle of saves, again and again, and looks at the database
// after every kill. The child is this test program started again with childArguments and the
// kill's number; it prints "ready" once it is about to save, "saved" after every save and
// "failed: ..." when a save did not store everything.
struct KillFigures {
    int kills = 0;
    int saves = 0;     // saves the children reported complete before their kills
    int corrupt = 0;   // databases failing integrity_check after a kill
    int halfSaved = 0; // what halfSaved counted over all kills
    QString problem;   // a child that did not start or whose save failed
};

// halfSaved counts the applicants holding parts of two different saves.
KillFigures KillDuringSaves(const QStringList& childArguments, int kills, quint32 seed,
                            const std::function<int(DirectDatabase&)>& halfSaved);

// How many kills a test makes: LEDGEREV_KILLS when set, otherwise the test's own figure.
int KillCount(int standard);

// The child's side, made from the child's arguments: the program folder of the parent's test
// environment becomes the child's own (settings and database), the applicant and the year
// are chosen, and every message is recorded.
class SaveChild {
public:
    SaveChild(int& argc, char** argv, const QString& year, const QString& applicant);
    ~SaveChild();
    SaveChild(const SaveChild&) = delete;
    SaveChild& operator=(const SaveChild&) = delete;

    // Prints "ready", then saves without end: save gets a new version text every time and
    // returns whether everything was stored. Returns only when a save did not.
    int run(const std::function<bool(const QString& version)>& save);

private:
    QApplication app_;
    ScriptedPrompter prompter_;
    QString kill_;
};
