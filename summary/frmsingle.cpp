/*
 * A dialog that shows one applicant's (CurrentId) personal summary across eight tabs and saves the
 * editable parts in one transaction: work history, awards, duties, rewards, punishment, appraisals
 * and notice. It can also export the printed form as Word or PDF. The constructor builds every
 * widget and then calls LoadSummary. State shared between loading, editing and saving is kept in
 * Dirty, the two text boxes' modified flags, and each year combo's "Tag" property: Tag 1 means a
 * T_checkyear row exists, so the save updates it rather than inserting. Closing by any route goes
 * through FormCloseQuery, which can offer to save.
 */
#include "frmsingle.h"

#include "BusyCursor.h"
#include "EditableListGrid.h"
#include "EnterNavigator.h"
#include "Helpers.h"
#include "OptionalDateBox.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "SavedLabel.h"
#include "Statements.h"
#include "SummaryGrids.h"
#include "SystemInfo.h"
#include "ToolBarRow.h"
#include "UiFont.h"
#include "UnprintedPlace.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

using namespace SummaryGrids;

namespace {

const QString Caption = QStringLiteral("提示信息");
// Offered in each grade combo. The combos are editable, so a grade outside these three can still
// be typed and saved.
const QStringList Grades = {QStringLiteral("优秀"), QStringLiteral("称职(合格)"),
                            QStringLiteral("基本称职(基本合格)")};
// Dynamic property on each year combo. LoadSummary sets it to 0, and loadAppraisals or a
// successful save sets it to 1.
const char* const TagProperty = "Tag";

QLineEdit* readOnlyEdit(const char* name, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return result;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setWordWrap(true);
    result->setStyleSheet(QStringLiteral("color: blue;"));
    return result;
}

// Starts with " and ", the form in which conditions are passed to SelectSql and UpdateSql in this
// file. It always selects the current applicant.
QString applicantCondition() {
    return QStringLiteral(" and f_id=") + QuotedValue(CurrentId);
}

} // namespace

// The flags give a title bar with a system menu and a close button only. buildUi must run before
// LoadSummary, which fills the widgets it creates. EnterNavigator is installed once those widgets
// exist.
Tfrm_single::Tfrm_single(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frm_single"));
    setWindowTitle(QStringLiteral("个人情况表"));
    setFont(SongFont(9));
    resize(960, 640);
    buildUi();
    EnterNavigator::install(this);
    LoadSummary();
}

Tfrm_single::~Tfrm_single() = default;

// ---------------------------------------------------------------------------------------
// Layout

void Tfrm_single::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(buildToolBar());

    // The grids are created here, before the tabs, because buildListSheet reparents them into
    // their tab pages.
    dxbursar = Named(new EditableListGrid(WorkHistoryLayout(), WorkHistoryStore(), this),
                     QStringLiteral("dxbursar"));
    dxrew =
        Named(new EditableListGrid(AwardsLayout(), AwardsStore(), this), QStringLiteral("dxrew"));
    dxsubject =
        Named(new EditableListGrid(WorksLayout(), WorksStore(), this), QStringLiteral("dxsubject"));
    // Only history and awards report marked rows as unsaved changes; the works grid is read-only.
    connect(dxbursar, &EditableListGrid::rowMarked, this, &Tfrm_single::dxBursarEdited);
    connect(dxrew, &EditableListGrid::rowMarked, this, &Tfrm_single::dxrewEdited);

    // One popup menu serves both editable grids. Its actions act through currentListGrid, which
    // resolves to the grid of the visible tab.
    PopupMenu1 = Named(new QMenu(this), QStringLiteral("PopupMenu1"));
    connect(Named(PopupMenu1->addAction(QStringLiteral("新增一行")), QStringLiteral("Naddnew")),
            &QAction::triggered, this, &Tfrm_single::tbutaddClick);
    PopupMenu1->addSeparator();
    connect(Named(PopupMenu1->addAction(QStringLiteral("删除一行")), QStringLiteral("Ndel")),
            &QAction::triggered, this, &Tfrm_single::TbutdelClick);
    for (EditableListGrid* grid : {dxbursar, dxrew}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](QPoint at) { PopupMenu1->popup(grid->viewport()->mapToGlobal(at)); });
    }

    // Rich text is refused, so pasted content arrives as plain text, which is what toPlainText
    // saves. copyAvailable keeps the cut and copy buttons in step with the selection.
    redtofficething = Named(new QTextEdit(this), QStringLiteral("redtofficething"));
    redtrewandpun = Named(new QTextEdit(this), QStringLiteral("redtrewandpun"));
    for (QTextEdit* box : {redtofficething, redtrewandpun}) {
        box->setAcceptRichText(false);
        connect(box, &QTextEdit::copyAvailable, this, &Tfrm_single::ActionList2Update);
    }

    // The page numbers in SummaryForm::Pages (history 1, duties 2, awards 3, works 4, rewards 5)
    // assume this tab order. GoToUnprinted also relies on it when it jumps to a page.
    rzpg = Named(new QTabWidget(this), QStringLiteral("rzpg"));
    rzpg->addTab(buildPersonalSheet(), QStringLiteral("个人资料"));
    rzpg->addTab(buildListSheet(dxbursar, QString()), QStringLiteral("会计工作经历"));
    rzpg->addTab(buildTextSheet(redtofficething, QStringLiteral(" * 本栏可扩充至1500字以上")),
                 QStringLiteral("履行职责情况"));
    rzpg->addTab(buildListSheet(dxrew, QStringLiteral("只输入省、市级先进个人、先进会计工作者、"
                                                      "先进财政工作者，会计知识大赛获奖者")),
                 QStringLiteral("专业获奖"));
    rzpg->addTab(buildListSheet(dxsubject, QString()), QStringLiteral("主要论文"));
    rzpg->addTab(buildRewardsSheet(), QStringLiteral("主要奖惩"));
    rzpg->addTab(buildAppraisalSheet(), QStringLiteral("近5年度考核情况"));
    rzpg->addTab(buildNoticeSheet(), QStringLiteral("公示情况"));
    // Every tab change re-evaluates which toolbar buttons apply.
    connect(rzpg, &QTabWidget::currentChanged, this, &Tfrm_single::rzpgChange);
    layout->addWidget(rzpg, 1);
}

