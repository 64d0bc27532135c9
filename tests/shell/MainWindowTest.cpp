/*
 * Tests the main window Tfrm_main, built inside a TestEnvironment on that environment's program
 * folder, through its own widgets and actions. The tests check the title, the status bar, the
 * hidden menu bar and the dashboard layout. They also check which work window each menu action or
 * dashboard button opens. Work windows are observed by registering recording callbacks per class
 * name with RegisterWorkWindow. Each callback notes the class and the WindowMode current when it
 * is called, and UnregisterWorkWindows removes them before results are compared. The login dialog
 * that appears on first activation is answered by a handler given to WhenModalShown.
 */
#include "MainWindowTest.h"

#include "LabelButton.h"
#include "ModalDriver.h"
#include "SystemInfo.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmmain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

// Writes a plain bitmap of the given size as BkPicture/BkPic.Bmp under the program folder, which
// gives the dashboard a picture of that size. The path is joined by plain concatenation, so
// programFolder must end in a separator, as the other paths in these tests assume.
void writeBackground(const QString& programFolder, QSize size) {
    QDir(programFolder).mkpath(QStringLiteral("BkPicture"));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(programFolder + QStringLiteral("BkPicture/BkPic.Bmp"), "BMP"));
}

} // namespace

// Checks the window right after construction and before it is shown, so no login has happened and
// LoginYear is still empty.
void MainWindowTest::startUpState() {
    TestEnvironment env;
    Tfrm_main window(env.programFolder());
    QCOMPARE(window.windowTitle(), QStringLiteral("Veltrano-申报端"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QCOMPARE(SystemInfo.DbPath, env.programFolder() + QStringLiteral("database/ledgerev.mdb"));
    QVERIFY(LoginYear.isEmpty());
    QVERIFY(window.menuBar()->isHidden());

    // Status bar: the six items in their order.
    QStringList items;
    // FindDirectChildrenOnly limits the list to the status bar's own labels, so labels nested in
    // other status-bar widgets cannot add items.
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        items << label->text();
    // Then, at the right end, where the database is.
    QCOMPARE(
        items,
        QStringList({QStringLiteral("登录服务器："), QString(), QStringLiteral("系统年："),
                     QString(), QStringLiteral("登录用户："), QString(),
                     QStringLiteral("数据库：") + QDir::toNativeSeparators(SystemInfo.DbPath)}));

    // The main bar, then the sub-menus that are placed on no bar.
    QStringList onBar;
    // Each bar entry becomes "|" for a separator, its text for a sub-menu, or its object name for
    // a plain command. One list then shows both the order and the identity of the entries.
    for (QAction* action : window.menuBar()->actions())
        onBar << (action->isSeparator() ? QStringLiteral("|")
                  : action->menu()      ? action->text()
                                        : action->objectName());
    QCOMPARE(onBar, QStringList({QStringLiteral("系统设置(&S)"), QStringLiteral("dxBtngrzl"),
                                 QStringLiteral("|"), QStringLiteral("dxBtndataout"),
                                 QStringLiteral("数据管理(&W)"), QStringLiteral("|"),
                                 QStringLiteral("dxBtnexit"), QStringLiteral("dxStaticSupport")}));
    auto* support = Child<QAction>(&window, QStringLiteral("dxStaticSupport"));
    QVERIFY(!support->isVisible() && !support->isEnabled());
    // The sub-menus below are looked up by object name because they are not on the bar.
    auto* gather = Child<QMenu>(&window, QStringLiteral("dxSubgather"));
    QCOMPARE(gather->title(), QStringLiteral("统计汇总(&H)"));
    QCOMPARE(gather->actions().size(), 4);
    QVERIFY(gather->actions().at(2)->isSeparator());
    QCOMPARE(gather->actions().at(3)->objectName(), QStringLiteral("dxbthz"));
    QStringList sysset;
    for (QAction* action : Child<QMenu>(&window, QStringLiteral("dxSubsysset"))->actions())
        sysset << action->objectName();
    QCOMPARE(sysset, QStringList({QStringLiteral("dxBtnyhgl"), QStringLiteral("dxBtnarea"),
                                  QStringLiteral("dxBtneduset"), QStringLiteral("dxBtndwlb")}));
    // The data sub-menu is compared as a list of action pointers, so it must hold exactly the same
    // dxBtndatain object and nothing else.
    QCOMPARE(Child<QMenu>(&window, QStringLiteral("dxSubdata"))->actions(),
             QList<QAction*>({Child<QAction>(&window, QStringLiteral("dxBtndatain"))}));
    QCOMPARE(Child<QMenu>(&window, QStringLiteral("dxSubfirstsh"))->actions().size(), 2);

    auto* dossier = Child<TLabelButton>(&window, QStringLiteral("butDossier"));
    QCOMPARE(dossier->caption(), QStringLiteral("个人资料"));
    QCOMPARE(dossier->size(), QSize(76, 55));
    QCOMPARE(Child<TLabelButton>(&window, QStringLiteral("butExport"))->caption(),
             QStringLiteral("数据上传"));
    auto* exit = Child<TLabelButton>(&window, QStringLiteral("butExit"));
    QCOMPARE(exit->caption(), QStringLiteral("退出"));
    QCOMPARE(exit->size(), QSize(33, 55));
    QCOMPARE(exit->hotFontColor(), QColor(128, 0, 0));
    QVERIFY(exit->glyph().isNull()); // no BkPicture folder
}

// A second constructor argument puts the database outside the program folder. AppPath stays the
// program folder, while DbPath, DatabaseFolder() and the status label all follow the database
// path.
void MainWindowTest::databaseOutsideTheProgramFolder() {
    // An installed program: its files in one folder, the database in the user's folder.
    TestEnvironment env;
    const QString programFolder = env.programFolder();
    // cleanPath folds "../user" against the program folder: a program folder of /x/app/ gives
    // /x/user/database/ledgerev.mdb.
    const QString database = QDir::cleanPath(programFolder + QStringLiteral("../user")) +
                             QStringLiteral("/database/ledgerev.mdb");
    Tfrm_main window(programFolder, database);
    QCOMPARE(SystemInfo.AppPath, programFolder);
    QCOMPARE(SystemInfo.DbPath, database);
    // DatabaseFolder() ends with a separator, so the expectation is the database's absolute folder
    // plus "/".
    QCOMPARE(DatabaseFolder(), QFileInfo(database).absolutePath() + QLatin1Char('/'));
    auto* shown = Child<QLabel>(&window, QStringLiteral("stDatabase"));
    QCOMPARE(shown->text(), QStringLiteral("数据库：") + QDir::toNativeSeparators(database));
}

// Each row gives the picture size written before the window is built, the size pnlMain is resized
// to, and the expected label size and button positions in pnlMain coordinates.
void MainWindowTest::dashboardLayout_data() {
    QTest::addColumn<QSize>("picture"); // empty: no picture file
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("dossier");
    QTest::addColumn<QPoint>("exportButton");
    QTest::addColumn<QPoint>("exitButton");
    // No picture: laid out as for 680 x 500, centred in 1000 x 700 at (160, 100).
    QTest::newRow("no picture") << QSize() << QSize(1000, 700) << QSize(680, 500)
                                << QPoint(320, 188) << QPoint(440, 188) << QPoint(740, 520);
    // A wider picture takes the wider offsets 230, 160, 180.
    QTest::newRow("wide picture") << QSize(800, 560) << QSize(1000, 700) << QSize(800, 560)
                                  << QPoint(330, 230) << QPoint(510, 230) << QPoint(800, 550);
    // An odd panel checks integer halving. (1001 - 680) / 2 = 160 and (701 - 480) / 2 = 110, so
    // the image sits at (160, 110) and the dossier button at (320, 198), the same (160, 88) from
    // the image as in the row without a picture.
    QTest::newRow("picture of 680") << QSize(680, 480) << QSize(1001, 701) << QSize(680, 480)
                                    << QPoint(320, 198) << QPoint(440, 198) << QPoint(740, 510);
    // A panel narrower than the picture: the exit button follows the panel's corner.
    QTest::newRow("narrow panel") << QSize(800, 560) << QSize(700, 500) << QSize(800, 560)
                                  << QPoint(180, 130) << QPoint(360, 130) << QPoint(470, 320);
}

void MainWindowTest::dashboardLayout() {
    QFETCH(QSize, picture);
    QFETCH(QSize, panel);
    QFETCH(QSize, image);
    QFETCH(QPoint, dossier);
    QFETCH(QPoint, exportButton);
    QFETCH(QPoint, exitButton);
    TestEnvironment env;
    // Without the file the window keeps the 680 x 500 layout of the first row.
    if (picture.isValid())
        writeBackground(env.programFolder(), picture);
    Tfrm_main window(env.programFolder());
    auto* pnlMain = Child<QWidget>(&window, QStringLiteral("pnlMain"));
    pnlMain->resize(panel);
    // A widget that has never been shown gets its resize event only when it is shown, so the
    // layout step is called directly after each resize.
    window.pnlMainResize();

    auto* img = Child<QLabel>(&window, QStringLiteral("Img_Main"));
    QCOMPARE(img->size(), image);
    // The image is centred by halving the room left over, with integer division, in each
    // direction.
    QCOMPARE(img->pos(),
             QPoint((panel.width() - image.width()) / 2, (panel.height() - image.height()) / 2));
    QCOMPARE(Child<TLabelButton>(&window, QStringLiteral("butDossier"))->pos(), dossier);
    QCOMPARE(Child<TLabelButton>(&window, QStringLiteral("butExport"))->pos(), exportButton);
    QCOMPARE(Child<TLabelButton>(&window, QStringLiteral("butExit"))->pos(), exitButton);

    // Resizing keeps the buttons at the same place relative to the image.
    const QPoint before =
        Child<TLabelButton>(&window, QStringLiteral("butDossier"))->pos() - img->pos();
    // Growing by odd amounts changes both halves through rounding. The dossier button must still
    // move by exactly as much as the image.
    pnlMain->resize(panel + QSize(301, 99));
    window.pnlMainResize();
    QCOMPARE(Child<TLabelButton>(&window, QStringLiteral("butDossier"))->pos() - img->pos(),
             before);
}

// mode is the WindowMode a work window sees when it opens. -1 marks items that open no work window
// and must leave WindowMode at the 77 set before the trigger.
void MainWindowTest::commands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window"); // empty: no window opens
    QTest::addColumn<int>("mode");
    QTest::newRow("users") << "dxBtnyhgl"
                           << "Tfrm_yhgl" << 5;
    QTest::newRow("areas") << "dxBtnarea"
                           << "Tfrm_yhgl" << 6;
    QTest::newRow("education") << "dxBtneduset"
                               << "Tfrm_yhgl" << 8;
    QTest::newRow("unit categories") << "dxBtndwlb"
                                     << "Tfrm_yhgl" << 9;
    QTest::newRow("dossier") << "dxBtngrzl"
                             << "Tfrm_grzl" << 0;
    QTest::newRow("export") << "dxBtndataout"
                            << "Tfrm_dataoutOrin" << 19;
    QTest::newRow("import") << "dxBtndatain"
                            << "Tfrm_dataoutOrin" << 20;
    for (const char* idle :
         {"dxBtnfirstsh", "dxBtnspec", "dxBtnmavin", "dxBtnmavinhz", "dxBtnpersonhz", "dxbthz"})
        QTest::newRow(idle) << idle << QString() << -1;
}

// Every row triggers one action on a fresh window. At most one work window may open, and none of
// the commands may ask the program to end.
void MainWindowTest::commands() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(int, mode);
    TestEnvironment env;
    Tfrm_main mainWindow(env.programFolder());
    QStringList opened;
    // className is captured by value because the loop variable goes out of scope before any
    // callback runs. Each callback also checks that the main window is the owner passed in.
    for (const char* name : {"Tfrm_yhgl", "Tfrm_grzl", "Tfrm_dataoutOrin"}) {
        const QString className = QLatin1String(name);
        RegisterWorkWindow(className, [&opened, &mainWindow, className](QWidget* owner) {
            QCOMPARE(owner, &mainWindow);
            opened << className + QLatin1Char(' ') + QString::number(WindowMode);
        });
    }
    // No row expects 77, so an unchanged mode can be told apart from one the command set.
    WindowMode = 77;
    Child<QAction>(&mainWindow, item)->trigger();
    // The callbacks are removed before any comparison, because a failing QCOMPARE returns from the
    // test and would otherwise leave them registered for the next row.
    UnregisterWorkWindows();
    QCOMPARE(opened, mode < 0 ? QStringList()
                              : QStringList({window + QLatin1Char(' ') + QString::number(mode)}));
    if (mode < 0)
        QCOMPARE(WindowMode, quint8(77));
    QCOMPARE(env.terminationRequests, 0);
}

