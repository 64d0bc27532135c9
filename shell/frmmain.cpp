/*
 * Builds the main window: a grey central panel with a centred background picture and dashboard
 * buttons, a hidden menu bar, and a status bar showing database, server, year and user.
 * Construction fills SystemInfo first, because the status bar reads it while being built. The
 * first activation or showing defers the login dialog through a zero timer, then refreshes the
 * status bar from what the login set. DispatchCommand maps command numbers to work windows by
 * setting WindowMode before OpenWorkWindow, and every resize of the panel re-places the picture
 * and buttons.
 */
#include "frmmain.h"

#include "Helpers.h"
#include "LabelButton.h"
#include "SystemInfo.h"
#include "Termination.h"
#include "UiFont.h"
#include "WorkWindows.h"
#include "frmuserlogin.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <memory>

namespace {

// Loads a bitmap beside the program; a missing file gives no picture.
QPixmap loadPicture(const QString& fileName) {
    // The existence check gives a null pixmap for a missing file instead of loading it, and later
    // code treats that null pixmap as width 0.
    const QString path = ProgramFile(QStringLiteral("BkPicture/") + fileName);
    return QFileInfo::exists(path) ? QPixmap(path) : QPixmap();
}

// A glyph's lower-left pixel gives its transparent colour, as for the classic tool-button
// bitmaps the dashboard uses.
QPixmap transparentGlyph(const QPixmap& glyph) {
    if (glyph.isNull())
        return glyph;
    // The bottom-left pixel sits at x 0, y height-1. Every pixel of its colour becomes transparent
    // through the mask.
    const QColor transparent = glyph.toImage().pixelColor(0, glyph.height() - 1);
    QPixmap result = glyph;
    result.setMask(glyph.createMaskFromColor(transparent, Qt::MaskInColor));
    return result;
}

} // namespace

Tfrm_main::Tfrm_main(const QString& programFolder, const QString& databaseFile, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(ApplicationTitle);
    setFont(SongFont(9));
    // Maximised; the size of the screen's work area also holds where no window manager
    // maximises windows.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize());
    setWindowState(Qt::WindowMaximized);
    // Runs after the title and size are set; it creates the panel, menus, status bar and
    // dashboard.
    FormCreate(programFolder, databaseFile);
}

void Tfrm_main::FormCreate(const QString& programFolder, const QString& databaseFile) {
    // Must come before buildStatusBar, whose showDatabase reads SystemInfo.
    InitSystemInfo(programFolder, databaseFile);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    QPalette grey = pnlMain->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    pnlMain->setPalette(grey);
    pnlMain->setAutoFillBackground(true);
    setCentralWidget(pnlMain);
    // Through the filter, every resize of the panel reaches eventFilter and re-places the picture
    // and buttons.
    pnlMain->installEventFilter(this);

    Img_Main = new QLabel(pnlMain);
    Img_Main->setObjectName(QStringLiteral("Img_Main"));
    Img_Main->setAlignment(Qt::AlignCenter);

    // Order matters: buildDashboard creates the buttons that pnlMainResize moves, so the resize
    // must come last.
    buildMenus();
    buildStatusBar();
    buildDashboard();
    pnlMainResize();
}

