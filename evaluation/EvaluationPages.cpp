// The layout of the evaluation window: tool bar, the page control with its rows of tabs,
// page 0 with the personal data, the sheet pages and the opinion pages.

#include "NumericEdit.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "SavedLabel.h"
#include "ToolBarRow.h"
#include "frmps.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Boxes the window only shows: light cyan, not editable.
const QColor ReadOnlyBackground(128, 255, 255);

// Right alignment keeps each caption against the box in the next grid column.
QLabel* rightLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void showReadOnly(QWidget* box) {
    // Only Base changes, so the box keeps its text colours. ClickFocus takes it out of the Tab
    // chain while a click still focuses it for selecting and copying.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, ReadOnlyBackground);
    box->setPalette(palette);
    box->setFocusPolicy(Qt::ClickFocus);
}

// A maxLength of 0 or below leaves Qt's default limit. The names given here are the ones the
// printed form's textOf searches for with findChild, so renaming a box makes the fill raise
// WordError.
QLineEdit* lineEdit(const QString& name, bool readOnly, int maxLength, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (readOnly) {
        edit->setReadOnly(true);
        showReadOnly(edit);
    }
    return edit;
}

QPlainTextEdit* memo(const QString& name, bool readOnly, QWidget* parent) {
    auto* box = Named(new QPlainTextEdit(parent), name);
    // Tab moves to the next box instead of being typed into the memo.
    box->setTabChangesFocus(true);
    box->setMinimumHeight(44);
    if (readOnly) {
        box->setReadOnly(true);
        showReadOnly(box);
    }
    return box;
}

// Opinion boxes hold plain text with both scroll bars.
QTextEdit* opinionBox(const QString& name, QWidget* parent) {
    auto* box = Named(new QTextEdit(parent), name);
    // Rich text is refused so that pasted text arrives plain. NoWrap keeps lines where the user
    // broke them, which is how the form prints an opinion's plain text.
    box->setAcceptRichText(false);
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QTextEdit::NoWrap);
    return box;
}

// The page control shows its eleven tabs on three rows of buttons above the pages, so the
// window fits a 1024x768 screen with its longest captions.
QWidget* tabRows(QTabWidget* pages, QWidget* parent) {
    auto* strip = Named(new QWidget(parent), QStringLiteral("rzpgTabs"));
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    auto* group = new QButtonGroup(strip);
    constexpr int Rows = 3;
    // Ceiling division: 11 pages over 3 rows give (11 + 2) / 3 = 4 buttons a row, so the rows hold
    // 4, 4 and 3.
    const int perRow = (pages->count() + Rows - 1) / Rows;
    for (int page = 0; page < pages->count(); ++page) {
        auto* button = new QToolButton(strip);
        button->setText(pages->tabText(page));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid #a0a0a0; border-bottom: none; padding: 3px 6px; "
            "background: #e4e4e4; } QToolButton:checked { background: #ffffff; font-weight: bold; "
            "}"));
        // The id is the page index, which idClicked passes straight to setCurrentIndex.
        group->addButton(button, page);
        // Example: page 9 goes to row 9 / 4 = 2, column 9 % 4 = 1.
        grid->addWidget(button, page / perRow, page % perRow);
    }
    // The buttons replace the tab bar; the tab widget still holds and switches the pages.
    pages->tabBar()->hide();
    QObject::connect(group, &QButtonGroup::idClicked, pages, &QTabWidget::setCurrentIndex);
    // Keeps the checked button in step when the page changes by code rather than by a click. The
    // group is exclusive by default, so checking one button unchecks the rest.
    QObject::connect(pages, &QTabWidget::currentChanged, group,
                     [group](int page) { group->button(page)->setChecked(true); });
    // Buttons come from pages->count() at this call, so every page must be added before tabRows
    // runs; pages added later would get no button.
    group->button(pages->currentIndex())->setChecked(true);
    return strip;
}

} // namespace