QWidget* Tfrm_single::buildToolBar() {
    auto* bar = new ToolBarRow(this, 48);
    // Only the buttons kept in members (insert, delete, cut, copy, paste) are later enabled and
    // disabled by rzpgChange and ActionList2Update.
    bar->addButton(QStringLiteral("c_save"), QStringLiteral("保存"), QStringLiteral("保存(ctrl+s)"),
                   QStyle::SP_DialogSaveButton, this, &Tfrm_single::c_saveClick);
    tbutadd = bar->addButton(QStringLiteral("tbutadd"), QStringLiteral("插入"),
                             QStringLiteral("插入一行"), QStyle::SP_FileDialogNewFolder, this,
                             &Tfrm_single::tbutaddClick);
    Tbutdel = bar->addButton(QStringLiteral("Tbutdel"), QStringLiteral("删除"),
                             QStringLiteral("删除一行"), QStyle::SP_TrashIcon, this,
                             &Tfrm_single::TbutdelClick);
    tbutcut =
        bar->addButton(QStringLiteral("tbutcut"), QStringLiteral("剪切"), QStringLiteral("剪切"),
                       QStyle::SP_DialogDiscardButton, this, &Tfrm_single::tbutcutClick);
    tbutcopy =
        bar->addButton(QStringLiteral("tbutcopy"), QStringLiteral("复制"), QStringLiteral("复制"),
                       QStyle::SP_FileLinkIcon, this, &Tfrm_single::tbutcopyClick);
    tbutpaste =
        bar->addButton(QStringLiteral("tbutpaste"), QStringLiteral("粘贴"), QStringLiteral("粘贴"),
                       QStyle::SP_DialogApplyButton, this, &Tfrm_single::tbutpasteClick);
    bar->addButton(QStringLiteral("tbutsaveas"), QStringLiteral("存Word"), QStringLiteral("存Word"),
                   QStyle::SP_FileIcon, this, &Tfrm_single::tbutsaveasClick);
    bar->addButton(QStringLiteral("tbutsavepdf"), QStringLiteral("存PDF"), QStringLiteral("存PDF"),
                   QStyle::SP_FileIcon, this, &Tfrm_single::tbutsavepdfClick);
    bar->addButton(QStringLiteral("c_tolexit"), QStringLiteral("退出"), QStringLiteral("返回"),
                   QStyle::SP_DialogCloseButton, this, &Tfrm_single::c_tolexitClick);
    bar->row()->addStretch(1);
    labSaved = new SavedLabel(bar);
    bar->row()->addWidget(labSaved);
    bar->row()->addSpacing(8);

    // The WindowShortcut context lets Ctrl+S save from any widget inside the dialog, not only from
    // the toolbar.
    auto* actsave = Named(new QAction(this), QStringLiteral("actsave"));
    actsave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actsave->setShortcutContext(Qt::WindowShortcut);
    addAction(actsave);
    connect(actsave, &QAction::triggered, this, &Tfrm_single::c_saveClick);
    return bar;
}