QAction* Tfrm_main::addCommandItem(const char* name, const QString& caption, const char* category,
                                   void (Tfrm_main::*handler)()) {
    // The action is a child of the window, records its group in the category property, and calls
    // handler on this window when triggered.
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setProperty("category", QLatin1String(category));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void Tfrm_main::buildMenus() {
    QAction* grzl = addCommandItem("dxBtngrzl", QStringLiteral("个人资料"), "personsb",
                                   &Tfrm_main::dxBtngrzlClick);
    QAction* dataout = addCommandItem("dxBtndataout", QStringLiteral("数据上报"), "personsb",
                                      &Tfrm_main::dxBtndataoutClick);
    QAction* exit =
        addCommandItem("dxBtnexit", QStringLiteral("退出"), "sysset", &Tfrm_main::dxBtnexitClick);
    QAction* firstsh = addCommandItem("dxBtnfirstsh", QStringLiteral("初级审核"), "firstsh",
                                      &Tfrm_main::dxBtnfirstshClick);
    QAction* special = addCommandItem("dxBtnspec", QStringLiteral("特殊审核"), "firstsh",
                                      &Tfrm_main::dxBtnspecClick);
    QAction* mavin = addCommandItem("dxBtnmavin", QStringLiteral("专家审核"), "mavinsh",
                                    &Tfrm_main::dxBtnmavinClick);
    QAction* mavinhz = addCommandItem("dxBtnmavinhz", QStringLiteral("专家评审汇总"), "gather",
                                      &Tfrm_main::dxBtnmavinhzClick);
    QAction* personhz = addCommandItem("dxBtnpersonhz", QStringLiteral("参评人员汇总"), "gather",
                                       &Tfrm_main::dxBtnpersonhzClick);
    QAction* bthz =
        addCommandItem("dxbthz", QStringLiteral("统计汇总"), "gather", &Tfrm_main::dxbthzClick);
    QAction* users = addCommandItem("dxBtnyhgl", QStringLiteral("用户管理"), "sysset",
                                    &Tfrm_main::dxBtnyhglClick);
    QAction* areas = addCommandItem("dxBtnarea", QStringLiteral("地区设置"), "sysset",
                                    &Tfrm_main::dxBtnareaClick);
    QAction* education = addCommandItem("dxBtneduset", QStringLiteral("学历设置"), "sysset",
                                        &Tfrm_main::dxBtnedusetClick);
    QAction* unitCategories = addCommandItem("dxBtndwlb", QStringLiteral("单位类别"), "sysset",
                                             &Tfrm_main::dxBtndwlbClick);
    QAction* datain = addCommandItem("dxBtndatain", QStringLiteral("数据导入"), "sysupdate",
                                     &Tfrm_main::dxBtndatainClick);

    // A disabled, hidden entry that only carries the support text on the bar.
    auto* support = new QAction(QStringLiteral("技术支持：请与本单位人事部门联系"), this);
    support->setObjectName(QStringLiteral("dxStaticSupport"));
    support->setProperty("category", QStringLiteral("statusbar"));
    support->setEnabled(false);
    support->setVisible(false);

    // A null item in the list becomes a separator, as in the summary menu below.
    auto addSubMenu = [this](const char* name, const QString& title,
                             std::initializer_list<QAction*> items) {
        auto* menu = new QMenu(title, this);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setProperty("category", QStringLiteral("memu"));
        for (QAction* item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
        return menu;
    };
    // Only sysset and dataMenu are placed on the bar; the other submenus are built as children of
    // the window but not added to it.
    QMenu* sysset = addSubMenu("dxSubsysset", QStringLiteral("系统设置(&S)"),
                               {users, areas, education, unitCategories});
    addSubMenu("dxSubpersonsb", QStringLiteral("个人申报(&B)"), {grzl});
    addSubMenu("dxSubfirstsh", QStringLiteral("初级审核(&F)"), {firstsh, special});
    addSubMenu("dxSubmavinsh", QStringLiteral("专家评定(&M)"), {mavin});
    addSubMenu("dxSubgather", QStringLiteral("统计汇总(&H)"), {mavinhz, personhz, nullptr, bthz});
    QMenu* dataMenu = addSubMenu("dxSubdata", QStringLiteral("数据管理(&W)"), {datain});

    // The main bar "主菜单", hidden when the window opens. Besides the dossier, the export
    // and exit it carries the code tables and the import, which have no dashboard button.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("主菜单"));
    bar->addMenu(sysset);
    bar->addAction(grzl);
    bar->addSeparator();
    bar->addAction(dataout);
    bar->addMenu(dataMenu);
    bar->addSeparator();
    bar->addAction(exit);
    bar->addAction(support);
    // Hidden from the start; ShowMainMenu, the panel's right click and a lone Alt make it visible
    // again.
    bar->setVisible(false);

    // F10 and Alt on its own bring the bar into view (see keyReleaseEvent), and so does a
    // right click on the dashboard.
    auto* showMenu = new QAction(this);
    showMenu->setObjectName(QStringLiteral("actShowMenu"));
    showMenu->setShortcut(Qt::Key_F10);
    addAction(showMenu);
    connect(showMenu, &QAction::triggered, this, &Tfrm_main::ShowMainMenu);
    pnlMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlMain, &QWidget::customContextMenuRequested, this,
            [this] { menuBar()->setVisible(true); });
}

void Tfrm_main::ShowMainMenu() {
    QMenuBar* bar = menuBar();
    bar->setVisible(true);
    // The first menu opens, so the keyboard can go on from there.
    bar->setActiveAction(bar->actions().constFirst());
}

void Tfrm_main::keyPressEvent(QKeyEvent* event) {
    // Platforms differ in whether the Alt press itself carries the Alt modifier.
    altAlone_ =
        event->key() == Qt::Key_Alt && (event->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
    QMainWindow::keyPressEvent(event);
}

void Tfrm_main::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt && altAlone_) {
        altAlone_ = false;
        // The release is consumed here and not passed to the base class.
        ShowMainMenu();
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void Tfrm_main::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("状态"));
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    // Labels are added from the left in call order, so each caption sits just before its value
    // label.
    auto addItem = [bar](const char* name, const QString& text) {
        auto* label = new QLabel(text, bar);
        label->setObjectName(QLatin1String(name));
        bar->addWidget(label);
        return label;
    };
    addItem("stServerCaption", QStringLiteral("登录服务器："));
    serverValue_ = addItem("stServer", QString());
    addItem("stYearCaption", QStringLiteral("系统年："));
    yearValue_ = addItem("stYear", QString());
    addItem("stUserCaption", QStringLiteral("登录用户："));
    userValue_ = addItem("stUser", QString());

    // Where the dossiers are kept, at the right end: the user's own data folder for an
    // installed program, the program folder otherwise.
    databaseValue_ = new QLabel(bar);
    databaseValue_->setObjectName(QStringLiteral("stDatabase"));
    databaseValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addPermanentWidget(databaseValue_);
    showDatabase();
}