void Tfrm_ps::buildUi() {
    resize(1010, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    // The tool bar goes first so that it sits above the tab rows and the pages.
    layout->addWidget(buildToolBar());

    rzpg = Named(new QTabWidget(this), QStringLiteral("rzpg"));
    // The row menu must exist before the sheet pages are built, since each sheet's context takes
    // it as its rowMenu.
    dxtreepopu = Named(new QMenu(this), QStringLiteral("dxtreepopu"));
    auto* Naddnew =
        Named(dxtreepopu->addAction(QStringLiteral("新增一行")), QStringLiteral("Naddnew"));
    auto* Ndel = Named(dxtreepopu->addAction(QStringLiteral("删除一行")), QStringLiteral("Ndel"));
    connect(Naddnew, &QAction::triggered, this, &Tfrm_ps::NaddnewClick);
    connect(Ndel, &QAction::triggered, this, &Tfrm_ps::NdelClick);

    struct Page {
        const char* name;
        const char* caption;
    };
    const Page pages[] = {{"rzpg1", "基本情况"},
                          {"rzpg3", "学习培训经历"},
                          {"rzpg2", "工作经历"},
                          {"rzpg4", "任现职前主要专业技术工作业绩登记"},
                          {"rzpg5", "任现职后主要专业技术工作业绩登记（一）"},
                          {"TabSheet1", "任现职后主要专业技术工作业绩登记（二）"},
                          {"rzpg6", "著作、论文及重要技术报告登记"},
                          {"rzpg7", "考试成绩及答辩情况"},
                          {"rzpg8", "年度及任职期满考核结果"},
                          {"rzpg9", "单位推荐意见"},
                          {"TabSheet2", "评审审批意见"}};
    // Page index equals sheet kind for pages 1 to 6, which buildSheetPage receives as its kind.
    // Page 7 nests the examination sheet (kind 7) with the defense opinion, and pages 8 to 10 hold
    // only opinion blocks.
    for (int index = 0; index < int(std::size(pages)); ++index) {
        QWidget* page = nullptr;
        if (index == 0)
            page = buildBasicPage();
        else if (index < SheetKinds::Examinations)
            page = buildSheetPage(index);
        else if (index == 7)
            page = buildDefensePage();
        else if (index == 8)
            page = buildAssessmentPage();
        else if (index == 9)
            page = buildUnitPage();
        else
            page = buildApprovalPage();
        // The builders leave their pages unnamed, so the name from the table is set here.
        page->setObjectName(QString::fromUtf8(pages[index].name));
        rzpg->addTab(page, QString::fromUtf8(pages[index].caption));
    }
    // Set before tabRows so that its first checked button is page 0.
    rzpg->setCurrentIndex(0);
    layout->addWidget(tabRows(rzpg, this));
    layout->addWidget(rzpg, 1);

    // Connected after all pages are added, so adding the first tab, which makes it current, does
    // not call rzpgChange while the window is still being built.
    connect(rzpg, &QTabWidget::currentChanged, this, &Tfrm_ps::rzpgChange);
    // opinionBlocks_ is filled while pages 7 to 10 are built, so this loop has to follow the page
    // loop. ActionList2Update runs on each opinion's selection change and on every clipboard
    // change.
    for (const OpinionBlock& block : opinionBlocks_)
        connect(block.opinion, &QTextEdit::selectionChanged, this, &Tfrm_ps::ActionList2Update);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &Tfrm_ps::ActionList2Update);
}

