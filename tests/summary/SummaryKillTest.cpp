// Kills a program in the middle of summary saves, again and again, and checks after every
// kill that the database is intact and that the summary was never stored in part: the work
// history, the duties, the awards, the other rewards, the appraisals and the public notice
// always come from the same save.

#include "EditableListGrid.h"
#include "KillDuringSaves.h"
#include "ModalDriver.h"
#include "SummaryGrids.h"
#include "TestEnvironment.h"
#include "frmsingle.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

const QString Applicant = QStringLiteral("00000000000000000000000000000A01");
const char* const ChildSwitch = "--save-child";

void setText(EditableListGrid* grid, int column, const QString& text) {
    grid->setCellText(0, column, text);
    grid->MarkEditedRow(0);
}

void setText(QTextEdit* box, const QString& text) {
    box->setPlainText(text);
    box->document()->setModified(true);
}

// Every part of a save carries the version's text.
void fillSummary(Tfrm_single& window, const QString& version) {
    setText(Child<EditableListGrid>(&window, QStringLiteral("dxbursar")),
            SummaryGrids::History::Unit, version);
    setText(Child<EditableListGrid>(&window, QStringLiteral("dxrew")), SummaryGrids::Awards::Name,
            version);
    setText(Child<QTextEdit>(&window, QStringLiteral("redtofficething")), version);
    setText(Child<QTextEdit>(&window, QStringLiteral("redtrewandpun")), version);
    for (int k = 1; k <= 5; ++k)
        Child<QComboBox>(&window, QStringLiteral("cmbdj%1").arg(k))->setEditText(version);
    Child<QLineEdit>(&window, QStringLiteral("edtgsdw"))->setText(version);
}

// The child: saves the applicant's summary without end, a new version every time.
int runSaveChild(int argc, char** argv) {
    SaveChild child(argc, argv, QStringLiteral("2008"), Applicant);
    Tfrm_single window;
    return child.run([&window](const QString& version) {
        fillSummary(window, version);
        return window.SaveSummary();
    });
}

// Whether the applicant holds parts of two saves: before the first save nothing is stored
// and the notice is empty; after it every part holds the notice's version.
int halfSavedSummaries(DirectDatabase& db) {
    return db
        .value(QStringLiteral("select count(*) from t_grzl g where g.f_id=? and ("
                              " coalesce(g.f_officething,'') <> coalesce(g.f_gsdw,'')"
                              " or coalesce(g.f_rewandpun,'') <> coalesce(g.f_gsdw,'')"
                              " or exists (select 1 from t_bursar b where b.f_id=g.f_id"
                              "            and b.f_workdw is not g.f_gsdw)"
                              " or exists (select 1 from t_award a where a.f_id=g.f_id"
                              "            and a.f_xmm is not g.f_gsdw)"
                              " or exists (select 1 from t_checkyear c where c.f_id=g.f_id"
                              "            and c.f_checkdj is not g.f_gsdw)"
                              " or (select count(*) from t_bursar b where b.f_id=g.f_id)"
                              "    <> case when g.f_gsdw is null then 0 else 1 end"
                              " or (select count(*) from t_award a where a.f_id=g.f_id)"
                              "    <> case when g.f_gsdw is null then 0 else 1 end"
                              " or (select count(*) from t_checkyear c where c.f_id=g.f_id)"
                              "    <> case when g.f_gsdw is null then 0 else 5 end)"),
               {Applicant})
        .toInt();
}

} // namespace

class SummaryKillTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSavesLeaveWholeSummaries();
};

void SummaryKillTest::killedSavesLeaveWholeSummaries() {
    TestEnvironment env;
    QVERIFY(CreateTestDatabase());
    QVERIFY(DirectDatabase().exec(
        QStringLiteral("insert into t_grzl(f_id,f_year,f_name,f_officething) values(?,'2008',"
                       "'张三','')"),
        {Applicant}));
    const KillFigures figures = KillDuringSaves({QLatin1String(ChildSwitch), env.programFolder()},
                                                KillCount(30), 2512, halfSavedSummaries);
    QVERIFY2(figures.problem.isEmpty(), qPrintable(figures.problem));
    DirectDatabase db;
    qInfo("%d kills, %d saves completed before them, %d corrupt checks, %d half-saved summaries",
          figures.kills, figures.saves, figures.corrupt, figures.halfSaved);
    QVERIFY(db.value(QStringLiteral("select f_gsdw from t_grzl"))
                .toString()
                .startsWith(QStringLiteral("版本")));
    QCOMPARE(figures.corrupt, 0);
    QCOMPARE(figures.halfSaved, 0);
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runSaveChild(argc, argv);
    QApplication app(argc, argv);
    SummaryKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SummaryKillTest.moc"
