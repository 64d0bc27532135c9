/*
 * Edits one applicant's basic dossier for the login year in a fixed-size dialog of personal,
 * employer, education, title, works and accounting-case fields, stepping through a list of that
 * year's applicants. The constructor builds the widgets and loads the id/name/card list.
 * ShowApplicant reads the current list row's full record into the fields. SaveDossier gathers the
 * fields into FieldValues, indexed like ApplicantColumns, and writes the main row and its related
 * tables in one transaction. SaveMode is 0 for a new dossier and 1 for a stored one, loading_
 * keeps code-driven filling from counting as a change, and confirmLeave guards each action that
 * would drop typed changes.
 */
#include "frmgrzl.h"

#include "AdmissionRules.h"
#include "ApplicantCarryForward.h"
#include "BusyCursor.h"
#include "DatabaseError.h"
#include "DateBox.h"
#include "DossierGrids.h"
#include "EnterNavigator.h"
#include "FlatGrid.h"
#include "Helpers.h"
#include "NumericEdit.h"
#include "OptionalDateBox.h"
#include "PopupEdit.h"
#include "Prompter.h"
#include "SavedLabel.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "ToolBarRow.h"
#include "UiFont.h"
#include "WorkWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

using namespace DossierGrids;

// 36 column names of t_grzl. A name's position is its index in FieldValues, so CollectFields, the
// insert and the update all rely on this order; f_id is 0 and f_year is 1.
const QStringList Tfrm_grzl::ApplicantColumns =
    QStringLiteral("f_id,f_year,f_name,f_sex,f_borndate,f_cardid,f_area,f_postalcode,f_telephone,"
                   "f_dwlb,f_pg,f_address,f_bm,f_workdw,f_worktime,f_trade,f_nowzc,f_zcvalitime,"
                   "f_zcengagetime,f_nowbusiness,f_bustime,f_result,f_ksyxstarttime,"
                   "f_ksyxendtime,f_handset,f_zclettercode,F_oldzc,F_oldzcvalitime,"
                   "F_oldzclettercode,F_kjztime,F_kjzhao,f_hgzHao,f_pgtj,f_dwjb,f_dwxz,f_kjzwxz")
        .split(QLatin1Char(','));

// The columns held in the navigation list. f_id must stay first: SyncListRow sets it separately on
// append and copies only mid(1) from FieldValues.
const QStringList Tfrm_grzl::ListColumns = {QStringLiteral("f_id"), QStringLiteral("f_name"),
                                            QStringLiteral("f_cardid")};

namespace {

const QColor Maroon(128, 0, 0);

QLabel* label(const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return result;
}

// The label of a field; a date box takes the caption as the name its messages give.
QLabel* fieldLabel(const QString& caption, QWidget* field, QWidget* parent) {
    // The buddy lets the label's mnemonic move the focus to the field. Only date boxes get a field
    // name: "出生日期：" becomes "出生日期".
    QLabel* result = label(caption, parent);
    result->setBuddy(field);
    if (auto* date = qobject_cast<DateBox*>(field)) {
        QString name = caption;
        name.remove(QStringLiteral("：")).remove(QLatin1Char(' '));
        date->setFieldName(name);
    }
    return result;
}

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), name);
    // A maxLength of 0 leaves QLineEdit's own limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox* comboBox(const char* name, QWidget* parent, bool editable = false) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    // Lists size to about four characters rather than to their longest entry, which keeps the grid
    // columns narrow.
    combo->setMinimumContentsLength(4);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QGridLayout* tightGrid(QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

// Fixes a grid's height to its header and rows.
void fitRows(FlatGrid* grid, int rows) {
    // The header counts only when it is shown. dtlXL2 hides its header, so it is one row high plus
    // its frame.
    const int header =
        grid->horizontalHeader()->isHidden() ? 0 : grid->horizontalHeader()->sizeHint().height();
    // The frame is added twice, for its top and bottom edges.
    grid->setFixedHeight(header + rows * grid->verticalHeader()->defaultSectionSize() +
                         2 * grid->frameWidth());
}

} // namespace

Tfrm_grzl::Tfrm_grzl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_grzl"));
    setWindowTitle(QStringLiteral("个人资料"));
    setFont(SongFont(9));
    setFixedSize(1003, 692);
    // 38 slots: the 36 columns, plus slots 36 and 37 that hold the exam-validity start and end
    // read by ShowApplicant.
    FieldValues = QStringList(38, QString());
    buildUi();
    EnterNavigator::install(this);

    // Opening.
    BusyCursor busy;
    // While loading_ is true, the change watchers ignore the fields being filled. The rollback
    // restores it when the constructor ends.
    const QScopedValueRollback<bool> loading(loading_, true);
    InitPickLists();
    // The find panel starts at x 0 with width 300, so it moves to x -400, out of sight until find
    // is used.
    if (panfindform->x() >= 0)
        panfindform->move(-(panfindform->x() + panfindform->width() + 100), panfindform->y());
    SaveMode = 0;
    CurrentId.clear();
    TDataPacket packet;
    // Only the login year's applicants, ordered by card number. If the query fails, no navigation
    // state is set and the window stays empty.
    if (OpenQuery(SelectSql(ListColumns.join(QLatin1Char(',')), QStringLiteral("t_grzl"),
                            QStringLiteral(" and f_year=") + QuotedValue(LoginYear) +
                                QStringLiteral(" order by f_cardid")),
                  packet)) {
        ApplicantList.SetData(packet);
        // With no applicant there is no saved dossier, so the sheets that need one are disabled.
        if (ApplicantList.IsEmpty()) {
            SetNavState(1);
            ResetEducationGrids();
            for (QPushButton* sheet : {sbut1, sbut2, sbut3, sbut4})
                sheet->setEnabled(false);
        } else {
            SetNavState(2);
            ShowApplicant();
        }
    }
}

Tfrm_grzl::~Tfrm_grzl() {
    ApplicantList.Close();
    CurrentId.clear();
    delete findWindow_;
}

// ---------------------------------------------------------------------------------------
// Layout

void Tfrm_grzl::buildUi() {
    // Tool bar, then sheet strip, then the main panel, which takes all spare height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildSheetButtons());

    auto* panel = Named(new QFrame(this), "pnlMain");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(1);
    panelLayout->addWidget(buildBasicData());
    panelLayout->addWidget(buildEducation());
    panelLayout->addWidget(buildTitles());
    panelLayout->addWidget(buildWorks(), 1);
    panelLayout->addWidget(buildCasePanel());
    layout->addWidget(panel, 1);

    // The pick-list grid must come after buildTitles because it is handed to dpePGTJ. The tab
    // order and the change watchers need every field to exist already.
    buildPickListGrid();
    buildFindPanel();
    setTabOrderOfPanel();
    // Only children of the main panel are watched, so typing in the find panel, a child of this
    // window, does not mark the dossier changed.
    watchForChanges(panel);
    // Enter moves on through the fields; no button of the window presses itself on Enter.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // Leaving the card box or the pass-certificate box for another control of this window;
    // a message box or another program taking the focus is no exit.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A null focus, a widget of another window, or a hidden window is ignored, so only moves
        // inside this visible dialog trigger the exit checks.
        if (!now || now->window() != this || !isVisible())
            return;
        if (old == edtcard)
            edtcardExit();
        else if (old == edtKSHGZH)
            edtKSHGZHExit();
    });
}