QWidget* Tfrm_ps::buildToolBar() {
    auto* bar = Named(new QToolBar(this), QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(20, 20));
    // MakeToolButton builds the button; the lambda adds it to the bar and returns it for the
    // member it is stored in.
    auto addButton = [bar](const QString& name, const QString& text, const QString& hint,
                           QStyle::StandardPixmap icon) {
        QToolButton* button = MakeToolButton(bar, name, text, hint, icon);
        bar->addWidget(button);
        return button;
    };
    // The clipboard actions only carry captions, hints, shortcuts and their enabled state;
    // the shortcuts reach the focused control, which cuts, copies and pastes by itself.
    auto editAction = [this](const QString& name, const QString& text, const QString& hint,
                             const QKeySequence& shortcut) {
        auto* action = Named(new QAction(text, this), name);
        action->setToolTip(hint);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    // The edit actions are created before the buttons that take them as their default action.
    EditCutCmd =
        editAction(QStringLiteral("EditCutCmd"), QStringLiteral("剪切"),
                   QStringLiteral("Delete selected item"), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopyCmd = editAction(QStringLiteral("EditCopyCmd"), QStringLiteral("复制"),
                             QStringLiteral("Copy selected item to clipboard"),
                             QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteCmd = editAction(QStringLiteral("EditPasteCmd"), QStringLiteral("粘贴"),
                              QStringLiteral("Paste contents of clipboard"),
                              QKeySequence(Qt::CTRL | Qt::Key_V));

    c_save = addButton(QStringLiteral("c_save"), QStringLiteral("保存"),
                       QStringLiteral("保存(ctrl+s)"), QStyle::SP_DialogSaveButton);
    tbutsaveas = addButton(QStringLiteral("tbutsaveas"), QStringLiteral("存Word"),
                           QStringLiteral("存Word"), QStyle::SP_FileDialogDetailedView);
    tbutsavepdf = addButton(QStringLiteral("tbutsavepdf"), QStringLiteral("存PDF"),
                            QStringLiteral("存PDF"), QStyle::SP_FileDialogDetailedView);
    bar->addSeparator();
    tbutadd = addButton(QStringLiteral("tbutadd"), QStringLiteral("插入"),
                        QStringLiteral("插入一行"), QStyle::SP_FileDialogNewFolder);
    Tbutdel = addButton(QStringLiteral("Tbutdel"), QStringLiteral("删除"),
                        QStringLiteral("删除一行"), QStyle::SP_TrashIcon);
    tbutprefill = addButton(QStringLiteral("tbutprefill"), QStringLiteral("从已填资料导入"),
                            QStringLiteral("把个人资料、个人情况表中已填的内容导入本页"),
                            QStyle::SP_ArrowDown);
    bar->addSeparator();
    tbutcut =
        addButton(QStringLiteral("tbutcut"), QString(), QString(), QStyle::SP_DialogDiscardButton);
    tbutcopy = addButton(QStringLiteral("tbutcopy"), QString(), QString(), QStyle::SP_FileLinkIcon);
    tbutpaste =
        addButton(QStringLiteral("tbutpaste"), QString(), QString(), QStyle::SP_DialogApplyButton);
    // The action takes the button's icon before becoming its default action, because
    // setDefaultAction makes the button show the action's text, tool tip, icon and enabled state.
    // The empty text and hint given above are thereby replaced by the action's.
    for (auto [button, action] : {std::pair{tbutcut, EditCutCmd}, std::pair{tbutcopy, EditCopyCmd},
                                  std::pair{tbutpaste, EditPasteCmd}}) {
        action->setIcon(button->icon());
        button->setDefaultAction(action);
    }
    // Printing goes through the Word document; these three stay hidden.
    for (auto [name, text] : {std::pair{"tbutprint", "打印"}, std::pair{"tbutpreview", "预览"},
                              std::pair{"tbutprintset", "打印设置"}}) {
        QToolButton* button = addButton(QString::fromUtf8(name), QString::fromUtf8(text),
                                        QString::fromUtf8(text), QStyle::SP_FileIcon);
        // A widget added to a tool bar is hidden through the action the bar made for it, which is
        // the bar's last action at this point; the button is disabled as well.
        bar->actions().constLast()->setVisible(false);
        button->setEnabled(false);
    }
    bar->addSeparator();
    c_tolexit = addButton(QStringLiteral("c_tolexit"), QStringLiteral("退出"),
                          QStringLiteral("返回"), QStyle::SP_DialogCloseButton);
    bar->addSeparator();
    // The count in this text matches the eleven pages listed in buildUi and has to change with
    // them.
    labPages = Named(new QLabel(QStringLiteral("总共有11张表页，全部要上报"), bar),
                     QStringLiteral("labPages"));
    labPages->setStyleSheet(QStringLiteral("color: #c00000;"));
    labPages->setContentsMargins(12, 0, 0, 0);
    bar->addWidget(labPages);
    labSaved = new SavedLabel(bar);
    labSaved->setContentsMargins(12, 0, 0, 0);
    bar->addWidget(labSaved);

    // Added to the window itself with the default window shortcut context, so Ctrl+S saves from
    // any focused control, unlike the widget-context edit actions. The c_save button and this
    // action call separate slots.
    actsave = Named(new QAction(QStringLiteral("保存"), this), QStringLiteral("actsave"));
    actsave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(actsave);

    connect(c_save, &QToolButton::clicked, this, &Tfrm_ps::c_saveClick);
    connect(actsave, &QAction::triggered, this, &Tfrm_ps::actsaveExecute);
    connect(tbutsaveas, &QToolButton::clicked, this, &Tfrm_ps::tbutsaveasClick);
    connect(tbutsavepdf, &QToolButton::clicked, this, &Tfrm_ps::tbutsavepdfClick);
    connect(tbutadd, &QToolButton::clicked, this, &Tfrm_ps::tbutaddClick);
    connect(Tbutdel, &QToolButton::clicked, this, &Tfrm_ps::TbutdelClick);
    connect(tbutprefill, &QToolButton::clicked, this, &Tfrm_ps::tbutprefillClick);
    connect(tbutcut, &QToolButton::clicked, this, &Tfrm_ps::tbutcutClick);
    connect(tbutcopy, &QToolButton::clicked, this, &Tfrm_ps::tbutcopyClick);
    connect(tbutpaste, &QToolButton::clicked, this, &Tfrm_ps::tbutpasteClick);
    connect(c_tolexit, &QToolButton::clicked, this, &Tfrm_ps::c_tolexitClick);
    return bar;
}

QWidget* Tfrm_ps::buildBasicPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);

    // Three pairs of label and box on each of the first four rows.
    struct Box {
        QLineEdit** edit;
        const char* name;
        const char* label;
        bool readOnly;
    };
    // Built ahead of the table because it is a NumericEdit that lineEdit does not make. Its entry
    // below has a null pointer and uses this box as it is.
    edtbzgz = Named(new NumericEdit(2, true, page), QStringLiteral("edtbzgz"));
    edtbzgz->setMaxLength(26);
    const Box boxes[] = {{&edtname, "edtname", "姓  名：", true},
                         {&edtsex, "edtsex", "性    别：", true},
                         {&edtmz, "edtmz", "民    族：", false},
                         {&edtcym, "edtcym", "曾用名：", false},
                         {&edtborntime, "edtborntime", "出生日期：", true},
                         {&edtcsd, "edtcsd", "出生地：", false},
                         {nullptr, "edtbzgz", "标准工资：", false},
                         {&edtworktime, "edtworktime", "参加工作时间：", true},
                         {&edtstzk, "edtstzk", "身体状况：", false},
                         {&edtjg, "edtjg", "籍    贯：", false},
                         {&edthf, "edthf", "婚    否：", false},
                         {&edthj, "edthj", "户    籍：", false}};
    // Each box i lands on row i / 3, with its label in column (i % 3) * 2 and the box beside it: i
    // = 7, edtworktime, takes row 2, columns 2 and 3. Index 8, edtstzk, gets no length limit, and
    // the others get 26.
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        const Box& box = boxes[i];
        QLineEdit* edit =
            box.edit ? lineEdit(QString::fromUtf8(box.name), box.readOnly, i == 8 ? 0 : 26, page)
                     : edtbzgz;
        if (box.edit)
            *box.edit = edit;
        grid->addWidget(rightLabel(QString::fromUtf8(box.label), page), i / 3, (i % 3) * 2);
        grid->addWidget(edit, i / 3, (i % 3) * 2 + 1);
    }

    auto* education =
        Named(new QGroupBox(QStringLiteral("最高学历"), page), QStringLiteral("GroupBox1"));
    auto* educationGrid = new QGridLayout(education);
    educationGrid->setHorizontalSpacing(6);
    const std::pair<QLineEdit**, std::pair<const char*, const char*>> educationBoxes[] = {
        {&edtBYSJ, {"edtBYSJ", "毕（肄、结）业时间："}},
        {&edtBYXX, {"edtBYXX", "学校："}},
        {&edtZY, {"edtZY", "专业："}},
        {&edtXZ, {"edtXZ", "学制："}},
        {&edtXW, {"edtXW", "学位："}}};
    for (int i = 0; i < int(std::size(educationBoxes)); ++i) {
        const auto& [edit, names] = educationBoxes[i];
        *edit = lineEdit(QString::fromUtf8(names.first), true, 0, education);
        // The first two boxes share row 0 and the last three share row 1, each label at an even
        // column: edtXZ, i = 3, has its label at column 2 and its box at 3. The school box, i = 1,
        // spans columns 3 to 5.
        const int row = i < 2 ? 0 : 1;
        const int column = i < 2 ? i * 2 : (i - 2) * 2;
        educationGrid->addWidget(rightLabel(QString::fromUtf8(names.second), education), row,
                                 column);
        educationGrid->addWidget(*edit, row, column + 1, 1, i == 1 ? 3 : 1);
    }
    // The group fills grid row 4 across columns 0 to 5; column 6 belongs to the photo.
    grid->addWidget(education, 4, 0, 1, 6);

    // Long labels take the first two columns, their boxes the rest of the row.
    auto wideRow = [grid, page](int row, const QString& label, QWidget* box) {
        grid->addWidget(rightLabel(label, page), row, 0, 1, 2);
        grid->addWidget(box, row, 2, 1, 4);
    };
    edtnowbus = lineEdit(QStringLiteral("edtnowbus"), false, 50, page);
    edtnowzc = lineEdit(QStringLiteral("edtnowzc"), true, 26, page);
    edtrzzg = lineEdit(QStringLiteral("edtrzzg"), false, 50, page);
    wideRow(5, QStringLiteral("现任专业技术职务及任职时间："), edtnowbus);
    wideRow(6, QStringLiteral("现从事何种专业技术工作："), edtnowzc);
    wideRow(7, QStringLiteral("专业技术职务任职资格取得时间（及审批机关）："), edtrzzg);
    edtXzzw = memo(QStringLiteral("edtXzzw"), true, page);
    edtrd = memo(QStringLiteral("edtrd"), false, page);
    edtmzd = memo(QStringLiteral("edtmzd"), false, page);
    edtjz = memo(QStringLiteral("edtjz"), false, page);
    edtwy = memo(QStringLiteral("edtwy"), false, page);
    const std::pair<QPlainTextEdit*, const char*> memos[] = {
        {edtXzzw, "现（兼）任行政 职务及任职时间："},
        {edtrd, "何时加入中国共产党（共青团）任何职务："},
        {edtmzd, "何时何地参加何种民主党派任何职务："},
        {edtjz, "参加何种学术团体，任何种职务有何社会兼职："},
        {edtwy, "懂何种外语，达到何种程度："}};
    // The five memos take rows 8 to 12, and equal row stretch shares spare height among them.
    for (int i = 0; i < int(std::size(memos)); ++i) {
        wideRow(8 + i, QString::fromUtf8(memos[i].second), memos[i].first);
        grid->setRowStretch(8 + i, 1);
    }

    // The photo to the right of the first rows, with its hint over it.
    auto* photoColumn = new QVBoxLayout;
    photoColumn->setSpacing(2);
    auto* hint =
        Named(new QLabel(QStringLiteral("  双击导入照片                  单击右键取消图片"), page),
              QStringLiteral("labPhotoHint"));
    hint->setStyleSheet(QStringLiteral("color: #0000c0;"));
    photoColumn->addWidget(hint, 0, Qt::AlignHCenter);
    img_zp = Named(new PhotoBox(page), QStringLiteral("img_zp"));
    img_zp->setFixedSize(132, 170);
    photoColumn->addWidget(img_zp, 0, Qt::AlignHCenter);
    photoColumn->addStretch(1);
    // The photo column spans rows 0 to 4 in grid column 6, beside the label pairs and the
    // education group.
    grid->addLayout(photoColumn, 0, 6, 5, 1);
    // The photo's double click and mouse press go to the window's handlers.
    connect(img_zp, &PhotoBox::doubleClicked, this, &Tfrm_ps::img_zpDblClick);
    connect(img_zp, &PhotoBox::mousePressed, this, &Tfrm_ps::img_zpMouseDown);

    // Kept for the document, never shown.
    edtjszw = lineEdit(QStringLiteral("edtjszw"), true, 0, page);
    edtworkdw = lineEdit(QStringLiteral("edtworkdw"), true, 0, page);
    // The two boxes are hidden but must exist: the cover page of the printed form reads edtjszw
    // and edtworkdw by name, and textOf raises WordError for a name it cannot find.
    edtjszw->hide();
    edtworkdw->hide();

    // Only the box columns stretch; the label columns keep their width.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    // Assigned here and extended by buildApprovalPage with three more pairs, so the basic page has
    // to be built first, as buildUi does.
    storedLines_ = {{edtmz, QStringLiteral("f_mz")},     {edtcym, QStringLiteral("f_cym")},
                    {edtcsd, QStringLiteral("f_csd")},   {edtstzk, QStringLiteral("f_stzk")},
                    {edtrzzg, QStringLiteral("f_rzzg")}, {edtnowbus, QStringLiteral("f_xzzw")},
                    {edtjg, QStringLiteral("f_jg")},     {edthf, QStringLiteral("f_hf")},
                    {edthj, QStringLiteral("f_hj")}};
    // These are the same four memos and columns as the page-0 entries of
    // EvaluationForm::TextBoxes.
    storedMemos_ = {{edtrd, QStringLiteral("f_rd")},
                    {edtmzd, QStringLiteral("f_rmzd")},
                    {edtjz, QStringLiteral("f_jz")},
                    {edtwy, QStringLiteral("f_wy")}};

    // The chain runs through the editable boxes in grid order, from edtmz to the first memo;
    // read-only boxes have ClickFocus and stay out of it.
    setTabOrder(edtmz, edtcym);
    setTabOrder(edtcym, edtcsd);
    setTabOrder(edtcsd, edtbzgz);
    setTabOrder(edtbzgz, edtstzk);
    setTabOrder(edtstzk, edtjg);
    setTabOrder(edtjg, edthf);
    setTabOrder(edthf, edthj);
    setTabOrder(edthj, edtnowbus);
    setTabOrder(edtnowbus, edtrzzg);
    setTabOrder(edtrzzg, edtrd);
    return page;
}

