// Kills a program in the middle of evaluation-table saves, again and again, and checks after
// every kill that the database is intact and that the table was never stored in part: the
// seven sheets and the extra record of page 0 always come from the same save.

#include "EditableListGrid.h"
#include "KillDuringSaves.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "frmps.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

const QString Applicant = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const char* const ChildSwitch = "--save-child";

// Each sheet's grid and the stored text column that carries the version.
struct VersionedSheet {
    const char* grid;
    const char* table;
    const char* field;
};
const VersionedSheet Sheets[] = {
    {"dxStudy", "t_study", "f_nr"},  {"dxbursar", "t_bursar", "f_workdw"},
    {"dtlRzq", "t_rzqyj", "f_gz"},   {"dtlRzhA", "t_rzhyja", "f_gz"},
    {"dtlRzhB", "t_rzhyjb", "f_gz"}, {"dxsubject", "t_lwjl", "f_nrty"},
    {"dtlks", "t_ksdb", "f_kszl"},
};

// Every part of a save carries the version's text: the first row of each sheet (a score
// where one is asked for) and page 0's nationality in the extra record.
void fillEvaluation(Tfrm_ps& window, const QString& version) {
    for (const VersionedSheet& sheet : Sheets) {
        auto* grid = Child<EditableListGrid>(&window, QLatin1String(sheet.grid));
        const QList<ListColumn>& values = grid->layout().values;
        for (int value = 0; value < values.size(); ++value) {
            if (values[value].field == QLatin1String(sheet.field))
                grid->setCellText(0, grid->valueColumn(value), version);
            else if (values[value].bareNumber)
                grid->setCellText(0, grid->valueColumn(value), QStringLiteral("90"));
        }
        grid->MarkEditedRow(0);
    }
    auto* nationality = Child<QLineEdit>(&window, QStringLiteral("edtmz"));
    nationality->setText(version);
    Q_EMIT nationality->textEdited(version);
}

// The child: saves the applicant's evaluation table without end, a new version every time.
int runSaveChild(int argc, char** argv) {
    SaveChild child(argc, argv, QStringLiteral("2026"), Applicant);
    Tfrm_ps window;
    return child.run([&window](const QString& version) {
        fillEvaluation(window, version);
        return window.SaveEvaluation();
    });
}

// Whether the applicant holds parts of two saves: before the first save there is no extra
// record and no sheet row; after it each sheet holds one row of the record's version.
int halfSavedTables(DirectDatabase& db) {
    QStringList disagreements;
    for (const VersionedSheet& sheet : Sheets)
        disagreements << QStringLiteral(
                             "exists (select 1 from %1 s where s.f_id=g.f_id and s.%2 is not "
                             "(select f_mz from t_grzlother o where o.f_id=g.f_id))"
                             " or (select count(*) from %1 s where s.f_id=g.f_id) <> "
                             "(select count(*) from t_grzlother o where o.f_id=g.f_id)")
                             .arg(QLatin1String(sheet.table), QLatin1String(sheet.field));
    return db
        .value(QStringLiteral("select count(*) from t_grzl g where g.f_id=? and (%1)")
                   .arg(disagreements.join(QStringLiteral(" or "))),
               {Applicant})
        .toInt();
}

} // namespace

class EvaluationKillTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSavesLeaveWholeTables();
};

void EvaluationKillTest::killedSavesLeaveWholeTables() {
    TestEnvironment env;
    QVERIFY(CreateTestDatabase());
    QVERIFY(DirectDatabase().exec(
        QStringLiteral("insert into t_grzl(f_id,f_year,f_name) values(?,'2026','张三')"),
        {Applicant}));
    const KillFigures figures = KillDuringSaves({QLatin1String(ChildSwitch), env.programFolder()},
                                                KillCount(30), 2612, halfSavedTables);
    QVERIFY2(figures.problem.isEmpty(), qPrintable(figures.problem));
    qInfo("%d kills, %d saves completed before them, %d corrupt checks, %d half-saved tables",
          figures.kills, figures.saves, figures.corrupt, figures.halfSaved);
    QVERIFY(DirectDatabase()
                .value(QStringLiteral("select f_mz from t_grzlother"))
                .toString()
                .startsWith(QStringLiteral("版本")));
    QCOMPARE(figures.corrupt, 0);
    QCOMPARE(figures.halfSaved, 0);
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runSaveChild(argc, argv);
    QApplication app(argc, argv);
    EvaluationKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EvaluationKillTest.moc"