// All fields on this sheet are read-only and are filled only by loadApplicant.
QWidget* Tfrm_single::buildPersonalSheet() {
    auto* sheet = new QWidget(this);
    auto* grid = new QGridLayout(sheet);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    edtname = readOnlyEdit("edtname", sheet);
    edtsex = readOnlyEdit("edtsex", sheet);
    edtborntime = readOnlyEdit("edtborntime", sheet);
    edtcard = readOnlyEdit("edtcard", sheet);
    edtarea = readOnlyEdit("edtarea", sheet);
    edtpg = readOnlyEdit("edtpg", sheet);
    edtworkdw = readOnlyEdit("edtworkdw", sheet);
    edtworktime = readOnlyEdit("edtworktime", sheet);
    edtnowzc = readOnlyEdit("edtnowzc", sheet);
    edtzctime = readOnlyEdit("edtzctime", sheet);
    edtnowbus = readOnlyEdit("edtnowbus", sheet);
    edtbustime = readOnlyEdit("edtbustime", sheet);
    edtresult = readOnlyEdit("edtresult", sheet);
    const QList<std::pair<QString, QLineEdit*>> pairs = {
        {QStringLiteral("姓名："), edtname},
        {QStringLiteral("性别："), edtsex},
        {QStringLiteral("出生日期："), edtborntime},
        {QStringLiteral("身份证号："), edtcard},
        {QStringLiteral("所属地区："), edtarea},
        {QStringLiteral("是否破格："), edtpg},
        {QStringLiteral("工作单位："), edtworkdw},
        {QStringLiteral("参加工作时间："), edtworktime},
        {QStringLiteral("现职称："), edtnowzc},
        {QStringLiteral("职称证书授予时间："), edtzctime},
        {QStringLiteral("现职务："), edtnowbus},
        {QStringLiteral("现职务任职时间："), edtbustime},
        {QStringLiteral("高师考试成绩："), edtresult}};
    // Two label/field pairs go on each row. For example, i=0 goes to row 0, columns 0-1; i=1 to
    // row 0, columns 2-3; i=12 to row 6, columns 0-1.
    for (int i = 0; i < pairs.size(); ++i) {
        grid->addWidget(label(pairs[i].first, sheet), i / 2, (i % 2) * 2);
        grid->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // With 13 pairs this is 7. The validity range therefore sits on row 6 in columns 2-3, the free
    // half beside the last pair, and the education label goes on row 7.
    const int validityRow = int(pairs.size() + 1) / 2;
    auto* validity = new QHBoxLayout;
    edtyear1 = readOnlyEdit("edtyear1", sheet);
    edtmonth1 = readOnlyEdit("edtmonth1", sheet);
    edtyear2 = readOnlyEdit("edtyear2", sheet);
    edtmonth2 = readOnlyEdit("edtmonth2", sheet);
    const QList<std::pair<QLineEdit*, QString>> parts = {{edtyear1, QStringLiteral("年")},
                                                         {edtmonth1, QStringLiteral("月  至")},
                                                         {edtyear2, QStringLiteral("年")},
                                                         {edtmonth2, QStringLiteral("月")}};
    for (const auto& [edit, unit] : parts) {
        // Year fields get 60 pixels and month fields 36.
        edit->setMaximumWidth(edit == edtyear1 || edit == edtyear2 ? 60 : 36);
        validity->addWidget(edit);
        validity->addWidget(new QLabel(unit, sheet));
    }
    validity->addStretch(1);
    grid->addWidget(label(QStringLiteral("高师考试合格证有效期："), sheet), validityRow - 1, 2);
    grid->addLayout(validity, validityRow - 1, 3);
    grid->addWidget(label(QStringLiteral("何时何校何专业何学历毕业"), sheet), validityRow, 0);
    labedu = Named(new QLabel(sheet), QStringLiteral("labedu"));
    labedu->setWordWrap(true);
    labedu->setFrameShape(QFrame::StyledPanel);
    labedu->setMinimumHeight(60);
    labedu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(labedu, validityRow, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(validityRow + 1, 1);
    return sheet;
}

// Reparents the grid into the page. The note is added only when there is text for it.
QWidget* Tfrm_single::buildListSheet(EditableListGrid* grid, const QString& noteText) {
    auto* sheet = new QWidget(this);
    auto* column = new QVBoxLayout(sheet);
    grid->setParent(sheet);
    column->addWidget(grid, 1);
    if (!noteText.isEmpty())
        column->addWidget(note(noteText, sheet));
    return sheet;
}

QWidget* Tfrm_single::buildTextSheet(QTextEdit* box, const QString& noteText) {
    auto* sheet = new QWidget(this);
    auto* column = new QVBoxLayout(sheet);
    box->setParent(sheet);
    column->addWidget(box, 1);
    column->addWidget(note(noteText, sheet));
    return sheet;
}

QWidget* Tfrm_single::buildRewardsSheet() {
    auto* sheet = new QWidget(this);
    auto* column = new QVBoxLayout(sheet);
    auto* punished = new QHBoxLayout;
    punished->addWidget(new QLabel(
        QStringLiteral("单位或个人近三年是否在财务、税收检查和审计中受过行政处罚"), sheet));
    cmbispunished = Named(new QComboBox(sheet), QStringLiteral("cmbispunished"));
    // "否" is index 0, the default LoadSummary restores before reading the stored value.
    cmbispunished->addItems({QStringLiteral("否"), QStringLiteral("是")});
    punished->addWidget(cmbispunished);
    punished->addStretch(1);
    column->addLayout(punished);
    column->addWidget(new QLabel(QStringLiteral("其他非专业获奖：（填下方）"), sheet));
    redtrewandpun->setParent(sheet);
    column->addWidget(redtrewandpun, 1);
    return sheet;
}

QWidget* Tfrm_single::buildAppraisalSheet() {
    auto* sheet = new QWidget(this);
    auto* grid = new QGridLayout(sheet);
    grid->setVerticalSpacing(10);
    // Combos are appended in order 1 to 5, so cmbyear[k-1] and cmbdj[k-1] belong to appraisal row
    // k. The first year combo only allows a listed year; the others also accept a typed one.
    for (int k = 1; k <= 5; ++k) {
        auto* year = Named(new QComboBox(sheet), QStringLiteral("cmbyear%1").arg(k));
        year->setEditable(k > 1);
        year->setMinimumWidth(90);
        auto* grade = Named(new QComboBox(sheet), QStringLiteral("cmbdj%1").arg(k));
        grade->setEditable(true);
        grade->setMinimumWidth(180);
        cmbyear << year;
        cmbdj << grade;
        auto* pairLabel = new QLabel(QStringLiteral("年度,等级"), sheet);
        grid->addWidget(year, k - 1, 0);
        grid->addWidget(pairLabel, k - 1, 1);
        grid->addWidget(grade, k - 1, 2);
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
    return sheet;
}

QWidget* Tfrm_single::buildNoticeSheet() {
    auto* sheet = new QWidget(this);
    auto* column = new QVBoxLayout(sheet);
    auto* title = new QLabel(QStringLiteral("公示期"), sheet);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    dtpgsstart = Named(new OptionalDateBox(sheet), QStringLiteral("dtpgsstart"));
    dtpgsend = Named(new OptionalDateBox(sheet), QStringLiteral("dtpgsend"));
    dtpgstime = Named(new OptionalDateBox(sheet), QStringLiteral("dtpgstime"));
    for (OptionalDateBox* box : {dtpgsstart, dtpgsend, dtpgstime})
        box->setMinimumWidth(120);
    edtgsposition = Named(new QLineEdit(sheet), QStringLiteral("edtgsposition"));
    edtgsdw = Named(new QLineEdit(sheet), QStringLiteral("edtgsdw"));

    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("经公示("), sheet));
    sentence->addWidget(dtpgsstart);
    sentence->addWidget(new QLabel(QStringLiteral("至"), sheet));
    sentence->addWidget(dtpgsend);
    sentence->addWidget(new QLabel(QStringLiteral("),群众无异议，"), sheet));
    sentence->addStretch(1);
    column->addLayout(sentence);
    column->addWidget(
        new QLabel(QStringLiteral("符合高级会计师职务任职资格申报条件，同意推荐。"), sheet));
    auto* place = new QHBoxLayout;
    place->addWidget(label(QStringLiteral("公示地点："), sheet));
    place->addWidget(edtgsposition, 1);
    column->addLayout(place);
    auto* signature = new QGridLayout;
    signature->addWidget(label(QStringLiteral("单位："), sheet), 0, 0);
    signature->addWidget(edtgsdw, 0, 1);
    signature->addWidget(label(QStringLiteral("时间："), sheet), 1, 0);
    signature->addWidget(dtpgstime, 1, 1, Qt::AlignLeft);
    signature->setColumnStretch(1, 1);
    signature->setColumnMinimumWidth(1, 360);
    auto* right = new QHBoxLayout;
    right->addStretch(1);
    right->addLayout(signature);
    column->addLayout(right);
    column->addStretch(1);
    return sheet;
}

// ---------------------------------------------------------------------------------------
// Loading

void Tfrm_single::LoadSummary() {
    // The busy cursor lasts until LoadSummary returns.
    BusyCursor busy;
    Dirty = false;
    // version_ reads the applicant's version before any data is loaded; SaveSummary later claims
    // and accepts it.
    version_.Read(CurrentId);
    for (EditableListGrid* grid : {dxbursar, dxrew, dxsubject})
        grid->ResetToDesignRow();
    // Grade combos are refilled with the three grades and left blank, so no grade shows until
    // loadAppraisals sets one.
    for (QComboBox* grade : cmbdj) {
        grade->clear();
        grade->addItems(Grades);
        grade->setEditText(QString());
    }
    cmbispunished->setCurrentIndex(0);
    labedu->clear();

    // Each year combo lists LoginYear-4 to LoginYear, and combo k starts on entry k. For example,
    // LoginYear 2024 lists 2020 to 2024, combo 0 shows 2020 and combo 4 shows 2024. Tag 0 marks
    // each combo as having no stored row yet.
    const int year = ParseCount(LoginYear);
    for (int k = 0; k < 5; ++k) {
        cmbyear[k]->clear();
        for (int y = year - 4; y <= year; ++y)
            cmbyear[k]->addItem(QString::number(y));
        cmbyear[k]->setCurrentIndex(k);
        cmbyear[k]->setProperty(TagProperty, 0);
    }

    // Appraisals load after the year reset above, because loadAppraisals may add a year to a combo
    // and sets Tag.
    loadApplicant();
    TDataPacket packet;
    if (OpenQuery(SelectSql(QStringLiteral("*"), QStringLiteral("t_edu"),
                            applicantCondition() + QStringLiteral(" order by f_index")),
                  packet)) {
        TCustomRecordSet rows;
        rows.SetData(packet);
        labedu->setText(EducationLine(rows));
    }
    for (EditableListGrid* grid : {dxbursar, dxrew, dxsubject})
        grid->LoadApplicant(CurrentId);
    loadAppraisals();
    // Cleared after loading so that only the user's own edits make SaveSummary write these texts.
    for (QTextEdit* box : {redtofficething, redtrewandpun})
        box->document()->setModified(false);
    // Sets the toolbar state for the tab that is already showing, since no change signal has fired
    // yet.
    rzpgChange(rzpg->currentIndex());
}

void Tfrm_single::loadApplicant() {
    TDataPacket packet;
    // If the query fails or finds no row, every field keeps the blank state LoadSummary gave it.
    if (!OpenQuery(
            SelectSql(QStringLiteral(
                          "f_id,f_year,f_name,f_sex,f_borndate,f_cardid,f_area,f_postalcode,"
                          "f_telephone,f_dwlb,f_pg,f_address,f_bm,f_workdw,f_worktime,f_trade,"
                          "f_nowzc,f_zcvalitime,f_zcengagetime,f_nowbusiness,f_bustime,f_result,"
                          "f_officething,f_rewandpun,f_gsstarttime,f_gsendtime,f_gsposition,"
                          "f_gsdw,f_gstime,f_ksyxstarttime,f_ksyxendtime,f_handset,f_ispunished"),
                      QStringLiteral("t_grzl"), applicantCondition()),
            packet))
        return;
    TCustomRecordSet row;
    row.SetData(packet);
    if (row.IsEmpty())
        return;
    row.First();
    const auto text = [&row](const char* column) {
        return row.FieldByName(QLatin1String(column)).AsString();
    };
    edtname->setText(text("f_name").trimmed());
    edtsex->setText(text("f_sex"));
    edtborntime->setText(ShownDate(text("f_borndate")));
    edtcard->setText(text("f_cardid").trimmed());
    edtarea->setText(text("f_area").trimmed());
    const QString pg = text("f_pg").trimmed();
    // f_pg codes 0, 1 and 2 map to their display texts; any other value shows blank.
    edtpg->setText(pg == QLatin1String("0")   ? QStringLiteral("否")
                   : pg == QLatin1String("1") ? QStringLiteral("是(学历破格)")
                   : pg == QLatin1String("2") ? QStringLiteral("是(年限破格)")
                                              : QString());
    edtworkdw->setText(text("f_workdw").trimmed());
    edtworktime->setText(ShownDate(text("f_worktime")));
    edtnowzc->setText(text("f_nowzc").trimmed());
    edtzctime->setText(ShownDate(text("f_zcvalitime")));
    edtnowbus->setText(text("f_nowbusiness").trimmed());
    edtbustime->setText(ShownDate(text("f_bustime")));
    edtresult->setText(text("f_result").trimmed());
    // The first four characters are read as the year and the next two as the month. For example,
    // "202403" gives year "2024" and month "03"; a shorter value gives shorter or empty parts.
    const QString validFrom = text("f_ksyxstarttime").trimmed();
    const QString validTo = text("f_ksyxendtime").trimmed();
    edtyear1->setText(validFrom.mid(0, 4));
    edtmonth1->setText(validFrom.mid(4, 2));
    edtyear2->setText(validTo.mid(0, 4));
    edtmonth2->setText(validTo.mid(4, 2));

    redtofficething->setPlainText(text("f_officething"));
    const QString punished = text("f_ispunished").trimmed();
    // A stored value that is not one of the combo's texts makes findText return -1, which leaves
    // the combo with no selection. An empty value keeps "否".
    if (!punished.isEmpty())
        cmbispunished->setCurrentIndex(cmbispunished->findText(punished));
    redtrewandpun->setPlainText(text("f_rewandpun"));
    dtpgsstart->setStoredText(text("f_gsstarttime"));
    dtpgsend->setStoredText(text("f_gsendtime"));
    dtpgstime->setStoredText(text("f_gstime"));
    edtgsposition->setText(text("f_gsposition").trimmed());
    edtgsdw->setText(text("f_gsdw").trimmed());
}

void Tfrm_single::loadAppraisals() {
    TDataPacket packet;
    if (!OpenQuery(SelectSql(QStringLiteral("*"), QStringLiteral("T_checkyear"),
                             applicantCondition() + QStringLiteral(" order by f_index")),
                   packet))
        return;
    TCustomRecordSet rows;
    rows.SetData(packet);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // f_index selects the combo pair; rows outside 1 to 5 are ignored.
        const qint64 k = rows.FieldByName(QStringLiteral("f_index")).AsInteger();
        if (k < 1 || k > 5)
            continue;
        QComboBox* year = cmbyear[k - 1];
        // Tag 1 makes writeAppraisals update this row instead of inserting a second one.
        year->setProperty(TagProperty, 1);
        const QString stored = rows.FieldByName(QStringLiteral("F_checkyear")).AsString().trimmed();
        // A year outside the five listed ones stays selectable, so that a save writes it back.
        if (!stored.isEmpty() && year->findText(stored) < 0)
            year->addItem(stored);
        // An empty stored year matches no item, which leaves the combo without a selection.
        year->setCurrentIndex(year->findText(stored));
        // The grade is set as edit text, so a stored grade outside the three listed ones still
        // shows.
        cmbdj[k - 1]->setEditText(
            rows.FieldByName(QStringLiteral("F_checkdj")).AsString().trimmed());
    }
}