QWidget* Tfrm_ps::buildSheetPage(int kind) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    // markDirty sets Dirty to 1, so an edit in any sheet's grid marks the window changed. The
    // shared dxtreepopu menu serves every sheet's rows.
    SheetContext context;
    context.page = page;
    context.rowMenu = dxtreepopu;
    context.markDirty = [this] { Dirty = 1; };
    // sheets_ is indexed by kind, 1 to 7.
    sheets_[kind] = CreateEvaluationSheet(kind, context);
    layout->addWidget(sheets_[kind]->widget(), 1);
    return page;
}

namespace {

// The six opinion blocks of pages 7 to 10 and the t_grzlother columns they show and store.
struct OpinionShape {
    const char* title;
    const char* opinionName;
    const char* opinionColumn;
    const char* personLabel;
    const char* personName; // empty: the block has a label for a signature only
    const char* personColumn;
    const char* dateName;
    const char* dateColumn;
};
// The page builders rely on this index order: 0 on the defense page, 1 on the assessment page, 2
// and 3 on the unit page, 4 and 5 on the approval page. The opinion, person and date names of the
// first four are the ones the printed form's opinion blocks look up; the last two have no person
// box.
const OpinionShape OpinionShapes[] = {
    {"答辩情况", "rdtdbqk", "f_dbyj", "负责人：", "edtdbtfzr", "f_dbfzr", "dbDate", "f_dbdate"},
    {"年度及任职期满考核结果", "rdtndkh", "f_khyj", "负责人：", "edtkhfzr", "f_khfzr", "ndkhDate",
     "f_khdate"},
    {"基  层  单  位  意  见", "rdtjcyj", "f_tjjcyj", "负责人：", "edtjcfzr", "f_tjjcfzr", "JcDate",
     "f_tjjcdate"},
    {"呈  报  单  位  意  见", "rdtcbyj", "f_tjcbyj", "负责人：", "edtcbfzr", "f_tjcbfzr", "cbDate",
     "f_tjcbdate"},
    {"专家评议组或同行专家意见", "rdtzjyj", "f_pszjyj", "签字：", "", "", "zjDate", "f_psrq"},
    {"评审组织意见", "rdtpszyj", "f_pszyj", "主任签字：", "", "", "pszDate", "f_pszdate"}};

} // namespace