QWidget* Tfrm_grzl::buildToolBar() {
    auto* bar = new ToolBarRow(this, 48);
    // The print commands are there but hidden.
    bar->addButton(QStringLiteral("c_tolprint"), QStringLiteral("打印"),
                   QStringLiteral("打印(ctrl+P)"), QStyle::SP_FileDialogDetailedView)
        ->setVisible(false);
    bar->addButton(QStringLiteral("c_tolpreview"), QStringLiteral("预览"), QStringLiteral("预览"),
                   QStyle::SP_FileDialogContentsView)
        ->setVisible(false);
    bar->addButton(QStringLiteral("c_tolnew"), QStringLiteral("新增"),
                   QStringLiteral("新增(ctrl+N)"), QStyle::SP_FileIcon, this,
                   &Tfrm_grzl::c_tolnewClick);
    bar->addButton(QStringLiteral("c_tolnewunit"), QStringLiteral("复制单位信息新增"),
                   QStringLiteral("新增一人，保留本人的单位信息(ctrl+shift+N)"),
                   QStyle::SP_FileLinkIcon, this, &Tfrm_grzl::c_tolnewunitClick);
    bar->addButton(QStringLiteral("c_save"), QStringLiteral("保存"), QStringLiteral("保存(ctrl+s)"),
                   QStyle::SP_DialogSaveButton, this, &Tfrm_grzl::c_saveClick);
    bar->addButton(QStringLiteral("c_toldel"), QStringLiteral("删除"), QStringLiteral("删除"),
                   QStyle::SP_TrashIcon, this, &Tfrm_grzl::c_toldelClick);
    bar->addButton(QStringLiteral("c_tolfind"), QStringLiteral("查找"),
                   QStringLiteral("查找(ctrl+F)"), QStyle::SP_FileDialogContentsView, this,
                   &Tfrm_grzl::c_tolfindClick);
    // The four navigation buttons are kept in members so SetNavState can switch them on and off.
    c_tolML =
        bar->addButton(QStringLiteral("c_tolML"), QStringLiteral("首条"), QStringLiteral("最前"),
                       QStyle::SP_MediaSkipBackward, this, &Tfrm_grzl::c_tolMLClick);
    c_tolL = bar->addButton(QStringLiteral("c_tolL"), QStringLiteral("上条"),
                            QStringLiteral("前一(ALT+SPACE)"), QStyle::SP_MediaSeekBackward, this,
                            &Tfrm_grzl::c_tolLClick);
    c_tolR = bar->addButton(QStringLiteral("c_tolR"), QStringLiteral("下条"),
                            QStringLiteral("后一(SPACE)"), QStyle::SP_MediaSeekForward, this,
                            &Tfrm_grzl::c_tolRClick);
    c_tolMR =
        bar->addButton(QStringLiteral("c_tolMR"), QStringLiteral("末条"), QStringLiteral("最后"),
                       QStyle::SP_MediaSkipForward, this, &Tfrm_grzl::c_tolMRClick);
    bar->addButton(QStringLiteral("c_toldataout"), QStringLiteral("上报"),
                   QStringLiteral("数据导出(ctrl+O)"), QStyle::SP_ArrowUp, this,
                   &Tfrm_grzl::c_toldataoutClick);
    bar->addButton(QStringLiteral("c_tolcheck"), QStringLiteral("检查"),
                   QStringLiteral("完整性检查(ctrl+K)"), QStyle::SP_DialogApplyButton, this,
                   &Tfrm_grzl::c_tolcheckClick);
    bar->addButton(QStringLiteral("c_tolnextyear"), ApplicantCarryForward::CommandCaption,
                   QStringLiteral("把本人的资料复制到新的评审年度"), QStyle::SP_ArrowForward, this,
                   &Tfrm_grzl::c_tolnextyearClick);
    bar->addButton(QStringLiteral("c_tolexit"), QStringLiteral("退出"), QStringLiteral("返回"),
                   QStyle::SP_DialogCloseButton, this, &Tfrm_grzl::c_tolexitClick);
    bar->row()->addStretch(1);
    // Says that the last save succeeded, until the next change.
    labSaved = new SavedLabel(bar);
    bar->row()->addWidget(labSaved);
    bar->row()->addSpacing(8);

    // WindowShortcut context makes each key work from any control of this window. The action must
    // be added to the widget for its shortcut to be live.
    auto addAction = [this](const char* name, const QKeySequence& keys) {
        auto* action = Named(new QAction(this), name);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QWidget::addAction(action);
        return action;
    };
    connect(addAction("actsave", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
            &Tfrm_grzl::c_saveClick);
    connect(addAction("actfind", QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this,
            &Tfrm_grzl::c_tolfindClick);
    connect(addAction("actdataout", QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this,
            &Tfrm_grzl::c_toldataoutClick);
    connect(addAction("actcheck", QKeySequence(Qt::CTRL | Qt::Key_K)), &QAction::triggered, this,
            &Tfrm_grzl::c_tolcheckClick);
    // actaddnew and actprint are kept in members. Printing starts disabled, matching its hidden
    // tool bar button.
    actaddnew = addAction("actaddnew", QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(actaddnew, &QAction::triggered, this, &Tfrm_grzl::c_tolnewClick);
    connect(addAction("actaddnewunit", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
            &QAction::triggered, this, &Tfrm_grzl::c_tolnewunitClick);
    actprint = addAction("actprint", QKeySequence(Qt::CTRL | Qt::Key_P));
    actprint->setEnabled(false);
    return bar;
}

QWidget* Tfrm_grzl::buildSheetButtons() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // A null handler leaves the button unconnected, as with sbut0, the sheet being shown. NoFocus
    // means a click leaves the focus in the field being edited.
    auto addSheet = [&](const char* name, const QString& caption, void (Tfrm_grzl::*handler)()) {
        auto* button = Named(new QPushButton(caption, strip), name);
        button->setFlat(true);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Maroon);
        button->setPalette(palette);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(84);
        if (handler)
            connect(button, &QPushButton::clicked, this, handler);
        row->addWidget(button);
        return button;
    };
    sbut0 = addSheet("sbut0", QStringLiteral("基本资料"), nullptr);
    QFont bold = sbut0->font();
    bold.setBold(true);
    sbut0->setFont(bold);
    sbut1 = addSheet("sbut1", QStringLiteral("个人情况表"), &Tfrm_grzl::sbut1Click);
    sbut2 = addSheet("sbut2", QStringLiteral("单位简介"), &Tfrm_grzl::sbut2Click);
    sbut3 = addSheet("sbut3", QStringLiteral("推荐意见表"), &Tfrm_grzl::sbut3Click);
    sbut4 = addSheet("sbut4", QStringLiteral("个人评审表"), &Tfrm_grzl::sbut4Click);
    auto* hint =
        Named(new QLabel(QStringLiteral("先保存基本资料，才能填写个人简明表、单位简介、推荐意见表、"
                                        "个人评审表，这些都跟审核有密切关系"),
                         strip),
              "labHint");
    hint->setStyleSheet(QStringLiteral("color: red;"));
    row->addWidget(hint, 1);
    return strip;
}

QWidget* Tfrm_grzl::buildBasicData() {
    auto* box = new QWidget(this);
    QGridLayout* grid = tightGrid(box);

    edtname = lineEdit("edtname", 0, box);
    cmbsex = comboBox("cmbsex", box);
    // 21 characters allowed, with the width sized for the 18 of a card number.
    edtcard = lineEdit("edtcard", 21, box);
    // Room for all 18 characters of a card number.
    edtcard->setMinimumWidth(
        edtcard->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000000X")) + 12);
    dateborn = Named(new DateBox(box), "dateborn");
    cmbarea = comboBox("cmbarea", box);
    cmbdwlb = comboBox("cmbdwlb", box);
    // Six label/field pairs fill row 0: labels in even columns 0 to 10, fields in odd columns 1 to
    // 11.
    int column = 0;
    for (auto [caption, widget] : {std::pair<QString, QWidget*>{QStringLiteral("姓名："), edtname},
                                   {QStringLiteral("性别："), cmbsex},
                                   {QStringLiteral("身份证号："), edtcard},
                                   {QStringLiteral("出生日期："), dateborn},
                                   {QStringLiteral("所属地区："), cmbarea},
                                   {QStringLiteral("单位类别："), cmbdwlb}}) {
        grid->addWidget(fieldLabel(caption, widget, box), 0, column++);
        grid->addWidget(widget, 0, column++);
    }

    cmbDept = comboBox("cmbDept", box, true);
    acmbDwxz = comboBox("acmbDwxz", box);
    edtworkdw = lineEdit("edtworkdw", 80, box);
    grid->addWidget(label(QStringLiteral("委托部门："), box), 1, 0);
    // Row 1 spans reuse the same twelve columns: department 1–3, nature 5, work unit 7–11.
    grid->addWidget(cmbDept, 1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("单位性质："), box), 1, 4);
    grid->addWidget(acmbDwxz, 1, 5, 1, 1);
    grid->addWidget(label(QStringLiteral("工作单位："), box), 1, 6);
    grid->addWidget(edtworkdw, 1, 7, 1, 5);

    edtaddress = lineEdit("edtaddress", 80, box);
    edtpostalcode = lineEdit("edtpostalcode", 6, box);
    edthandset = lineEdit("edthandset", 15, box);
    edttelephone = lineEdit("edttelephone", 15, box);
    grid->addWidget(label(QStringLiteral("通讯地址："), box), 2, 0);
    grid->addWidget(edtaddress, 2, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("邮政编码："), box), 2, 4);
    grid->addWidget(edtpostalcode, 2, 5);
    grid->addWidget(label(QStringLiteral("手    机："), box), 2, 6);
    grid->addWidget(edthandset, 2, 7, 1, 2);
    grid->addWidget(label(QStringLiteral("办公室电话："), box), 2, 9);
    grid->addWidget(edttelephone, 2, 10, 1, 2);
    // Only the field columns 1, 3, …, 11 stretch, so labels keep their natural width.
    for (int c = 1; c < 12; c += 2)
        grid->setColumnStretch(c, 1);
    return box;
}

QWidget* Tfrm_grzl::buildEducation() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("学     历"), box);
    caption->setFixedWidth(60);
    caption->setAlignment(Qt::AlignCenter);
    row->addWidget(caption);
    auto* grids = new QVBoxLayout;
    grids->setSpacing(0);
    dtlXL1 = Named(new FlatGrid(LevelColumns(), box), "dtlXL1");
    dtlXL2 = Named(new FlatGrid(SecondDegreeColumns(), box), "dtlXL2");
    QFont headerFont = font();
    headerFont.setPixelSize(13);
    dtlXL1->horizontalHeader()->setFont(headerFont);
    dtlXL2->horizontalHeader()->setVisible(false);
    for (FlatGrid* grid : {dtlXL1, dtlXL2}) {
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    // dtlXL1 is fixed at five rows. dtlXL2 is a single headerless row marked "双" in its
    // Second::Two cell, so it reads as a continuation of the table above.
    fitRows(dtlXL1, 5);
    dtlXL2->appendRow();
    dtlXL2->setCellText(0, Second::Two, QStringLiteral("双"));
    fitRows(dtlXL2, 1);
    grids->addWidget(dtlXL1);
    grids->addWidget(dtlXL2);
    row->addLayout(grids, 1);

    connect(dtlXL1, &FlatGrid::focusedRowChanged, this, &Tfrm_grzl::dtlXL1ChangeNode);
    connect(dtlXL1, &FlatGrid::cellEdited, this, &Tfrm_grzl::dtlXL1Edited);
    connect(dtlXL2, &FlatGrid::cellEdited, this, &Tfrm_grzl::dtlXL2Edited);
    return box;
}

QWidget* Tfrm_grzl::buildTitles() {
    auto* box = new QWidget(this);
    QGridLayout* grid = tightGrid(box);

    cmbnowzc = comboBox("cmbnowzc", box);
    dtpzctime = Named(new DateBox(box), "dtpzctime");
    edtzccode = lineEdit("edtzccode", 50, box);
    cmbOldZC = comboBox("cmbOldZC", box);
    // Fixed choices, with none selected until the user picks one.
    cmbOldZC->addItems(
        {QStringLiteral("经济师"), QStringLiteral("统计师"), QStringLiteral("其他")});
    cmbOldZC->setCurrentIndex(-1);
    dtpoldzctime = Named(new DateBox(box), "dtpoldzctime");
    edtoldzccode = lineEdit("edtoldzccode", 50, box);
    dtpworktime = Named(new OptionalDateBox(box), "dtpworktime");
    cmbXdwjb = comboBox("cmbXdwjb", box);
    edtNowBus = lineEdit("edtNowBus", 0, box);
    dtpbustime = Named(new OptionalDateBox(box), "dtpbustime");
    edtresult = Named(new NumericEdit(2, false, box), "edtresult");
    edtresult->setText(QStringLiteral("0.00"));
    edtKSHGZH = lineEdit("edtKSHGZH", 0, box);
    cmbpg = comboBox("cmbpg", box);
    dpePGTJ = Named(new PopupEdit(box), "dpePGTJ");
    edtkjhao = lineEdit("edtkjhao", 50, box);
    dtpkjtime = Named(new OptionalDateBox(box), "dtpkjtime");
    cmbKjzwxz = comboBox("cmbKjzwxz", box);

    // Each inner list is one grid row of label/field pairs. The last row has a single pair.
    const QList<QList<std::pair<QString, QWidget*>>> rows = {
        {{QStringLiteral("现   职  称 ："), cmbnowzc},
         {QStringLiteral("职称证书授予时间："), dtpzctime},
         {QStringLiteral("证书号："), edtzccode},
         {QStringLiteral("参加工作时间："), dtpworktime}},
        {{QStringLiteral("转系列原职称："), cmbOldZC},
         {QStringLiteral("原职称证书授予时间："), dtpoldzctime},
         {QStringLiteral("证书号："), edtoldzccode},
         {QStringLiteral("现就职单位："), cmbXdwjb}},
        {{QStringLiteral("现职务："), edtNowBus},
         {QStringLiteral("现职务任职时间："), dtpbustime},
         {QStringLiteral("高师考试成绩："), edtresult},
         {QStringLiteral("高师考试合格证号："), edtKSHGZH}},
        {{QStringLiteral("是否破格："), cmbpg},
         {QStringLiteral("破格条件："), dpePGTJ},
         {QStringLiteral("会计从业资格证号码："), edtkjhao},
         {QStringLiteral("开始从事会计工作时间："), dtpkjtime}},
        {{QStringLiteral("会计职务性质："), cmbKjzwxz}},
    };
    for (int r = 0; r < rows.size(); ++r) {
        int column = 0;
        for (const auto& [caption, widget] : rows[r]) {
            grid->addWidget(fieldLabel(caption, widget, box), r, column++);
            grid->addWidget(widget, r, column++);
        }
    }
    // Only the field columns 1, 3, 5 and 7 stretch.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);

    // These fire on activated, that is only on a user's choice, not on setCurrentIndex. This is
    // why showEmployer and ShowApplicant call the handlers themselves.
    connect(cmbarea, &QComboBox::activated, this, &Tfrm_grzl::cmbareaChange);
    connect(cmbdwlb, &QComboBox::activated, this, &Tfrm_grzl::cmbdwlbChange);
    connect(cmbpg, &QComboBox::activated, this, &Tfrm_grzl::cmbpgChange);
    connect(dpePGTJ, &PopupEdit::aboutToPopup, this, &Tfrm_grzl::dpePGTJPopup);
    connect(dpePGTJ, &PopupEdit::closedUp, this, &Tfrm_grzl::dpePGTJCloseUp);
    return box;
}

QWidget* Tfrm_grzl::buildWorks() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(1);

    auto* hints = new QHBoxLayout;
    auto* greenHint = new QLabel(QStringLiteral("浅绿底色为代表作行"), box);
    auto* requiredHint =
        new QLabel(QStringLiteral("代表作必须填写，论文内容必须填写，可保存个人资料后填入"), box);
    requiredHint->setStyleSheet(QStringLiteral("color: red;"));
    greenHint->setStyleSheet(QStringLiteral("color: red;"));
    hints->addWidget(greenHint);
    hints->addSpacing(24);
    hints->addWidget(requiredHint);
    hints->addStretch(1);
    column->addLayout(hints);

    // Title, grid and a fixed 60-pixel button column; null buttons are skipped, as for dtlDBZ.
    auto addGrid = [&](FlatGrid* grid, const QString& caption, QPushButton* add, QPushButton* del) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* title = new QLabel(caption, box);
        title->setFixedWidth(60);
        title->setAlignment(Qt::AlignCenter);
        row->addWidget(title);
        row->addWidget(grid, 1);
        auto* buttons = new QVBoxLayout;
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(2);
        for (QPushButton* button : {add, del}) {
            if (button) {
                button->setFixedWidth(56);
                buttons->addWidget(button);
            }
        }
        buttons->addStretch(1);
        auto* buttonBox = new QWidget(box);
        buttonBox->setFixedWidth(60);
        buttonBox->setLayout(buttons);
        row->addWidget(buttonBox);
        column->addLayout(row);
    };

    dtlDBZ = Named(new FlatGrid(RepresentativeWorkColumns(), box), "dtlDBZ");
    dtlDBZ->verticalHeader()->setDefaultSectionSize(23);
    // The representative-work grid starts with one row numbered "1".
    dtlDBZ->setCellText(dtlDBZ->appendRow(), Works::Index, QStringLiteral("1"));
    dtlDBZ->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fitRows(dtlDBZ, 1);
    // Room for the horizontal scroll bar under the single row.
    dtlDBZ->setFixedHeight(dtlDBZ->height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    dtlWZ = Named(new FlatGrid(ArticleColumns(), box), "dtlWZ");
    dtlWZ->horizontalHeader()->setVisible(false);
    dtlWZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dtlZZ = Named(new FlatGrid(BookColumns(), box), "dtlZZ");
    dtlZZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wzAdd = Named(new QPushButton(QStringLiteral("增一行"), box), "wzAdd");
    wzDel = Named(new QPushButton(QStringLiteral("删一行"), box), "wzDel");
    zzAdd = Named(new QPushButton(QStringLiteral("增一行"), box), "zzAdd");
    zzDel = Named(new QPushButton(QStringLiteral("删一行"), box), "zzDel");
    // The "tag" property marks the article buttons 2 and the book buttons 3; both add buttons
    // share the ClickAddRow slot.
    for (auto [button, kind] : {std::pair{wzAdd, 2}, {wzDel, 2}, {zzAdd, 3}, {zzDel, 3}})
        button->setProperty("tag", kind);
    connect(wzAdd, &QPushButton::clicked, this, &Tfrm_grzl::ClickAddRow);
    connect(zzAdd, &QPushButton::clicked, this, &Tfrm_grzl::ClickAddRow);
    connect(wzDel, &QPushButton::clicked, this, &Tfrm_grzl::wzDelClick);
    connect(zzDel, &QPushButton::clicked, this, &Tfrm_grzl::zzDelClick);
    for (FlatGrid* grid : {dtlDBZ, dtlWZ, dtlZZ})
        connect(grid, &FlatGrid::buttonClicked, this, &Tfrm_grzl::dbzContentButtonClick);
    connect(dtlDBZ, &FlatGrid::cellEdited, this, &Tfrm_grzl::dtlDBZEdited);
    // Articles share the representative-work edit handler; books have their own.
    connect(dtlWZ, &FlatGrid::cellEdited, this, &Tfrm_grzl::dtlDBZEdited);
    connect(dtlZZ, &FlatGrid::cellEdited, this, &Tfrm_grzl::dtlZZEdited);

    addGrid(dtlDBZ, QStringLiteral("代 表 作"), nullptr, nullptr);
    addGrid(dtlWZ, QStringLiteral("文    章"), wzAdd, wzDel);
    addGrid(dtlZZ, QStringLiteral("专    著"), zzAdd, zzDel);
    return box;
}

