// The dossier's completeness report of the shown applicant, and the way from a missing item
// to the window and page where it is entered.

#include "ModalDriver.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmcointrod.h"
#include "frmcomplete.h"
#include "frmgrzl.h"
#include "frmps.h"
#include "frmsingle.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The login year the test database and the seeded applicant share.
const QString Year = QStringLiteral("2026");
// A fixed 32-character applicant id, the length the dossier's own ids have.
const QString Id = QStringLiteral("0000000000000000000000000000000A");

// Runs the steps once a modal window of class W is up.
template <class W> void whenShown(const std::function<void(W*)>& steps) {
    // A modal window blocks the code that opened it, so the steps can only run from its own event
    // loop. A zero-interval timer checks the active modal widget on every pass until it is a W.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window)
            return;
        // The timer stops before the steps run: the steps may start another modal loop, in which
        // this timer would fire again and repeat them.
        timer->stop();
        timer->deleteLater();
        steps(window);
    });
    timer->start();
}

// The missing-item line of the report whose text starts so.
QTreeWidgetItem* missingLine(QTreeWidget* tree, const QString& start) {
    // Top-level items are applicants and their children the missing items, with the text in column
    // 1. The first child whose text starts with start is returned, and nullptr when there is none.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* applicant = tree->topLevelItem(i);
        for (int k = 0; k < applicant->childCount(); ++k) {
            if (applicant->child(k)->text(1).startsWith(start))
                return applicant->child(k);
        }
    }
    return nullptr;
}

} // namespace

// Each test gets its own environment and database from init. The work windows are registered
// through OpenModal, so a double-clicked line opens the real window modally.
class DossierCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        env_ = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
        LoginYear = Year;
        RegisterWorkWindow(QStringLiteral("Tfrm_ps"), &OpenModal<Tfrm_ps>);
        RegisterWorkWindow(QStringLiteral("Tfrm_single"), &OpenModal<Tfrm_single>);
        RegisterWorkWindow(QStringLiteral("Tfrm_cointrod"), &OpenModal<Tfrm_cointrod>);
    }
    void cleanup() {
        UnregisterWorkWindows();
        env_.reset();
    }

    void doubleClickGoesToThePlace_data() {
        QTest::addColumn<QString>("line");
        // The expected class name of the window that opens.
        QTest::addColumn<QString>("window"); // empty: the dossier itself
        QTest::addColumn<int>("page");
        // Read while the opened window is up.
        QTest::addColumn<int>("mode"); // the WindowMode the window saw; -1: no window
        QTest::addColumn<QString>("focused");
        QTest::newRow("grass-roots opinion")
            << QStringLiteral("基层单位意见") << QStringLiteral("Tfrm_ps") << 9
            << int(WindowModes::Evaluation) << QString();
        QTest::newRow("work history")
            << QStringLiteral("没有会计工作经历") << QStringLiteral("Tfrm_single") << 1
            << int(WindowModes::Summary) << QString();
        QTest::newRow("unit introduction")
            << QStringLiteral("单位简介未填") << QStringLiteral("Tfrm_cointrod") << -1
            << int(WindowModes::UnitIntro) << QString();
        QTest::newRow("required field") << QStringLiteral("邮政编码不能为空") << QString() << -1
                                        << -1 << QStringLiteral("edtpostalcode");
    }
    void doubleClickGoesToThePlace() {
        QFETCH(QString, line);
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(int, mode);
        QFETCH(QString, focused);
        {
            DirectDatabase db;
            // The dossier holds only a name and card and an empty companion row, so each line in
            // the table is reported missing.
            QVERIFY(db.exec(QStringLiteral("insert into t_grzl(f_id,f_year,f_name,f_cardid) "
                                           "values(?,?,'张三','350102197001011234')"),
                            {Id, Year}));
            QVERIFY(db.exec(QStringLiteral("insert into t_grzlother(f_id,f_year) values(?,?)"),
                            {Id, Year}));
        }
        Tfrm_grzl dossier;
        dossier.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dossier));
        QCOMPARE(find<QToolButton>(dossier, "c_tolcheck")->text(), QStringLiteral("检查"));
        auto* action = find<QAction>(dossier, "actcheck");
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));

        QString opened;
        int shownPage = -1;
        int shownMode = -1;
        // The window opened, the page its page control shows (-1 without one) and the mode.
        const auto record = [&](QDialog* sheet) {
            opened = QString::fromLatin1(sheet->metaObject()->className());
            const auto* pages = sheet->findChild<QTabWidget*>(QStringLiteral("rzpg"));
            shownPage = pages ? pages->currentIndex() : -1;
            shownMode = WindowMode;
            sheet->close();
        };
        bool reported = false;
        // The report runs modally inside trigger, so reported shows afterwards whether the steps
        // ran at all.
        whenShown<Tfrm_complete>([&](Tfrm_complete* report) {
            reported = true;
            auto* tree = Child<QTreeWidget>(report, QStringLiteral("tvreport"));
            QCOMPARE(tree->topLevelItemCount(), 1);
            QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("张三(350102197001011234)"));
            QTreeWidgetItem* item = missingLine(tree, line);
            QVERIFY(item);
            // The second watch has to be armed before the double-click, because the double-click
            // does not return until the opened window closes.
            if (!window.isEmpty())
                whenShown<QDialog>([&](QDialog* sheet) { record(sheet); });
            // Column 1 is the text column missingLine matched.
            Q_EMIT tree->itemDoubleClicked(item, 1);
        });
        action->trigger();

        QVERIFY(reported);
        QCOMPARE(opened, window);
        QCOMPARE(shownPage, page);
        QCOMPARE(shownMode, mode);
        // Once the opened window is gone, WindowMode is back to the dossier's mode.
        QCOMPARE(int(WindowMode), int(WindowModes::Dossier));
        if (!focused.isEmpty())
            QCOMPARE(dossier.focusWidget()->objectName(), focused);
        // Going to the place raises no message.
        QVERIFY(env_->prompter.messages.isEmpty());
    }

    // A dossier not stored yet has nothing to check; the user is told to save first.
    void newDossierIsNotChecked() {
        Tfrm_grzl dossier;
        find<QToolButton>(dossier, "c_tolcheck")->click();
        QCOMPARE(env_->prompter.texts(),
                 QStringList{QStringLiteral("先保存基本资料，才能检查资料的完整性")});
    }

private:
    template <class T> static T* find(Tfrm_grzl& window, const char* name) {
        return Child<T>(&window, QLatin1String(name));
    }

    // Created in init and reset in cleanup, after the work windows are unregistered.
    std::unique_ptr<TestEnvironment> env_;
};

QTEST_MAIN(DossierCheckTest)
#include "DossierCheckTest.moc"