QGroupBox* Tfrm_ps::buildOpinionBlock(int index, QWidget* parent) {
    const OpinionShape& shape = OpinionShapes[index];
    auto* group = new QGroupBox(QString::fromUtf8(shape.title), parent);
    // The group's name is grp followed by the opinion box's name, e.g. grprdtdbqk.
    group->setObjectName(QStringLiteral("grp") + QString::fromUtf8(shape.opinionName));
    group->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(group);
    OpinionBlock block;
    block.opinion = opinionBox(QString::fromUtf8(shape.opinionName), group);
    block.opinionColumn = QString::fromUtf8(shape.opinionColumn);
    layout->addWidget(block.opinion, 1);

    // The signature line: "负责人：" and its box (or a label alone), then the date.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QLabel(QString::fromUtf8(shape.personLabel), group));
    // An empty personName, tested by its first character, leaves a 140-pixel gap as wide as the
    // person box, so the date sits in the same place in every block.
    if (*shape.personName) {
        block.person = lineEdit(QString::fromUtf8(shape.personName), false, 0, group);
        block.person->setFixedWidth(140);
        block.personColumn = QString::fromUtf8(shape.personColumn);
        row->addWidget(block.person);
    } else {
        row->addSpacing(140);
    }
    row->addSpacing(30);
    row->addWidget(new QLabel(QStringLiteral("日期："), group));
    // The printed form reads an OptionalDateBox as yyyy-mm-dd, or as empty text when no date is
    // set.
    block.date = Named(new OptionalDateBox(group), QString::fromUtf8(shape.dateName));
    block.date->setFixedWidth(120);
    block.dateColumn = QString::fromUtf8(shape.dateColumn);
    row->addWidget(block.date);
    layout->addLayout(row);
    // Blocks are appended in build order, so opinionBlocks_ follows OpinionShapes, since buildUi
    // builds the pages in that order.
    opinionBlocks_.append(block);
    return group;
}