QWidget* Tfrm_grzl::buildCasePanel() {
    auto* panel = Named(new QFrame(this), "panKjal");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral(" 会计案例标题："), panel));
    edt_Kjal = lineEdit("edt_Kjal", 0, panel);
    row->addWidget(edt_Kjal, 1);
    sbut5 = Named(new QPushButton(QStringLiteral("贴入会计案例内容"), panel), "sbut5");
    QPalette palette = sbut5->palette();
    palette.setColor(QPalette::ButtonText, Maroon);
    sbut5->setPalette(palette);
    connect(sbut5, &QPushButton::clicked, this, &Tfrm_grzl::sbut5Click);
    row->addWidget(sbut5);
    return panel;
}

void Tfrm_grzl::buildPickListGrid() {
    dtlPGTJ = Named(new QTableWidget(0, 3), "dtlPGTJ");
    dtlPGTJ->setHorizontalHeaderLabels(
        {QStringLiteral("■"), QStringLiteral("条件"), QStringLiteral("选择")});
    // Each column keeps a name in its header's UserRole data.
    dtlPGTJ->horizontalHeaderItem(0)->setData(Qt::UserRole, QStringLiteral("dgcCode"));
    dtlPGTJ->horizontalHeaderItem(1)->setData(Qt::UserRole, QStringLiteral("dgcReason"));
    dtlPGTJ->horizontalHeaderItem(2)->setData(Qt::UserRole, QStringLiteral("dgcSelect"));
    dtlPGTJ->verticalHeader()->setVisible(false);
    dtlPGTJ->verticalHeader()->setDefaultSectionSize(22);
    dtlPGTJ->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dtlPGTJ->horizontalHeader()->setSectionsMovable(true);
    dtlPGTJ->horizontalHeader()->setMinimumSectionSize(18);
    dtlPGTJ->setSortingEnabled(false);
    dtlPGTJ->setWordWrap(true);
    dtlPGTJ->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dtlPGTJ->setColumnWidth(0, 36);
    dtlPGTJ->setColumnWidth(1, 280);
    dtlPGTJ->setColumnWidth(2, 40);
    dtlPGTJ->horizontalHeader()->setStretchLastSection(true);
    dpePGTJ->setPopupWidget(dtlPGTJ, QSize(382, 240));
}