void Tfrm_main::showDatabase() {
    const bool server = SystemInfo.DbKind == TDbKind::PostgreSQL;
    // A server shows host:port, such as host:5432. An empty Port shows the host followed by a bare
    // colon, and a file database shows nothing.
    serverValue_->setText(server ? SystemInfo.Server + QLatin1Char(':') + SystemInfo.Port
                                 : QString());
    // A server database shows its name with a server marker; a file path shows with the platform's
    // separators.
    const QString database = server ? SystemInfo.DbPath + QStringLiteral("（PostgreSQL服务器）")
                                    : QDir::toNativeSeparators(SystemInfo.DbPath);
    databaseValue_->setText(QStringLiteral("数据库：") + database);
    databaseValue_->setToolTip(database);
}

void Tfrm_main::buildDashboard() {
    const QColor maroon(128, 0, 0);
    const QColor hot(217, 85, 217);

    // Every button is created only once, so a second call to buildDashboard only reloads the
    // background picture.
    if (!exitButton_) {
        exitButton_ = new TLabelButton(pnlMain);
        exitButton_->setObjectName(QStringLiteral("butExit"));
        exitButton_->setTransparent(true);
        exitButton_->setFlat(true);
        exitButton_->setGlyphLayout(TLabelButton::GlyphLayout::Top);
        exitButton_->setVisible(true);
        exitButton_->setHotFontColor(maroon);
        exitButton_->setCaption(QStringLiteral("退出"));
        exitButton_->setToolTip(QStringLiteral("退出"));
        exitButton_->resize(33, 55);
        exitButton_->setGlyph(transparentGlyph(loadPicture(QStringLiteral("Exit.Bmp"))));
        connect(exitButton_, &TLabelButton::clicked, this, &Tfrm_main::dxBtnexitClick);
    }
    auto makeDashboardButton = [&](TLabelButton*& button, const char* name, const QString& caption,
                                   const QString& glyph, void (Tfrm_main::*handler)()) {
        if (button)
            return;
        button = new TLabelButton(pnlMain);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        button->setGlyphLayout(TLabelButton::GlyphLayout::Top);
        button->resize(76, 55);
        button->setFlat(true);
        button->setHotFontColor(hot);
        button->setCaption(caption);
        button->setGlyph(transparentGlyph(loadPicture(glyph)));
        connect(button, &TLabelButton::clicked, this, handler);
    };
    makeDashboardButton(dossierButton_, "butDossier", QStringLiteral("个人资料"),
                        QStringLiteral("01.Bmp"), &Tfrm_main::dxBtngrzlClick);
    makeDashboardButton(exportButton_, "butExport", QStringLiteral("数据上传"),
                        QStringLiteral("02.Bmp"), &Tfrm_main::dxBtndataoutClick);

    const QPixmap background = loadPicture(QStringLiteral("BkPic.Bmp"));
    Img_Main->setPixmap(background);
    Img_Main->resize(background.size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A picture wider than the screen gets a label of the screen's size instead. Turning
    // imageAutoSize_ off keeps pnlMainResize from growing it back.
    if (screen && screen->size().width() < Img_Main->width()) {
        imageAutoSize_ = false;
        Img_Main->resize(screen->size());
    }
}

void Tfrm_main::pnlMainResize() {
    const QSize panel = pnlMain->size();
    // Without a picture, the label gets a fixed 680 by 500 frame, so the buttons still have a
    // place to sit.
    if (Img_Main->pixmap().width() == 0) {
        imageAutoSize_ = false;
        Img_Main->resize(680, 500);
    } else if (imageAutoSize_) {
        Img_Main->resize(Img_Main->pixmap().size());
    }
    // Centring gives negative coordinates when the label is larger than the panel.
    Img_Main->move((panel.width() - Img_Main->width()) / 2,
                   (panel.height() - Img_Main->height()) / 2);

    // Pictures wider than 680 use the larger offsets. An 800-wide picture at (100,50) puts the
    // dossier button at (330,210) and the export button at (510,210).
    const bool wide = Img_Main->width() > 680;
    const int dx = wide ? 230 : 160;
    const int dy = wide ? 160 : 88;
    const int step = wide ? 180 : 120;
    dossierButton_->move(Img_Main->x() + dx, Img_Main->y() + dy);
    exportButton_->move(dossierButton_->x() + step, Img_Main->y() + dy);
    // By default the exit button sits dx from the right edge and dy+20 above the bottom. When the
    // panel is wider than the picture, it moves inside the picture's lower right corner, 100 in
    // and 80 up.
    exitButton_->move(panel.width() - dx, panel.height() - dy - 20);
    if (panel.width() > Img_Main->width())
        exitButton_->move(Img_Main->x() + Img_Main->width() - 100,
                          Img_Main->y() + Img_Main->height() - 80);
}

bool Tfrm_main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlMain && event->type() == QEvent::Resize)
        pnlMainResize();
    // The event still goes on to the base class after the re-placing.
    return QMainWindow::eventFilter(watched, event);
}