QWidget* Tfrm_ps::buildDefensePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    // The examination sheet's own page is reused inside this page and renamed panks; the sheet and
    // the defense opinion share the height equally.
    QWidget* sheetPage = buildSheetPage(SheetKinds::Examinations);
    sheetPage->setParent(page);
    sheetPage->setObjectName(QStringLiteral("panks"));
    layout->addWidget(sheetPage, 1);
    layout->addWidget(buildOpinionBlock(0, page), 1);
    return page;
}

QWidget* Tfrm_ps::buildAssessmentPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildOpinionBlock(1, page), 1);
    return page;
}

QWidget* Tfrm_ps::buildUnitPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildOpinionBlock(2, page), 1);
    // The two blocks of the unit page share its height equally.
    layout->addWidget(buildOpinionBlock(3, page), 1);
    return page;
}

QWidget* Tfrm_ps::buildApprovalPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    // The evaluating side fills this page in later; the applicant's printed form leaves it
    // blank, so nobody types into it in vain.
    auto* hint = Named(new QLabel(QStringLiteral("本页由评审组织和人事（职改）部门填写，"
                                                 "此处所填内容不印在申报人打印的评审表上。"),
                                  page),
                       QStringLiteral("lblApprovalHint"));
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    hint->setPalette(palette);
    layout->addWidget(hint);

    layout->addWidget(buildOpinionBlock(4, page), 1);

    // The committee's counts and remark are for the meeting's own use: neither loaded nor
    // stored.
    QGroupBox* committee = buildOpinionBlock(5, page);
    // The counts row goes in at index 1 of the block's vertical layout, after the opinion box and
    // before the signature row. This depends on buildOpinionBlock adding exactly those two items
    // in that order.
    auto* counts = new QHBoxLayout;
    auto countBox = [committee, counts](const QString& label, const QString& name) {
        counts->addWidget(new QLabel(label, committee));
        auto* box = Named(new NumericEdit(0, true, committee), name);
        box->setFixedWidth(60);
        counts->addWidget(box);
        counts->addSpacing(16);
        return box;
    };
    // Each count box is a NumericEdit added with its label and a 16-pixel gap; none of them is
    // paired with a stored column.
    edtZrs = countBox(QStringLiteral("总人数："), QStringLiteral("edtZrs"));
    edtcjrs = countBox(QStringLiteral("参加人数："), QStringLiteral("edtcjrs"));
    edtzcrs = countBox(QStringLiteral("表决赞成人数："), QStringLiteral("edtzcrs"));
    edtfdrs = countBox(QStringLiteral("表决反对人数："), QStringLiteral("edtfdrs"));
    counts->addStretch(1);
    // edtbz is created and hidden but placed in no layout.
    edtbz = lineEdit(QStringLiteral("edtbz"), false, 0, committee);
    edtbz->hide();
    // Between the opinion box and its signature line.
    static_cast<QVBoxLayout*>(committee->layout())->insertLayout(1, counts);
    layout->addWidget(committee, 1);

    // The department's approval reads as one sentence over four lines.
    auto* approval = Named(new QGroupBox(QStringLiteral("人事或职改部门审批意见"), page),
                           QStringLiteral("grpApproval"));
    approval->setAlignment(Qt::AlignHCenter);
    auto* lines = new QVBoxLayout(approval);
    // With right set, the stretch comes before the parts and pushes them to the right edge, as on
    // the date line; otherwise it follows them and keeps them at the left.
    auto sentenceLine = [approval, lines](std::initializer_list<QWidget*> parts,
                                          bool right = false) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        if (right)
            row->addStretch(1);
        for (QWidget* part : parts)
            row->addWidget(part);
        if (!right)
            row->addStretch(1);
        lines->addLayout(row);
    };
    auto text = [approval](const QString& words) { return new QLabel(words, approval); };
    // edtRy is read-only and right-aligned, so the name ends against the text that follows it.
    edtRy = lineEdit(QStringLiteral("edtRy"), true, 0, approval);
    edtRy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtRy->setFixedWidth(130);
    zgqrdate = Named(new OptionalDateBox(approval), QStringLiteral("zgqrdate"));
    zgqrdate->setFixedWidth(120);
    edtpwh = lineEdit(QStringLiteral("edtpwh"), false, 0, approval);
    edtpwh->setFixedWidth(90);
    edtzi = Named(new NumericEdit(0, true, approval), QStringLiteral("edtzi"));
    edtzi->setFixedWidth(50);
    edthao = lineEdit(QStringLiteral("edthao"), false, 0, approval);
    edthao->setFixedWidth(60);
    rsbmDate = Named(new OptionalDateBox(approval), QStringLiteral("rsbmDate"));
    rsbmDate->setFixedWidth(120);
    sentenceLine({text(QStringLiteral("经研究，批准确认")), edtRy, text(QStringLiteral("同志"))});
    sentenceLine({text(QStringLiteral("高级会计师")),
                  text(QStringLiteral("任职资格，资格确认时间 ")), zgqrdate});
    sentenceLine({text(QStringLiteral("（批文号：")), edtpwh, text(QStringLiteral("【")), edtzi,
                  text(QStringLiteral("】")), edthao, text(QStringLiteral("号）。"))});
    sentenceLine({text(QStringLiteral("日期：")), rsbmDate}, true);
    layout->addWidget(approval);
    // Appended to the list that buildBasicPage assigned; zgqrdate, rsbmDate and edtRy are not
    // among these pairs.
    storedLines_ << StoredLine{edtpwh, QStringLiteral("f_pw")}
                 << StoredLine{edtzi, QStringLiteral("f_zi")}
                 << StoredLine{edthao, QStringLiteral("f_hao")};
    return page;
}