// Builds one segment per t_edu row, each ending in "；"; an empty record set gives an empty line.
// For example, f_edutime "201506" gives "2015年06月毕业于" followed by school, specialty and level,
// separated by commas. "中专" is tested before "专科". A row with f_index 6 gets "双" before its level.
QString Tfrm_single::EducationLine(TCustomRecordSet& rows) {
    QString line;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto text = [&rows](const char* column) {
            return rows.FieldByName(QLatin1String(column)).AsString();
        };
        const QString graduated = text("f_edutime");
        QString level = text("f_edulevel").trimmed();
        if (level.contains(QStringLiteral("中专")))
            level = QStringLiteral("中专毕业");
        else if (level.contains(QStringLiteral("专科")))
            level = QStringLiteral("专科毕业");
        if (rows.FieldByName(QStringLiteral("f_index")).AsInteger() == 6)
            level.prepend(QStringLiteral("双"));
        line += graduated.mid(0, 4) + QStringLiteral("年") + graduated.mid(4, 2) +
                QStringLiteral("月毕业于") + text("f_eduschool").trimmed() + QLatin1Char(',') +
                text("f_specialty").trimmed() + QLatin1Char(',') + level + QStringLiteral("；");
    }
    return line;
}

// ---------------------------------------------------------------------------------------
// Saving