bool Tfrm_main::event(QEvent* event) {
    // The first activation asks for the login year. A desktop without a window manager
    // never activates the window, so its first showing counts as well.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !activated_) {
        activated_ = true;
        // The login runs once the activation itself has been handled.
        QTimer::singleShot(0, this, &Tfrm_main::FormActivate);
    }
    return QMainWindow::event(event);
}

void Tfrm_main::FormActivate() {
    activated_ = true;
    {
        // The dialog is destroyed at the end of this block, before the status bar reads what the
        // login set: SystemInfo after a server login, and LoginYear.
        const auto login = std::make_unique<Tfrm_userlogin>();
        login->exec();
    }
    showDatabase();
    // The year label shows the login year followed by 年; an empty year leaves only 年.
    yearValue_->setText(LoginYear + QStringLiteral("年"));
    userValue_->setText(LoginUser);
}

void Tfrm_main::DispatchCommand(int command) {
    // Sets the mode, then opens the window: the window reads the mode while it is built.
    const auto open = [this](quint8 mode, const QString& window) {
        // The mode must be set before the window is built, since the window reads it during
        // construction; the same window class serves several modes.
        WindowMode = mode;
        OpenWorkWindow(window, this);
    };
    switch (command) {
    case 1:
        open(WindowModes::Users, QStringLiteral("Tfrm_yhgl"));
        break;
    case 2:
        open(WindowModes::AreaCodes, QStringLiteral("Tfrm_yhgl"));
        break;
    case 3:
        open(WindowModes::EducationCodes, QStringLiteral("Tfrm_yhgl"));
        break;
    case 4:
        open(WindowModes::UnitCategoryCodes, QStringLiteral("Tfrm_yhgl"));
        break;
    case 5:
        // Command 5 ends the program without opening any window.
        TerminateApplication();
        break;
    case 11:
        open(WindowModes::Dossier, QStringLiteral("Tfrm_grzl"));
        break;
    case 51:
        open(WindowModes::Export, QStringLiteral("Tfrm_dataoutOrin"));
        break;
    case 52:
        open(WindowModes::Import, QStringLiteral("Tfrm_dataoutOrin"));
        break;
    default:
        break; // 21, 22, 31, 41, 42, 43: no action in this client
    }
}
