// How long the dossier window takes to open on a year of many applicants: the window built,
// the year's list read and the first applicant shown, up to its first paint. The first open
// of a program run (nothing of the window's code or the database in the process's caches yet)
// and the later opens of the same run are told apart.
//
//   QT_QPA_PLATFORM=offscreen bench_dossier [RUNS] [SIZE]     (5 runs; 10,000 applicants)
//
// Every run is a process of its own that opens the window RUNS + 1 times: the first open, then
// the later ones. Not part of the test suite.

#include "SystemInfo.h"
#include "frmgrzl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchDossiers.h"
#include "ChildProcess.h"
#include "Figures.h"

namespace {

QTextStream out(stdout);

// Opens the window as its opener does, up to the first paint, and closes it; in ms.
double openOnce() {
    QElapsedTimer timer;
    timer.start();
    {
        Tfrm_grzl window;
        window.show();
        QApplication::processEvents();
        window.close();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Child side: prints the first open's time and the later opens' times in ms.
int openInChild(const QString& programFolder, int later) {
    InitSystemInfo(programFolder);
    LoginYear = QStringLiteral("2005");
    out << openOnce();
    for (int run = 0; run < later; ++run)
        out << ' ' << openOnce();
    out << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("--open") && arguments.size() == 3)
        return openInChild(arguments.at(1), arguments.at(2).toInt());
    const BenchArguments parsed = ParseBenchArguments(arguments, {10000});
    if (parsed.sizes.size() != 1)
        return 1;
    const int runs = parsed.runs;
    const int size = parsed.sizes.first();
    QTemporaryDir folder;
    if (!folder.isValid() || !PrepareBenchProgram(folder.path(), size, false))
        return 1;
    QList<double> first, later;
    for (int run = 0; run < runs; ++run) {
        const ChildRun child =
            RunChild(app.applicationFilePath(),
                     {QStringLiteral("--open"), SystemInfo.AppPath, QString::number(runs)});
        const QStringList said = child.output.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!child.ok || said.size() != runs + 1) {
            out << "opening failed: " << child.output << Qt::endl;
            return 1;
        }
        first << said.first().toDouble();
        for (const QString& figure : said.mid(1))
            later << figure.toDouble();
    }
    out << QStringLiteral("dossier window, %1 applicants in the year, %2 program runs")
               .arg(size)
               .arg(runs)
        << Qt::endl;
    out << "  first open ms " << FiguresText(first) << Qt::endl;
    out << "  later opens ms " << FiguresText(later) << " (" << later.size() << " opens)"
        << Qt::endl;
    return 0;
}