void Tfrm_single::writeTextBox(TDbConnect& connection, QTextEdit* box, const QString& column) {
    // When the escaped text differs from what was typed, the box is given the escaped text and
    // stays marked modified. The column receives the trimmed text for CurrentId.
    const QString text = EscapeQuotes(box->toPlainText());
    if (text != box->toPlainText()) {
        box->setPlainText(text);
        box->document()->setModified(true);
    }
    connection.Execute(QStringLiteral("update t_grzl set ") + column + QLatin1Char('=') +
                       QuotedValue(text.trimmed()) + QStringLiteral(" where f_id=") +
                       QuotedValue(CurrentId));
}

void Tfrm_single::writeAppraisals(TDbConnect& connection) {
    // All five rows are written on every save. A row with Tag 1 is updated by f_id and f_index;
    // any other row is inserted with LoginYear as f_year. After a successful save, SaveSummary
    // sets Tag to 1 so the next save updates.
    for (int k = 1; k <= 5; ++k) {
        QComboBox* year = cmbyear[k - 1];
        const QString grade = cmbdj[k - 1]->currentText().trimmed();
        connection.Execute(
            year->property(TagProperty).toInt() == 1
                ? QStringLiteral("update t_checkyear set f_checkyear=") +
                      QuotedValue(year->currentText()) + QStringLiteral(",f_checkdj=") +
                      QuotedValue(grade) + QStringLiteral(" where f_id=") + QuotedValue(CurrentId) +
                      QStringLiteral(" and f_index=%1").arg(k)
                : InsertSql(QStringLiteral("t_checkyear"),
                            QStringLiteral("f_id,f_year,f_index,f_checkyear,f_checkdj"),
                            QStringList{QuotedValue(CurrentId), QuotedValue(LoginYear),
                                        QString::number(k), QuotedValue(year->currentText()),
                                        QuotedValue(grade)}
                                .join(QLatin1Char(','))));
    }
}

