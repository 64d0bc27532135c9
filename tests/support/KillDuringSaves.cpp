/*
 * Runs repeated crash trials: the parent starts this program again as a saving child, waits for
 * its ready line, kills it after a random delay, then checks the database's integrity and
 * half-finished saves, and sums the results into KillFigures. SaveChild is the child's side; it
 * takes its folder and kill number from its last two arguments and saves in a loop, printing one
 * line per save.
 */
#include "KillDuringSaves.h"

#include "SystemInfo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <cstdio>

KillFigures KillDuringSaves(const QStringList& childArguments, int kills, quint32 seed,
                            const std::function<int(DirectDatabase&)>& halfSaved) {
    KillFigures figures;
    // A fixed seed repeats the same sequence of kill delays, so a run can be replayed.
    QRandomGenerator random(seed);
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    childArguments + QStringList{QString::number(kill)});
        if (!child.waitForStarted()) {
            figures.problem = QStringLiteral("the child did not start");
            return figures;
        }
        QByteArray output;
        // Each wait lasts at most ten seconds, but a child that keeps running without printing
        // keeps the loop going.
        while (!output.contains("ready\n") && child.state() == QProcess::Running) {
            child.waitForReadyRead(10000);
            output += child.readAllStandardOutput();
        }
        if (!output.contains("ready\n")) {
            figures.problem = QString::fromUtf8(output + child.readAllStandardError());
            return figures;
        }
        // Somewhere in the middle of the saves, a different point every time.
        QThread::msleep(20 + random.bounded(400));
        // The delay is 20 to 419 ms, since bounded(400) yields 0 to 399.
        child.kill();
        child.waitForFinished();
        output += child.readAllStandardOutput();
        if (output.contains("failed")) {
            figures.problem = QString::fromUtf8(output);
            return figures;
        }
        ++figures.kills;
        // Only whole lines count, so a "saved" cut off by the kill is not counted.
        figures.saves += int(output.count("saved\n"));
        DirectDatabase db;
        if (db.value(QStringLiteral("pragma integrity_check")).toString() != QStringLiteral("ok"))
            ++figures.corrupt;
        figures.halfSaved += halfSaved(db);
    }
    return figures;
}

int KillCount(int standard) {
    const int chosen = qEnvironmentVariableIntValue("LEDGEREV_KILLS");
    return chosen > 0 ? chosen : standard;
}

SaveChild::SaveChild(int& argc, char** argv, const QString& year, const QString& applicant)
    : app_(argc, argv), kill_(QString::fromLocal8Bit(argv[argc - 1])) {
    const QString folder = QString::fromLocal8Bit(argv[argc - 2]);
    // Both formats point at the folder, so settings of either kind land in the parent's test
    // environment.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    InitSystemInfo(folder);
    LoginYear = year;
    CurrentId = applicant;
    SetPrompter(&prompter_);
}

SaveChild::~SaveChild() {
    SetPrompter(nullptr);
}

int SaveChild::run(const std::function<bool(const QString& version)>& save) {
    std::printf("ready\n");
    std::fflush(stdout);
    for (int number = 0;; ++number) {
        // The kill number and the save number together make each version text distinct.
        if (!save(QStringLiteral("版本%1-%2").arg(kill_).arg(number))) {
            std::printf("failed: %s\n", qPrintable(prompter_.texts().join(u'|')));
            return 2;
        }
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