void Tfrm_grzl::buildFindPanel() {
    // A child of the window but in no layout, placed with absolute geometry of 300 by 120, so the
    // constructor can move it out of view.
    panfindform = Named(new QFrame(this), "panfindform");
    panfindform->setFrameShape(QFrame::StyledPanel);
    QGridLayout* grid = tightGrid(panfindform);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(8);
    rdbutname = Named(new QRadioButton(QStringLiteral("姓名："), panfindform), "rdbutname");
    rdbutcard = Named(new QRadioButton(QStringLiteral("身份证号："), panfindform), "rdbutcard");
    edtfindname = lineEdit("edtfindname", 0, panfindform);
    edtfindcard = lineEdit("edtfindcard", 21, panfindform);
    butok = Named(new QPushButton(QStringLiteral("确定"), panfindform), "butok");
    butexit = Named(new QPushButton(QStringLiteral("取消"), panfindform), "butexit");
    butok->setAutoDefault(false);
    butexit->setAutoDefault(false);
    grid->addWidget(rdbutname, 0, 0);
    grid->addWidget(edtfindname, 0, 1, 1, 2);
    grid->addWidget(rdbutcard, 1, 0);
    grid->addWidget(edtfindcard, 1, 1, 1, 2);
    grid->addWidget(butok, 2, 1);
    grid->addWidget(butexit, 2, 2);
    panfindform->setGeometry(0, 0, 300, 120);
    // Searching by name is the default, so the card box stays disabled until the card option is
    // chosen.
    rdbutname->setChecked(true);
    edtfindcard->setEnabled(false);
    connect(rdbutname, &QRadioButton::clicked, this, &Tfrm_grzl::rdbutnameClick);
    connect(rdbutcard, &QRadioButton::clicked, this, &Tfrm_grzl::rdbutcardClick);
    connect(butok, &QPushButton::clicked, this, &Tfrm_grzl::butokClick);
    connect(butexit, &QPushButton::clicked, this, &Tfrm_grzl::butexitClick);
    edtfindname->installEventFilter(this);
    edtfindcard->installEventFilter(this);
}