void Tfrm_single::writeNotice(TDbConnect& connection) {
    // Dates are written in storedText form, the same form loadApplicant passes to setStoredText.
    // The two text fields are trimmed.
    connection.Execute(UpdateSql(
        QStringLiteral("t_grzl"),
        QStringLiteral("f_gsstarttime=") + QuotedValue(dtpgsstart->storedText()) +
            QStringLiteral(",f_gsendtime=") + QuotedValue(dtpgsend->storedText()) +
            QStringLiteral(",f_gsposition=") + QuotedValue(edtgsposition->text().trimmed()) +
            QStringLiteral(",f_gsdw=") + QuotedValue(edtgsdw->text().trimmed()) +
            QStringLiteral(",f_gstime=") + QuotedValue(dtpgstime->storedText()),
        applicantCondition()));
}

bool Tfrm_single::SaveSummary() {
    // Held in an optional so the busy cursor can end before ReportSave shows any message.
    std::optional<BusyCursor> busy(std::in_place);
    RowsWritten history;
    RowsWritten awards;
    // The modified flags are read before the transaction; inside it, writeTextBox can change the
    // box text and set the flag again.
    const bool officeThing = redtofficething->document()->isModified();
    const bool rewards = redtrewandpun->document()->isModified();
    // Every part in one transaction: a failure of the engine stores none of them.
    const QString refusal = WriteWhole([&](TDbConnect& connection) {
        // The version is claimed first within the transaction, before any data is written.
        version_.Claim(connection, CurrentId);
        history = dxbursar->WriteRows(connection, CurrentId, LoginYear);
        if (officeThing)
            writeTextBox(connection, redtofficething, QStringLiteral("f_officething"));
        awards = dxrew->WriteRows(connection, CurrentId, LoginYear);
        connection.Execute(QStringLiteral("update t_grzl set f_ispunished=") +
                           QuotedValue(cmbispunished->currentText().trimmed()) +
                           QStringLiteral(" where f_id=") + QuotedValue(CurrentId));
        if (rewards)
            writeTextBox(connection, redtrewandpun, QStringLiteral("f_rewandpun"));
        writeAppraisals(connection);
        writeNotice(connection);
    });
    // Rows a grid could not write are listed per list. They do not stop the transaction, so the
    // rest is still stored.
    const QStringList leftOut = DescribeFailures(QStringLiteral("会计工作经历"), history.leftOut) +
                                DescribeFailures(QStringLiteral("专业获奖"), awards.leftOut);
    // Written rows are accepted, text flags cleared and all years marked as stored only when the
    // engine refused nothing. After a failure, the next save therefore writes the same parts
    // again.
    if (refusal.isEmpty()) {
        version_.Accept();
        dxbursar->AcceptWritten(history);
        dxrew->AcceptWritten(awards);
        redtofficething->document()->setModified(false);
        redtrewandpun->document()->setModified(false);
        for (QComboBox* year : std::as_const(cmbyear))
            year->setProperty(TagProperty, 1);
    }
    // Dirty stays set after a refusal or any left-out row, so closing asks to save again.
    Dirty = !refusal.isEmpty() || !leftOut.isEmpty();
    busy.reset();
    // The returned result is what c_saveClick and FormCloseQuery test to decide whether the save
    // succeeded.
    return ReportSave(leftOut, refusal, QStringLiteral("以下内容没有保存，请修改后重新保存："),
                      Caption);
}