void MainWindowTest::exitCommandEndsTheProgram() {
    TestEnvironment env;
    Tfrm_main window(env.programFolder());
    // The click lands inside the label button at (5, 5). Both the button and the exit action add
    // one termination request each.
    QTest::mouseClick(Child<TLabelButton>(&window, QStringLiteral("butExit")), Qt::LeftButton, {},
                      QPoint(5, 5));
    QCOMPARE(env.terminationRequests, 1);
    Child<QAction>(&window, QStringLiteral("dxBtnexit"))->trigger();
    QCOMPARE(env.terminationRequests, 2);
    // The dashboard's dossier button dispatches command 11.
    QList<int> opened;
    // The dossier button must leave WindowMode at 0 when Tfrm_grzl opens, as the menu command does
    // in commands().
    RegisterWorkWindow(QStringLiteral("Tfrm_grzl"), [&opened](QWidget*) { opened << WindowMode; });
    WindowMode = 77;
    QTest::mouseClick(Child<TLabelButton>(&window, QStringLiteral("butDossier")), Qt::LeftButton,
                      {}, QPoint(5, 5));
    UnregisterWorkWindows();
    QCOMPARE(opened, QList<int>({0}));
}

// The login dialog appears only once the shown window is activated through the event loop. The
// handler picks the following calendar year in cmbyear and confirms, and QTRY_COMPARE waits for
// the status bar to show it.
void MainWindowTest::loginOnFirstActivationShowsYear() {
    TestEnvironment env;
    Tfrm_main window(env.programFolder());
    int logins = 0;
    const QString year = QString::number(QDate::currentDate().year() + 1);
    WhenModalShown([&logins, year](QDialog* login) {
        ++logins;
        Child<QComboBox>(login, QStringLiteral("cmbyear"))->setCurrentText(year);
        Child<QPushButton>(login, QStringLiteral("butok"))->click();
    });
    window.show();
    auto* yearItem = Child<QLabel>(&window, QStringLiteral("stYear"));
    QTRY_COMPARE(yearItem->text(), year + QStringLiteral("年"));
    QCOMPARE(logins, 1);
    QCOMPARE(LoginYear, year);
    // This login leaves the user item of the status bar empty.
    QCOMPARE(Child<QLabel>(&window, QStringLiteral("stUser"))->text(), QString());
    // A second activation asks for nothing.
    window.hide();
    // Hiding and showing activates the window again; logins staying at 1 shows that the dialog is
    // tied to the first activation only.
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(logins, 1);
}

