// Kills a program in the middle of dossier saves, again and again, and checks after every
// kill that the database is intact and that no dossier was stored in part: the basic data,
// the companion row, the case title, the education and the works of an applicant always
// belong to the same save.

#include "DossierFormTexts.h"
#include "DossierGrids.h"
#include "FlatGrid.h"
#include "ModalDriver.h"
#include "ScriptedPrompter.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmgrzl.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace DossierGrids;

namespace {

const QString Year = QStringLiteral("2026");
const char* const ChildSwitch = "--save-child";

// A card number of the applicant that passes the card check: 17 digits (an odd 17th, male)
// and the ISO 7064 MOD 11-2 check character.
QString cardOf(int applicant) {
    const QString digits =
        QStringLiteral("35010219800101%1").arg(applicant * 10 + 1, 3, 10, QLatin1Char('0'));
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += digits.at(i).digitValue() * weights[i];
    return digits + QLatin1Char("10X98765432"[sum % 11]);
}

// Every part of a save carries the version's name, so a save stored in part shows as parts
// that disagree with the basic data.
void fillDossier(Tfrm_grzl& window, int applicant, int version) {
    const QString name = QStringLiteral("申请人%1-%2").arg(applicant).arg(version);
    auto texts = ValidDossierTexts(name, cardOf(applicant));
    texts.append({"edt_Kjal", QStringLiteral("案例 ") + name});
    for (const auto& [field, text] : texts)
        Child<QLineEdit>(&window, QLatin1String(field))->setText(text);
    for (const auto& [field, date] : ValidDossierDates())
        Child<QDateEdit>(&window, QLatin1String(field))->setDate(date);
    auto* education = Child<FlatGrid>(&window, QStringLiteral("dtlXL1"));
    education->setCellText(0, Level::Graduated, QStringLiteral("1998-07-01"));
    education->setCellText(2, Level::School, QStringLiteral("学校 ") + name);
    auto* work = Child<FlatGrid>(&window, QStringLiteral("dtlDBZ"));
    work->setCellText(0, Works::Title, QStringLiteral("代表作 ") + name);
    work->setCellText(0, Works::Publication, QStringLiteral("<<会计研究>>"));
    work->setCellText(0, Works::Number, QStringLiteral("CN11-1078"));
    work->setCellText(0, Works::Date, QStringLiteral("2020-05-01"));
    work->setCellText(0, Works::Authorship, QStringLiteral("独著"));
}

// The child: saves new dossiers and updates them, without end, in the program folder given,
// printing a line after every save.
int runSaveChild(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    InitSystemInfo(folder);
    LoginYear = Year;
    ScriptedPrompter prompter;
    SetPrompter(&prompter);
    Tfrm_grzl window;
    const int first = QString::fromLocal8Bit(argv[3]).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int applicant = first;; ++applicant) {
        window.ClearDossier();
        for (int version = 0; version < 3; ++version) {
            fillDossier(window, applicant, version);
            if (!window.SaveDossier(window.saveMode())) {
                std::printf("failed: %s\n", qPrintable(prompter.texts().join(u'|')));
                return 2;
            }
            std::printf("saved\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

class KillDuringSaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSavesLeaveWholeDossiers();
};

void KillDuringSaveTest::killedSavesLeaveWholeDossiers() {
    TestEnvironment env;
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    const int kills = qEnvironmentVariableIntValue("LEDGEREV_KILLS") > 0
                          ? qEnvironmentVariableIntValue("LEDGEREV_KILLS")
                          : 36;
    QRandomGenerator random(1212);
    int savesSeen = 0;
    int corrupt = 0;
    int halfSaved = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QLatin1String(ChildSwitch), env.programFolder(), QString::number(kill * 1000)});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (!output.contains("ready\n") && child.state() == QProcess::Running) {
            child.waitForReadyRead(10000);
            output += child.readAllStandardOutput();
        }
        QVERIFY2(output.contains("ready\n"), output.constData());
        // Somewhere in the middle of the saves, a different point every time.
        QThread::msleep(20 + random.bounded(400));
        child.kill();
        QVERIFY(child.waitForFinished());
        output += child.readAllStandardOutput();
        QVERIFY2(!output.contains("failed"), output.constData());
        savesSeen += int(output.count("saved\n"));

        DirectDatabase db;
        if (db.value(QStringLiteral("pragma integrity_check")).toString() != QStringLiteral("ok"))
            ++corrupt;
        // Every applicant has each part, each part the name of the applicant's stored version.
        halfSaved +=
            db.value(QStringLiteral("select count(*) from t_grzl g where"
                                    " not exists (select 1 from t_grzlother o where o.f_id=g.f_id)"
                                    " or (select count(*) from t_kjal k where k.f_id=g.f_id"
                                    "     and k.f_title='案例 '||g.f_name) <> 1"
                                    " or (select count(*) from t_edu e where e.f_id=g.f_id"
                                    "     and e.f_eduschool='学校 '||g.f_name) <> 1"
                                    " or (select count(*) from t_art a where a.f_id=g.f_id"
                                    "     and a.f_subject='代表作 '||g.f_name) <> 1"))
                .toInt();
        // And no part belongs to an applicant whose basic data is missing.
        for (const char* table : {"t_grzlother", "t_kjal", "t_edu", "t_art"})
            halfSaved +=
                db.value(QStringLiteral("select count(distinct f_id) from %1 where f_id not "
                                        "in (select f_id from t_grzl)")
                             .arg(QLatin1String(table)))
                    .toInt();
    }
    DirectDatabase db;
    const int stored = db.count(QStringLiteral("t_grzl"));
    qInfo("%d kills, %d saves completed before them, %d dossiers stored, %d corrupt checks, "
          "%d half-saved dossiers",
          kills, savesSeen, stored, corrupt, halfSaved);
    QVERIFY(stored > 0);
    QCOMPARE(corrupt, 0);
    QCOMPARE(halfSaved, 0);
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runSaveChild(argc, argv);
    QApplication app(argc, argv);
    KillDuringSaveTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KillDuringSaveTest.moc"