// ---------------------------------------------------------------------------------------
// Commands

void Tfrm_single::c_saveClick() {
    // Dates typed but not yet accepted are taken first; if acceptTypedIn fails, nothing is saved.
    if (DateBox::acceptTypedIn(this) && SaveSummary())
        labSaved->showSaved();
}

void Tfrm_single::c_tolexitClick() {
    // Routed through reject so the exit button gets the same close check as Esc and the close
    // button.
    reject();
}

// Returns false, keeping the dialog open, when a typed date is not accepted or when the user chose
// to save and the save failed. Answering No closes without saving. ReleaseWord runs on every close
// that goes ahead.
bool Tfrm_single::FormCloseQuery() {
    if (!DateBox::acceptTypedIn(this))
        return false;
    if (Dirty || redtofficething->document()->isModified() ||
        redtrewandpun->document()->isModified()) {
        if (AskBox(QStringLiteral("是否保存"), Caption, BoxFlags::YesNo) == BoxAnswer::Yes &&
            !SaveSummary())
            return false;
    }
    ReleaseWord(WordApp_);
    return true;
}

void Tfrm_single::reject() {
    if (FormCloseQuery())
        QDialog::reject();
}

// Only the history and awards tabs have a list for insert and delete. The works tab returns null
// because that grid is read-only.
EditableListGrid* Tfrm_single::currentListGrid() const {
    switch (rzpg->currentIndex()) {
    case WorkHistory:
        return dxbursar;
    case Awards:
        return dxrew;
    default:
        return nullptr;
    }
}