// Rows mix the three ways of revealing the bar: F10, Alt, and a right click on pnlMain. opened is
// the class name and WindowMode the chosen item must record.
void MainWindowTest::menuCommandsReachedByTheUser_data() {
    QTest::addColumn<QString>("reveal"); // how the user brings the menu bar into view
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opened");
    QTest::newRow("users") << "F10"
                           << "dxSubsysset"
                           << "dxBtnyhgl"
                           << "Tfrm_yhgl 5";
    QTest::newRow("areas") << "Alt"
                           << "dxSubsysset"
                           << "dxBtnarea"
                           << "Tfrm_yhgl 6";
    QTest::newRow("education") << "right click"
                               << "dxSubsysset"
                               << "dxBtneduset"
                               << "Tfrm_yhgl 8";
    QTest::newRow("unit categories") << "F10"
                                     << "dxSubsysset"
                                     << "dxBtndwlb"
                                     << "Tfrm_yhgl 9";
    QTest::newRow("import") << "Alt"
                            << "dxSubdata"
                            << "dxBtndatain"
                            << "Tfrm_dataoutOrin 20";
}

// The code tables and the import have no dashboard button: the user brings the hidden menu
// bar into view and picks them from its sub-menus with the mouse.
void MainWindowTest::menuCommandsReachedByTheUser() {
    QFETCH(QString, reveal);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, opened);
    TestEnvironment env;
    Tfrm_main window(env.programFolder());
    bool loggedIn = false;
    // The login is accepted as it comes, only so that the window becomes usable.
    WhenModalShown([&loggedIn](QDialog* login) {
        login->accept();
        loggedIn = true;
    });
    window.show();
    QTRY_VERIFY(loggedIn);
    // Key clicks go to the window, so it has to be active before F10 or Alt is sent.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QMenuBar* bar = window.menuBar();
    QVERIFY(bar->isHidden());

    if (reveal == QLatin1String("F10")) {
        QTest::keyClick(&window, Qt::Key_F10);
    } else if (reveal == QLatin1String("Alt")) {
        QTest::keyClick(&window, Qt::Key_Alt);
    } else {
        auto* dashboard = Child<QWidget>(&window, QStringLiteral("pnlMain"));
        // The right click is delivered as a mouse context-menu event on pnlMain, with the local
        // point (10, 10) and the same point in global coordinates.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(10, 10),
                                     dashboard->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(dashboard, &rightClick);
    }
    QTRY_VERIFY(bar->isVisible());
    // The keyboard opens the first menu; the mouse goes on from any state.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QCOMPARE(popup->objectName(), QStringLiteral("dxSubsysset"));
        popup->close();
    }

    QStringList windows;
    for (const char* name : {"Tfrm_yhgl", "Tfrm_dataoutOrin"}) {
        const QString className = QLatin1String(name);
        RegisterWorkWindow(className, [&windows, className](QWidget*) {
            windows << className + QLatin1Char(' ') + QString::number(WindowMode);
        });
    }
    auto* subMenu = Child<QMenu>(&window, menu);
    // The sub-menu is opened by clicking the centre of its entry on the bar, and the item by
    // clicking its centre once the popup is visible.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(subMenu->menuAction()).center());
    QTRY_VERIFY(subMenu->isVisible());
    QTest::mouseClick(subMenu, Qt::LeftButton, {},
                      subMenu->actionGeometry(Child<QAction>(&window, item)).center());
    UnregisterWorkWindows();
    QCOMPARE(windows, QStringList({opened}));
    // Choosing the item closes the sub-menu.
    QVERIFY(!subMenu->isVisible());
}