void Tfrm_grzl::setTabOrderOfPanel() {
    const QList<QWidget*> order = {
        edtname,     cmbsex,    edtcard,    dateborn,      cmbarea,    cmbdwlb,      cmbDept,
        acmbDwxz,    edtworkdw, edtaddress, edtpostalcode, edthandset, edttelephone, dtlXL1,
        dtlXL2,      cmbnowzc,  dtpzctime,  edtzccode,     cmbOldZC,   dtpoldzctime, edtoldzccode,
        dtpworktime, cmbXdwjb,  edtNowBus,  dtpbustime,    edtresult,  edtKSHGZH,    cmbpg,
        dpePGTJ,     edtkjhao,  dtpkjtime,  cmbKjzwxz,     dtlDBZ,     dtlZZ,        dtlWZ,
        edt_Kjal,    wzDel,     zzAdd,      zzDel,         wzAdd};
    // Chains each widget to the next, so the list order is the Tab order: edtname, then cmbsex,
    // and so on up to wzAdd.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ---------------------------------------------------------------------------------------
// Record lifecycle

void Tfrm_grzl::showDate(DateBox* box, const QString& stored) {
    try {
        // Also used by ClearDossier with "19900101" to reset the title dates.
        box->setDate(DateFromText(stored));
    } catch (const ConversionError&) {
        // A stored text that is no date shows today, as an empty one does.
        box->setDate(QDate::currentDate());
    }
}

void Tfrm_grzl::ShowApplicant() {
    const QScopedValueRollback<bool> loading(loading_, true);
    // Clearing first means a failed read leaves an empty window in new-dossier mode (SaveMode 0)
    // rather than the last applicant's fields.
    ClearDossier();
    if (ApplicantList.IsEmpty())
        return;
    const QString id = ApplicantList.FieldByName(QStringLiteral("f_id")).AsString();
    TDataPacket packet;
    if (!OpenQuery(SelectSql(ApplicantColumns.join(QLatin1Char(',')), QStringLiteral("t_grzl"),
                             QStringLiteral(" and f_id=") + QuotedValue(id)),
                   packet) ||
        packet.rows.isEmpty())
        return;
    TCustomRecordSet shown;
    shown.SetData(packet);
    SaveMode = 1;
    CurrentId = id;
    version_.Read(id);
    const auto text = [&shown](const char* column) {
        return shown.FieldByName(QLatin1String(column)).AsString();
    };
    // Parses a stored list position, giving -1 for text that is no number.
    const auto position = [&text](const char* column) {
        try {
            return ParseCount(text(column));
        } catch (const ConversionError&) {
            return -1;
        }
    };

    edtname->setText(text("f_name"));
    // Any value other than 男, an empty one included, selects the second entry.
    cmbsex->setCurrentIndex(text("f_sex") == QStringLiteral("男") ? 0 : 1);
    showDate(dateborn, text("f_borndate"));
    edtcard->setText(text("f_cardid"));
    showEmployer({text("f_area"), text("f_dwlb"), text("f_bm"), text("f_dwxz"), text("f_workdw"),
                  text("f_address"), text("f_postalcode"), text("f_telephone"), text("f_dwjb")});
    edthandset->setText(text("f_handset"));
    const int duty = position("f_kjzwxz");
    // An out-of-range position selects nothing: a stored 5 in a three-entry list gives -1.
    cmbKjzwxz->setCurrentIndex(duty >= 0 && duty < cmbKjzwxz->count() ? duty : -1);
    const int pg = position("f_pg");
    cmbpg->setCurrentIndex(pg >= 0 && pg < cmbpg->count() ? pg : -1);
    // setCurrentIndex emits no activated signal, so the handler that depends on the 破格 choice is
    // run by hand.
    cmbpgChange();
    dpePGTJ->setText(text("f_pgtj"));
    dtpworktime->setStoredText(text("f_worktime"));
    // Any title other than 会计师 selects the second entry.
    cmbnowzc->setCurrentIndex(text("f_nowzc") == QStringLiteral("会计师") ? 0 : 1);
    showDate(dtpzctime, text("f_zcvalitime"));
    edtzccode->setText(text("f_zclettercode"));
    cmbOldZC->setCurrentIndex(cmbOldZC->findText(text("F_oldzc"), Qt::MatchExactly));
    showDate(dtpoldzctime, text("F_oldzcvalitime"));
    edtoldzccode->setText(text("F_oldzclettercode"));
    edtNowBus->setText(text("f_nowbusiness"));
    dtpbustime->setStoredText(text("f_bustime"));
    edtresult->setAmountText(text("f_result"));
    // The exam validity has no field. It is held here and copied into slots 22 and 23 when the
    // dossier is saved.
    FieldValues[36] = text("f_ksyxstarttime");
    FieldValues[37] = text("f_ksyxendtime");
    edtKSHGZH->setText(text("f_hgzHao"));
    dtpkjtime->setStoredText(text("F_kjztime"));
    edtkjhao->setText(text("F_kjzhao"));

    LoadEducation();
    LoadWorks();
    LoadCaseTitle();
    // Clears the flag left by an earlier applicant; loading_ kept this load from setting it.
    setModified(false);
}

void Tfrm_grzl::ClearDossier() {
    const QScopedValueRollback<bool> loading(loading_, true);
    SaveMode = 0;
    CurrentId.clear();
    // The title dates reset to 1 January 1990, not to empty.
    showDate(dtpzctime, QStringLiteral("19900101"));
    showDate(dtpoldzctime, QStringLiteral("19900101"));
    for (QLineEdit* edit :
         {edtname, edtcard, edtpostalcode, edttelephone, edthandset, edtaddress, edtzccode,
          edtoldzccode, edtworkdw, edtNowBus, static_cast<QLineEdit*>(edtresult),
          static_cast<QLineEdit*>(dpePGTJ), edtKSHGZH, edtkjhao})
        edit->clear();
    // Only these four lists are reset, to their first entry, or to none when a list is empty. The
    // other lists keep their choice.
    for (QComboBox* combo : {cmbdwlb, cmbXdwjb, cmbDept, cmbpg})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    ResetEducationGrids();
    ResetWorksGrids();
    // The case title belongs to the applicant shown before, as the works do.
    edt_Kjal->clear();
    setModified(false);
    // The saved note belongs to the previous dossier.
    labSaved->clear();
}

Tfrm_grzl::Employer Tfrm_grzl::shownEmployer() const {
    // The unit nature is taken as its item data code, not as its shown text.
    return {cmbarea->currentText(), cmbdwlb->currentText(),
            cmbDept->currentText(), acmbDwxz->currentData().toString(),
            edtworkdw->text(),      edtaddress->text(),
            edtpostalcode->text(),  edttelephone->text(),
            cmbXdwjb->currentText()};
}

void Tfrm_grzl::showEmployer(const Employer& employer) {
    // The area and the unit category refill the lists of the department and the grade.
    cmbarea->setCurrentIndex(cmbarea->findText(employer.area, Qt::MatchExactly));
    // The area must be set before the department and the category before the grade, because these
    // handlers refill the dependent lists. A text not found selects nothing.
    cmbareaChange();
    cmbdwlb->setCurrentIndex(cmbdwlb->findText(employer.category, Qt::MatchExactly));
    cmbdwlbChange();
    acmbDwxz->setCurrentIndex(acmbDwxz->findData(employer.natureCode));
    // cmbDept is editable, so a department missing from the refilled list is still shown as typed.
    cmbDept->setCurrentText(employer.department);
    cmbXdwjb->setCurrentIndex(cmbXdwjb->findText(employer.grade, Qt::MatchExactly));
    edtworkdw->setText(employer.workUnit);
    edtaddress->setText(employer.address);
    edtpostalcode->setText(employer.postalCode);
    edttelephone->setText(employer.telephone);
}

void Tfrm_grzl::ClearDossierKeepingEmployer() {
    // Read before ClearDossier wipes the fields.
    const Employer employer = shownEmployer();
    ClearDossier();
    // ClearDossier's own rollback has already ended, so loading_ is set again to keep showEmployer
    // from marking the new dossier changed.
    const QScopedValueRollback<bool> loading(loading_, true);
    showEmployer(employer);
    // The choices a plain new dossier leaves as they were are the shown person's: they
    // start as in an empty window.
    cmbsex->setCurrentIndex(0);
    cmbnowzc->setCurrentIndex(0);
    cmbOldZC->setCurrentIndex(-1);
    cmbKjzwxz->setCurrentIndex(-1);
    // So do the person's dates: none of them is the new colleague's.
    for (OptionalDateBox* date : {dtpworktime, dtpbustime, dtpkjtime})
        date->setEmpty();
}

// mode 0 inserts a new row; any other mode updates the row of FieldValues[0].
bool Tfrm_grzl::SaveDossier(int mode) {
    // A database another program holds is reported as such, not as the empty pick lists
    // it left behind.
    try {
        // Opening the database first turns a locked database into a message and a false result,
        // before validation runs.
        TDbConnect probe;
        OpenLocalDatabase(probe);
    } catch (const DatabaseError& error) {
        ReportSave({}, error.message(), QString(), QStringLiteral("提示信息"));
        return false;
    }
    if (!ValidateDossier(mode))
        return false;
    // Optional, so the busy cursor can end before any message box.
    std::optional<BusyCursor> busy(std::in_place);
    // CollectFields gives a new dossier a fresh id in mode 0, so the old one is kept to restore
    // after a failed write.
    const QString previousId = CurrentId;
    CollectFields(mode);

    QString statement;
    if (mode == 0) {
        QStringList values;
        // The insert quotes all 36 values in column order. The update skips index 0 and uses f_id
        // only in its condition.
        for (int i = 0; i < ApplicantColumns.size(); ++i)
            values << QuotedValue(FieldValues[i]);
        statement = InsertSql(QStringLiteral("t_grzl"), ApplicantColumns.join(QLatin1Char(',')),
                              values.join(QLatin1Char(',')));
    } else {
        QStringList assignments;
        for (int i = 1; i < ApplicantColumns.size(); ++i)
            assignments << ApplicantColumns[i] + QLatin1Char('=') + QuotedValue(FieldValues[i]);
        statement = UpdateSql(QStringLiteral("t_grzl"), assignments.join(QLatin1Char(',')),
                              QStringLiteral(" and f_id=") + QuotedValue(FieldValues[0]));
    }
    // A works grid with a row published after the login year is written up to that row and
    // the user told so once the save is done.
    QList<QList<int>> worksRows;
    QStringList worksMessages;
    // Kinds 1 to 3 go into worksRows at kind − 1. Their rows and messages are settled before the
    // transaction begins.
    for (int kind : {1, 2, 3}) {
        QString message;
        worksRows.append(WorksRowsToSave(kind, message));
        if (!message.isEmpty())
            worksMessages.append(message);
    }

    if (mode == 0)
        version_.Forget();
    try {
        WriteInTransaction([&](TDbConnect& connection) {
            version_.Claim(connection, FieldValues[0]);
            connection.Execute(statement);
            EnsureOtherRow(connection);
            SaveCaseTitle(connection);
            SaveEducation(connection);
            for (int kind : {1, 2, 3})
                SaveWorksKind(connection, kind, worksRows.at(kind - 1));
        });
    } catch (const DatabaseError& error) {
        // Nothing was stored: the window keeps what the user typed, and a new dossier stays
        // new.
        CurrentId = previousId;
        busy.reset();
        ReportSave({}, error.message(), QString(), QStringLiteral("提示信息"));
        return false;
    }
    // From here on the write has succeeded: the list row is synced, the dossier counts as stored,
    // and a first insert unlocks the sheets.
    version_.Accept();
    SyncListRow(mode);
    SaveMode = 1;
    if (mode == 0) {
        for (QPushButton* sheet : {sbut1, sbut2, sbut3, sbut4})
            sheet->setEnabled(true);
    }
    // The cursor is released before the works messages are shown.
    busy.reset();
    for (const QString& message : std::as_const(worksMessages))
        AskBox(message, QStringLiteral("提示信息"), BoxFlags::IconInformation);
    return true;
}

void Tfrm_grzl::CollectFields(int mode) {
    // Only a new dossier gets a fresh id; an update keeps the one shown.
    if (mode == 0)
        CurrentId = NewRecordId();
    QStringList& v = FieldValues;
    v[0] = CurrentId;
    v[1] = LoginYear;
    v[2] = edtname->text().trimmed();
    v[3] = cmbsex->currentText().trimmed();
    v[4] = dateborn->storedText();
    v[5] = edtcard->text().trimmed();
    v[6] = cmbarea->currentText();
    v[7] = edtpostalcode->text().trimmed();
    v[8] = edttelephone->text().trimmed();
    v[9] = cmbdwlb->currentText();
    // f_pg stores the list position as a number, so none selected is stored as "-1"; f_kjzwxz at
    // slot 35 works the same way.
    v[10] = QString::number(cmbpg->currentIndex());
    v[11] = edtaddress->text().trimmed();
    v[12] = cmbDept->currentText().trimmed();
    v[13] = edtworkdw->text().trimmed();
    v[14] = dtpworktime->storedText();
    // f_trade and f_zcengagetime have no field and are always stored empty.
    v[15].clear();
    v[16] = cmbnowzc->currentText().trimmed();
    v[17] = dtpzctime->storedText();
    v[18].clear();
    v[19] = edtNowBus->text().trimmed();
    v[20] = dtpbustime->storedText();
    v[21] = edtresult->text().trimmed();
    // Exam validity carried over from slots 36 and 37, as ShowApplicant read it.
    v[22] = v[36];
    v[23] = v[37];
    v[24] = edthandset->text().trimmed();
    v[25] = edtzccode->text().trimmed();
    v[26] = cmbOldZC->currentText().trimmed();
    v[27] = dtpoldzctime->storedText();
    v[28] = edtoldzccode->text().trimmed();
    v[29] = dtpkjtime->storedText();
    v[30] = edtkjhao->text().trimmed();
    v[31] = edtKSHGZH->text().trimmed();
    v[32] = dpePGTJ->text().trimmed();
    v[33] = cmbXdwjb->currentText().trimmed();
    // The nature code, or empty when nothing is chosen.
    v[34] = acmbDwxz->currentIndex() >= 0 ? acmbDwxz->currentData().toString() : QString();
    v[35] = QString::number(cmbKjzwxz->currentIndex());
}

void Tfrm_grzl::SyncListRow(int mode) {
    // mode 2 removes the list row and empties the window.
    if (mode == 2) {
        ApplicantList.Delete();
        ClearDossier();
        return;
    }
    if (mode == 0) {
        ApplicantList.Append();
        ApplicantList.FieldByName(QStringLiteral("f_id")).SetAsString(FieldValues[0]);
    } else {
        ApplicantList.Edit();
    }
    // Copies name and card by looking up each column's index in ApplicantColumns: f_name is 2 and
    // f_cardid is 5.
    for (const QString& column : ListColumns.mid(1))
        ApplicantList.FieldByName(column).SetAsString(
            FieldValues[ApplicantColumns.indexOf(column)]);
    ApplicantList.Post();
    // A new applicant joins the list at its end.
    if (mode == 0)
        SetNavState(ApplicantList.RecordCount() == 1 ? 2 : 4);
}

void Tfrm_grzl::SetNavState(int state) {
    navState_ = state;
    // The buttons follow the shown applicant's place in the list, so 下条 and 末条 are off
    // on the last (or only) one.
    const int shown = state == 1 ? 0 : ApplicantList.RecNo();
    const int count = ApplicantList.RecordCount();
    c_tolML->setEnabled(shown > 1);
    c_tolL->setEnabled(shown > 1);
    c_tolR->setEnabled(shown >= 1 && shown < count);
    c_tolMR->setEnabled(shown >= 1 && shown < count);
}

void Tfrm_grzl::EnsureOtherRow(TDbConnect& connection) {
    // The t_grzlother row holds only id and year and is inserted once, so repeated saves do not
    // duplicate it.
    const TDataPacket found =
        connection.Query(SelectSql(QStringLiteral("f_id,f_year"), QStringLiteral("t_grzlother"),
                                   QStringLiteral(" and f_id=") + QuotedValue(CurrentId)));
    if (found.rows.isEmpty())
        connection.Execute(
            InsertSql(QStringLiteral("t_grzlother"), QStringLiteral("f_id,f_year"),
                      QuotedValue(CurrentId) + QLatin1Char(',') + QuotedValue(LoginYear)));
}

void Tfrm_grzl::SaveCaseTitle(TDbConnect& connection) {
    // One case row per id and login year: updated when present, otherwise inserted, even with an
    // empty title.
    const QString condition = QStringLiteral(" and f_id=") + QuotedValue(CurrentId) +
                              QStringLiteral(" and f_year=") + QuotedValue(LoginYear);
    const QString title = edt_Kjal->text().trimmed();
    const TDataPacket found = connection.Query(
        SelectSql(QStringLiteral("f_id,f_year,f_title"), QStringLiteral("t_kjal"), condition));
    if (!found.rows.isEmpty())
        connection.Execute(UpdateSql(QStringLiteral("t_kjal"),
                                     QStringLiteral("f_title=") + QuotedValue(title), condition));
    else
        connection.Execute(
            InsertSql(QStringLiteral("t_kjal"), QStringLiteral("f_id,f_year,f_title"),
                      QuotedValue(CurrentId) + QLatin1Char(',') + QuotedValue(LoginYear) +
                          QLatin1Char(',') + QuotedValue(title)));
}

void Tfrm_grzl::LoadCaseTitle() {
    // Cleared first, so a failed query or a missing row leaves no title from before.
    edt_Kjal->clear();
    TDataPacket packet;
    if (!OpenQuery(SelectSql(QStringLiteral("*"), QStringLiteral("T_kjal"),
                             QStringLiteral(" and f_id=") + QuotedValue(CurrentId) +
                                 QStringLiteral(" and f_year=") + QuotedValue(LoginYear)),
                   packet))
        return;
    TCustomRecordSet rows;
    rows.SetData(packet);
    if (!rows.IsEmpty())
        edt_Kjal->setText(rows.FieldByName(QStringLiteral("f_title")).AsString());
}

// ---------------------------------------------------------------------------------------
// Tool bar and sheet buttons

void Tfrm_grzl::watchForChanges(QWidget* panel) {
    // Programmatic changes also emit these signals, so they count only while loading_ is false.
    const auto changed = [this] {
        if (!loading_)
            setModified(true);
    };
    // Edit boxes include the text parts of date boxes and editable lists, so a change
    // counts as soon as it is typed.
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QComboBox* combo : panel->findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    for (DateBox* date : panel->findChildren<DateBox*>())
        connect(date, &QDateEdit::dateChanged, this, changed);
    for (FlatGrid* grid : panel->findChildren<FlatGrid*>())
        connect(grid, &QTableWidget::itemChanged, this, changed);
}

void Tfrm_grzl::setModified(bool modified) {
    modified_ = modified;
    // Any change hides the note that the last save succeeded.
    if (modified)
        labSaved->clear();
}

bool Tfrm_grzl::saveAndNote() {
    // Open cell edits are finished first so their text reaches the grid. A date still typed in
    // that is no date stops the save. The flag clears only on success.
    FlatGrid::FinishEditingIn(this);
    if (!DateBox::acceptTypedIn(this) || !SaveDossier(SaveMode))
        return false;
    setModified(false);
    labSaved->showSaved();
    return true;
}

bool Tfrm_grzl::confirmLeave() {
    // An unchanged dossier leaves without asking.
    if (!modified_)
        return true;
    switch (AskBox(QStringLiteral("是否保存"), QStringLiteral("提示信息"), BoxFlags::YesNoCancel)) {
    case BoxAnswer::Yes:
        // A save that validation stops keeps the form open on the dossier.
        return saveAndNote();
    case BoxAnswer::No:
        return true;
    // Cancel, or closing the box, keeps the window on the dossier.
    default:
        return false;
    }
}

void Tfrm_grzl::reject() {
    // QDialog's close and Esc both reach here, so unsaved changes are offered for saving before
    // the window goes.
    if (confirmLeave())
        QDialog::reject();
}

void Tfrm_grzl::c_saveClick() {
    saveAndNote();
}

void Tfrm_grzl::c_tolnewClick() {
    if (confirmLeave())
        ClearDossier();
}

void Tfrm_grzl::c_tolnewunitClick() {
    if (confirmLeave())
        ClearDossierKeepingEmployer();
}

void Tfrm_grzl::c_toldataoutClick() {
    OpenWorkWindow(QStringLiteral("Tfrm_dataoutOrin"), this);
}

void Tfrm_grzl::c_tolnextyearClick() {
    // The copy works from a stored record, so an unsaved dossier is turned away.
    if (SaveMode != 1 || CurrentId.isEmpty()) {
        AskBox(QStringLiteral("请先保存个人资料，再转入下一年度!"), QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return;
    }
    // The copy takes what is stored: unsaved changes are offered for saving first.
    if (confirmLeave())
        ApplicantCarryForward::CarryForwardAsked({CurrentId}, AdmissionRules::CarriedExamValidity);
}

void Tfrm_grzl::c_tolexitClick() {
    // close() goes through reject, so a Cancel answer keeps the window open.
    close();
}

void Tfrm_grzl::openSheet(quint8 mode, const QString& window) {
    // Does nothing for a dossier not yet stored.
    if (SaveMode != 1 || CurrentId.isEmpty())
        return;
    // WindowMode tells the opened window which sheet to show. It is set back to Dossier once
    // OpenWorkWindow returns.
    WindowMode = mode;
    OpenWorkWindow(window, this);
    WindowMode = WindowModes::Dossier;
}

void Tfrm_grzl::sbut1Click() {
    openSheet(WindowModes::Summary, QStringLiteral("Tfrm_single"));
}

void Tfrm_grzl::sbut2Click() {
    // The handover is set from the unit category and nature for the opened window, then emptied
    // once it returns.
    UnitIntroHandover = UnitIntroHandoverFor(cmbdwlb->currentText(), acmbDwxz->currentText());
    openSheet(WindowModes::UnitIntro, QStringLiteral("Tfrm_cointrod"));
    UnitIntroHandover = {};
}

void Tfrm_grzl::sbut3Click() {
    // The recommendation sheet and the accounting case (sbut5Click) share the Tfrm_Edit window and
    // differ only in WindowMode.
    openSheet(WindowModes::Recommendation, QStringLiteral("Tfrm_Edit"));
}

void Tfrm_grzl::sbut4Click() {
    openSheet(WindowModes::Evaluation, QStringLiteral("Tfrm_ps"));
}

void Tfrm_grzl::sbut5Click() {
    openSheet(WindowModes::AccountingCase, QStringLiteral("Tfrm_Edit"));
}