QTextEdit* Tfrm_single::currentTextBox() const {
    switch (rzpg->currentIndex()) {
    case Duties:
        return redtofficething;
    case Rewards:
        return redtrewandpun;
    default:
        return nullptr;
    }
}

// Insert and delete apply only on list tabs and paste only on text tabs. Cut and copy also depend
// on a selection.
void Tfrm_single::rzpgChange(int) {
    const bool list = currentListGrid() != nullptr;
    tbutadd->setEnabled(list);
    Tbutdel->setEnabled(list);
    tbutpaste->setEnabled(currentTextBox() != nullptr);
    ActionList2Update();
}

void Tfrm_single::ActionList2Update() {
    const QTextEdit* box = currentTextBox();
    const bool selection = box && box->textCursor().hasSelection();
    tbutcut->setEnabled(selection);
    tbutcopy->setEnabled(selection);
}

// A new history row starts with the applicant's current position, taken from edtnowbus, in column
// History::Position (10).
void Tfrm_single::tbutaddClick() {
    EditableListGrid* grid = currentListGrid();
    if (!grid)
        return;
    const int row = grid->AddRow();
    if (grid == dxbursar)
        grid->setCellText(row, History::Position, edtnowbus->text());
}

void Tfrm_single::TbutdelClick() {
    if (EditableListGrid* grid = currentListGrid())
        grid->DeleteFocusedRow(CurrentId);
}

void Tfrm_single::tbutcutClick() {
    if (QTextEdit* box = currentTextBox())
        box->cut();
}

void Tfrm_single::tbutcopyClick() {
    if (QTextEdit* box = currentTextBox())
        box->copy();
}

void Tfrm_single::tbutpasteClick() {
    if (QTextEdit* box = currentTextBox())
        box->paste();
}

void Tfrm_single::tbutsaveasClick() {
    makeDocument(DocumentFormat::Word);
}

void Tfrm_single::tbutsavepdfClick() {
    makeDocument(DocumentFormat::Pdf);
}

// Both exports share this path, and only the format differs. The callback lets each unprinted item
// take the user to its tab.
void Tfrm_single::makeDocument(DocumentFormat format) {
    // The warning about what the form leaves out and the form itself read what is typed.
    FlatGrid::FinishEditingIn(this);
    if (!DateBox::acceptTypedIn(this))
        return;
    MakeFormDocument(format, WordApp_, formDocument(),
                     [this](const UnprintedItem& item) { GoToUnprinted(this, rzpg, item); });
}

// Unprinted is computed from the window values when this is built. The fill callback reads the
// window again when the document is actually filled.
FormDocument Tfrm_single::formDocument() const {
    return {WordTemplates::Summary, DefaultDocumentName(edtname->text(), DocumentForms::Summary),
            SummaryForm::Unprinted(SummaryValues(*this)),
            [this](WordDocument& document) { FillSummaryDocument(*this, document); }};
}

// Any marked history row counts as an unsaved change for FormCloseQuery.
void Tfrm_single::dxBursarEdited(int) {
    Dirty = true;
}

// Any marked awards row counts as an unsaved change for FormCloseQuery.
void Tfrm_single::dxrewEdited(int) {
    Dirty = true;
}
