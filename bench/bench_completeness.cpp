// Cost of the completeness report against the sqlite3 command-line tool running the same
// reads (the report's selects of every table for the chosen applicants, their rows thrown
// away) on the same local database, in one run, the two alternated: complete synthetic
// dossiers with a 50 KB photograph each, all of them checked, for 1,000 and 10,000 dossiers.
//
//   bench_completeness [RUNS] [SIZE...]     (5 runs; sizes 1000 10000 by default)
//
// The report's time is taken around the check (what the user waits for before the report
// shows), connection included; the tool's from its start to its exit. Needs the sqlite3
// tool on the path (Debian: apt-get install sqlite3); Linux only. Not part of the test suite.

#include "DatabaseError.h"
#include "DossierCompleteness.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchDossiers.h"
#include "ChildProcess.h"
#include "Figures.h"

namespace {

QTextStream out(stdout);

const QString Year = QStringLiteral("2005");

// The tool's script: the report's selects with the identifiers in place of "?".
QString readScript(const QStringList& ids) {
    QJsonArray list;
    for (const QString& id : ids)
        list.append(id);
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    QString script = QStringLiteral(".output /dev/null\n");
    for (QString statement : DossierCompleteness::TableStatements(Year))
        script +=
            statement.replace(QLatin1Char('?'), QLatin1Char('\'') + json + QLatin1Char('\'')) +
            QStringLiteral(";\n");
    return script;
}

bool measure(const QTemporaryDir& folder, int size, int runs) {
    QStringList ids;
    for (int n = 0; n < size; ++n)
        ids.append(BenchApplicantId(n));
    const QString scriptFile = folder.filePath(QStringLiteral("read.sql"));
    {
        QFile script(scriptFile);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(readScript(ids).toUtf8());
    }
    QList<double> reportMs, toolMs;
    qsizetype complete = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        try {
            const QList<DossierCompleteness::ApplicantReport> reports =
                DossierCompleteness::CheckApplicants(ids, Year);
            reportMs << double(timer.nsecsElapsed()) / 1e6;
            complete = std::count_if(reports.cbegin(), reports.cend(),
                                     [](const auto& report) { return report.complete(); });
            if (reports.size() != size)
                return false;
        } catch (const DatabaseError& error) {
            out << "report failed: " << error.message() << Qt::endl;
            return false;
        }
        const ChildRun tool = RunChild(QStringLiteral("sqlite3"),
                                       {QStringLiteral("-bail"), SystemInfo.DbPath}, scriptFile);
        if (!tool.ok) {
            out << "sqlite3 failed (apt-get install sqlite3)" << Qt::endl;
            return false;
        }
        toolMs << tool.ms;
    }
    const Figures r = FiguresOf(reportMs), t = FiguresOf(toolMs);
    out << QStringLiteral("%1 dossiers checked (%2 complete), %3 runs each")
               .arg(size)
               .arg(complete)
               .arg(runs)
        << Qt::endl;
    out << "  report  ms " << FiguresText(reportMs) << Qt::endl;
    out << "  sqlite3 ms " << FiguresText(toolMs) << Qt::endl;
    out << "  ratio report / sqlite3: minimum " << QString::number(r.minimum / t.minimum, 'f', 2)
        << ", median " << QString::number(r.median / t.median, 'f', 2) << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const BenchArguments parsed = ParseBenchArguments(app.arguments().mid(1), {1000, 10000});
    if (parsed.sizes.isEmpty())
        return 1;
    bool ok = true;
    for (const int size : parsed.sizes) {
        QTemporaryDir folder;
        if (!folder.isValid() || !PrepareBenchProgram(folder.path(), size, false))
            return 1;
        // Every applicant has a photograph of 50 KB, as a scanned one is.
        BenchExecOn(SystemInfo.DbPath,
                    QStringLiteral("update t_grzlother set f_img=zeroblob(50000)"));
        ok = measure(folder, size, parsed.runs) && ok;
    }
    return ok ? 0 : 1;
}
