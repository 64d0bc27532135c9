/*
 * A dialog that works in one of three modes, read once from the global WindowMode when it is
 * built: export from the main window, export from the dossier for its applicant, or import. The
 * constructor builds the tool bar and the group, then FormCreate picks setUpExport or setUpImport.
 * For export, two list widgets are kept row for row: lstname shows the ticked lines and the hidden
 * lstid holds the identifiers, and tickedIds reads both by the same row. For import, the list is
 * hidden and a file is read on a worker thread, previewed, then merged on a worker thread. The
 * export folder, import file and forms folder are remembered in the settings under one section.
 */
#include "frmdataoutorin.h"

#include "AdmissionRules.h"
#include "ApplicantCarryForward.h"
#include "BusyCursor.h"
#include "DatabaseError.h"
#include "DossierCompleteness.h"
#include "EnterNavigator.h"
#include "FormBatch.h"
#include "Helpers.h"
#include "ImportPreview.h"
#include "OperationProgress.h"
#include "PdfConversion.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SubmissionExport.h"
#include "SubmissionImport.h"
#include "SystemInfo.h"
#include "ToolBarRow.h"
#include "UiFont.h"
#include "frmcomplete.h"
#include "frmgrzl.h"
#include "frmpath.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The settings section and value names under which the export folder, the import file and the
// forms folder are kept between sessions.
const QString PathSection = QStringLiteral("Accessdataout");
const QString OutPathValue = QStringLiteral("Outpath");
const QString InPathValue = QStringLiteral("Inpath");
const QString FormsPathValue = QStringLiteral("Formpath");
// The title given to this window's message boxes.
const QString Caption = QStringLiteral("提示信息");

// Puts the button made by MakeToolButton on the bar and returns it, so the constructor can keep
// the pointer and connect it.
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption,
                        const QString& hint, QStyle::StandardPixmap icon) {
    QToolButton* button = MakeToolButton(bar, name, caption, hint, icon);
    bar->addWidget(button);
    return button;
}

// The completeness reports of the applicants; none when the user cancelled or the database
// could not be read, which has then been reported.
std::optional<QList<DossierCompleteness::ApplicantReport>> completenessOf(const QStringList& ids) {
    // The BusyCursor belongs to the try block, so it is destroyed before either handler runs and
    // the error box appears with the normal cursor.
    try {
        BusyCursor busy;
        return DossierCompleteness::CheckApplicants(ids, LoginYear);
    } catch (const OperationCancelled&) {
        return std::nullopt;
    } catch (const DatabaseError& error) {
        AskBox(QStringLiteral("完整性检查失败!\n") + error.message(), QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return std::nullopt;
    }
}

} // namespace

// mode_ is a copy of WindowMode taken here, so when goToItem later changes WindowMode for a
// dossier it opens, this window keeps its own mode.
Tfrm_dataoutOrin::Tfrm_dataoutOrin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      mode_(WindowMode) {
    setObjectName(QStringLiteral("frm_dataoutOrin"));
    setFont(SongFont(9));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    c_dataout = toolButton(bar, QStringLiteral("c_dataout"), QString(), QStringLiteral("导出"),
                           QStyle::SP_DialogSaveButton);
    butforms =
        toolButton(bar, QStringLiteral("butforms"), QStringLiteral("生成表格"),
                   QStringLiteral("把所选人员的个人情况表、评审表和单位简介一次生成到一个文件夹"),
                   QStyle::SP_FileDialogDetailedView);
    // The action that addWidget just made for butforms; a widget on a tool bar is hidden through
    // its action, which setUpImport does.
    formsAction_ = bar->actions().constLast();
    c_tolexit = toolButton(bar, QStringLiteral("c_tolexit"), QStringLiteral("退出"),
                           QStringLiteral("返回"), QStyle::SP_DialogCloseButton);

    grpdata = new QGroupBox(this);
    grpdata->setObjectName(QStringLiteral("grpdata"));
    labdatapath = new QLabel(grpdata);
    labdatapath->setObjectName(QStringLiteral("labdatapath"));
    edtpath = new QLineEdit(grpdata);
    edtpath->setObjectName(QStringLiteral("edtpath"));
    butpath = new QToolButton(grpdata);
    butpath->setObjectName(QStringLiteral("butpath"));
    butpath->setText(QStringLiteral("…"));
    butpath->setAutoRaise(true);
    lstname = new QListWidget(grpdata);
    lstname->setObjectName(QStringLiteral("lstname"));
    lstname->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Never shown: row n holds the identifier of the applicant on row n of lstname.
    lstid = new QListWidget(grpdata);
    lstid->setObjectName(QStringLiteral("lstid"));
    lstid->setVisible(false);
    butallselect = new QPushButton(QStringLiteral("全选"), grpdata);
    butallselect->setObjectName(QStringLiteral("butallselect"));
    butnoall = new QPushButton(QStringLiteral("全清"), grpdata);
    butnoall->setObjectName(QStringLiteral("butnoall"));
    butnextyear = new QPushButton(ApplicantCarryForward::CommandCaption, grpdata);
    butnextyear->setObjectName(QStringLiteral("butnextyear"));
    butnextyear->setToolTip(QStringLiteral("把选中人员的资料复制到新的评审年度"));
    butcheck = new QPushButton(QStringLiteral("完整性检查"), grpdata);
    butcheck->setObjectName(QStringLiteral("butcheck"));
    chkphoto = new QCheckBox(QStringLiteral("包含照片（仅用于本单位电脑之间转移）"), grpdata);
    chkphoto->setObjectName(QStringLiteral("chkphoto"));
    chkphoto->setToolTip(
        QStringLiteral("交给评审机构的上报文件不含照片；只在本单位的电脑之间转移资料时选择"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edtpath);
    pathRow->addWidget(butpath);
    auto* tickRow = new QHBoxLayout;
    tickRow->addWidget(butnextyear);
    tickRow->addStretch();
    tickRow->addWidget(butallselect);
    tickRow->addWidget(butnoall);
    tickRow->addWidget(butcheck);
    auto* groupLayout = new QVBoxLayout(grpdata);
    groupLayout->addWidget(labdatapath);
    groupLayout->addLayout(pathRow);
    groupLayout->addWidget(lstname, 1);
    groupLayout->addLayout(tickRow);
    groupLayout->addWidget(chkphoto);

    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 8);
    windowLayout->addWidget(bar);
    auto* groupRow = new QHBoxLayout;
    groupRow->setContentsMargins(8, 0, 8, 0);
    groupRow->addWidget(grpdata);
    windowLayout->addLayout(groupRow, 1);

    // Fixed at 400 by 430 and centred on the screen's available area; setUpImport later shortens
    // the height.
    setFixedSize(400, 430);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connect(c_dataout, &QToolButton::clicked, this, &Tfrm_dataoutOrin::c_dataoutClick);
    connect(butforms, &QToolButton::clicked, this, &Tfrm_dataoutOrin::butformsClick);
    connect(c_tolexit, &QToolButton::clicked, this, &Tfrm_dataoutOrin::c_tolexitClick);
    connect(butpath, &QToolButton::clicked, this, &Tfrm_dataoutOrin::butpathClick);
    connect(butallselect, &QPushButton::clicked, this, &Tfrm_dataoutOrin::butallselectClick);
    connect(butnoall, &QPushButton::clicked, this, &Tfrm_dataoutOrin::butnoallClick);
    connect(butnextyear, &QPushButton::clicked, this, &Tfrm_dataoutOrin::butnextyearClick);
    connect(butcheck, &QPushButton::clicked, this, &Tfrm_dataoutOrin::butcheckClick);
    EnterNavigator::install(this);

    // Called last because both setups use the widgets built above.
    FormCreate();
}

void Tfrm_dataoutOrin::FormCreate() {
    BusyCursor busy;
    if (mode_ == WindowModes::Import)
        setUpImport();
    else
        setUpExport();
}

void Tfrm_dataoutOrin::setUpExport() {
    c_dataout->setText(QStringLiteral("上报"));
    setWindowTitle(QStringLiteral("数据的上报"));
    grpdata->setTitle(QStringLiteral("数据的上报"));
    labdatapath->setText(QStringLiteral("数据上报路径"));

    fillApplicants();
    // Every line starts ticked, also when the dossier opens the window for its applicant;
    // that applicant's line is the current one.
    if (mode_ == WindowModes::Dossier) {
        for (int row = 0; row < lstid->count(); ++row) {
            if (lstid->item(row)->text() == CurrentId)
                lstname->setCurrentRow(row);
        }
    }
    setAllTicked(true);

    const QString stored = ReadSetting(SettingsKey, PathSection, OutPathValue, QString());
    // A stored folder is shown only while it still exists as a directory; otherwise the field
    // starts empty.
    edtpath->setText(!stored.isEmpty() && QFileInfo(stored).isDir() ? stored : QString());
}

void Tfrm_dataoutOrin::setUpImport() {
    c_dataout->setText(QStringLiteral("导入"));
    setWindowTitle(QStringLiteral("数据的导入"));
    grpdata->setTitle(QStringLiteral("数据的导入"));
    labdatapath->setText(QStringLiteral("数据导入文件"));

    // No list to tick: the window loses the list's height but 20 pixels.
    // The window is not shown yet: lay it out now to learn the list's height.
    layout()->setGeometry(rect());
    grpdata->layout()->setGeometry(grpdata->contentsRect());
    // For example, a list 250 pixels high makes shortenedBy 230, so the 430-pixel window becomes
    // 200 pixels high.
    const int shortenedBy = lstname->height() - 20;
    lstname->move(-lstname->width() - 10, lstname->y());
    lstname->setVisible(false);
    butallselect->setVisible(false);
    butnoall->setVisible(false);
    butnextyear->setVisible(false);
    butcheck->setVisible(false);
    chkphoto->setVisible(false);
    formsAction_->setVisible(false);
    // The stretch takes up the room left by the hidden widgets, so the path row stays at the top
    // of the group.
    static_cast<QVBoxLayout*>(grpdata->layout())->addStretch();
    setFixedSize(width(), height() - shortenedBy);
    update();

    const QString stored = ReadSetting(SettingsKey, PathSection, InPathValue, QString());
    // A stored file is shown only while it still exists as a file.
    edtpath->setText(!stored.isEmpty() && QFileInfo(stored).isFile() ? stored : QString());
}

void Tfrm_dataoutOrin::fillApplicants() {
    TDataPacket packet;
    const QString condition = QStringLiteral(" and f_year=") + QuotedValue(LoginYear) +
                              QStringLiteral(" order by f_name");
    // When the query fails, the list stays empty and no line can be ticked.
    if (!OpenQuery(SelectSql(QStringLiteral("f_id,f_name,f_cardid,f_area"),
                             QStringLiteral("t_grzl"), condition),
                   packet))
        return;
    TCustomRecordSet applicants;
    applicants.SetData(packet);
    // Each line reads as the name followed by the card number in parentheses and starts unticked.
    // Lines come in name order, and the identifier goes into lstid at the same row.
    for (applicants.First(); !applicants.Eof(); applicants.Next()) {
        const QString line =
            applicants.FieldByName(QStringLiteral("f_name")).AsString() + QStringLiteral("(") +
            applicants.FieldByName(QStringLiteral("f_cardid")).AsString() + QStringLiteral(")");
        auto* item = new QListWidgetItem(line, lstname);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        lstid->addItem(applicants.FieldByName(QStringLiteral("f_id")).AsString());
    }
}

void Tfrm_dataoutOrin::setAllTicked(bool ticked) {
    for (int row = 0; row < lstname->count(); ++row)
        lstname->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void Tfrm_dataoutOrin::butpathClick() {
    if (mode_ == WindowModes::Import) {
        // Without a prompter, or when the user cancels, chosen is empty and neither the field nor
        // the setting changes.
        Prompter* prompter = CurrentPrompter();
        // The filter "mdb文件|*.mdb", written as the file dialog reads it.
        const QString chosen =
            prompter ? prompter->openFileName(QStringLiteral("打开"), edtpath->text().trimmed(),
                                              QStringLiteral("mdb文件 (*.mdb)"))
                     : QString();
        if (chosen.isEmpty())
            return;
        // Both the field and the setting get the absolute path with native separators.
        const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
        edtpath->setText(path);
        WriteSetting(SettingsKey, PathSection, InPathValue, path);
        return;
    }
    {
        // The picker is destroyed before the field is refilled. The field then shows whatever the
        // stored export folder holds at that point.
        const auto picker = std::make_unique<Tfrm_path>();
        picker->exec();
    }
    edtpath->setText(ReadSetting(SettingsKey, PathSection, OutPathValue, QString()));
}

void Tfrm_dataoutOrin::butallselectClick() {
    setAllTicked(true);
}

void Tfrm_dataoutOrin::butnoallClick() {
    setAllTicked(false);
}

// Identifiers come in list order. firstLine, when given, receives the text of the first ticked
// line only and stays untouched when nothing is ticked.
QStringList Tfrm_dataoutOrin::tickedIds(QString* firstLine) const {
    QStringList ids;
    for (int row = 0; row < lstname->count(); ++row) {
        if (lstname->item(row)->checkState() != Qt::Checked)
            continue;
        if (ids.isEmpty() && firstLine)
            *firstLine = lstname->item(row)->text();
        ids.append(lstid->item(row)->text());
    }
    return ids;
}

void Tfrm_dataoutOrin::butcheckClick() {
    const std::optional<QList<DossierCompleteness::ApplicantReport>> reports =
        completenessOf(tickedIds());
    if (!reports)
        return;
    std::optional<DossierCompleteness::Item> chosen;
    QString applicant;
    {
        // The report window is destroyed at the end of this block, before goToItem opens a
        // dossier.
        const auto report = std::make_unique<Tfrm_complete>(*reports, true, this);
        report->exec();
        chosen = report->chosenItem();
        applicant = report->chosenApplicant();
    }
    if (chosen)
        goToItem(applicant, chosen->place);
}

void Tfrm_dataoutOrin::goToItem(const QString& id, const DossierCompleteness::Place& place) {
    // Opened from the dossier: back to it, which turns to the applicant and the item.
    if (auto* dossier = qobject_cast<Tfrm_grzl*>(parentWidget())) {
        QTimer::singleShot(0, dossier,
                           [dossier, id, place] { dossier->goToApplicantItem(id, place); });
        close();
        return;
    }
    // Otherwise the applicant's dossier opens over this window and goes to the item; this
    // window is there again when the dossier closes.
    const QScopedValueRollback<quint8> mode(WindowMode, WindowModes::Dossier);
    Tfrm_grzl dossier(this);
    // The call is queued so that it runs once exec has started the dossier's loop. When the item
    // cannot be reached, the dossier closes and exec returns.
    QTimer::singleShot(0, &dossier, [&dossier, id, place] {
        if (!dossier.goToApplicantItem(id, place))
            dossier.close();
    });
    dossier.exec();
}

void Tfrm_dataoutOrin::c_dataoutClick() {
    if (mode_ == WindowModes::Import)
        importFile();
    else
        exportTicked();
}

void Tfrm_dataoutOrin::butformsClick() {
    const QStringList ids = tickedIds();
    if (ids.isEmpty()) {
        AskBox(QStringLiteral("请先勾选要生成表格的人员。"), Caption, BoxFlags::Ok);
        return;
    }
    Prompter* prompter = CurrentPrompter();
    // The folder dialog starts at the stored forms folder, or at the path field when none is
    // stored.
    const QString start =
        ReadSetting(SettingsKey, PathSection, FormsPathValue, edtpath->text().trimmed());
    const QString folder =
        prompter ? prompter->folderName(QStringLiteral("选择保存表格的文件夹"), start) : QString();
    if (folder.isEmpty())
        return;
    WriteSetting(SettingsKey, PathSection, FormsPathValue, folder);

    const QList<FormBatch::Applicant> applicants = FormBatch::ReadApplicants(ids, folder);
    const QString soffice = FindSoffice();
    // The files already in the folder are counted so the user is asked only once about overwriting
    // all of them. Which files are planned depends on whether soffice was found.
    qsizetype existing = 0;
    for (const FormBatch::Applicant& applicant : applicants) {
        const QStringList files = FormBatch::PlannedFiles(applicant, !soffice.isEmpty());
        existing += std::count_if(files.cbegin(), files.cend(),
                                  [](const QString& file) { return QFileInfo::exists(file); });
    }
    if (existing > 0 &&
        AskBox(QStringLiteral("所选文件夹中已有%1个同名文件，是否覆盖？").arg(existing), Caption,
               BoxFlags::YesNo) != BoxAnswer::Yes)
        return;
    const FormBatch::Outcome outcome = FormBatch::WriteForms(applicants, soffice);
    AskBox(FormBatch::Report(outcome, folder, !soffice.isEmpty()), Caption, BoxFlags::Ok);
}

void Tfrm_dataoutOrin::butnextyearClick() {
    ApplicantCarryForward::CarryForwardAsked(tickedIds(), AdmissionRules::CarriedExamValidity);
}

void Tfrm_dataoutOrin::exportTicked() {
    // With nothing ticked, the folder and completeness checks are skipped and the empty list goes
    // straight to ExportSubmission.
    QString firstLine;
    const QStringList ids = tickedIds(&firstLine);
    // Without a folder there is nothing to ask about.
    if (!ids.isEmpty() && !SubmissionExport::CheckSubmissionFolder(edtpath->text()))
        return;
    // Incomplete dossiers may still be handed in, but only after one question.
    if (!ids.isEmpty()) {
        const std::optional<QList<DossierCompleteness::ApplicantReport>> reports =
            completenessOf(ids);
        if (!reports)
            return;
        // Counts the ticked applicants whose report is not complete; for example, 2 of 5 gives one
        // question naming 2.
        const qsizetype incomplete = std::count_if(
            reports->cbegin(), reports->cend(),
            [](const DossierCompleteness::ApplicantReport& report) { return !report.complete(); });
        if (incomplete > 0 &&
            AskBox(QStringLiteral("所选申报人中有%1人的资料不完整（可点“完整性检查”查看），"
                                  "是否仍然上报？")
                       .arg(incomplete),
                   QStringLiteral("提示信息"), BoxFlags::YesNo) != BoxAnswer::Yes)
            return;
    }
    bool exported = false;
    {
        // The busy cursor ends with this block, before the success box appears.
        BusyCursor busy;
        exported = SubmissionExport::ExportSubmission(ids, firstLine, edtpath->text(),
                                                      chkphoto->isChecked()
                                                          ? SubmissionExport::Photographs::Carried
                                                          : SubmissionExport::Photographs::Left);
    }
    // The path shown is rebuilt from the same folder text, first line and count that were passed
    // to the export.
    if (exported)
        AskBox(QStringLiteral("数据导出成功!文件已保存到：") +
                   QDir::toNativeSeparators(
                       SubmissionExport::SubmissionFolder(edtpath->text()) + QLatin1Char('/') +
                       SubmissionExport::SubmissionFileName(firstLine, ids.size()) +
                       QStringLiteral(".mdb")),
               Caption, BoxFlags::Ok);
}

void Tfrm_dataoutOrin::importFile() {
    const QString path = edtpath->text().trimmed();
    // The extension is compared without regard to case: "a.Mdb" passes, "a.accdb" is refused.
    if (path.right(4).toUpper() != QStringLiteral(".MDB")) {
        AskBox(QStringLiteral("文件不合法，不能导入!"), Caption, BoxFlags::Ok);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        AskBox(QStringLiteral("该文件") + path + QStringLiteral("不存在,不能导入!"), Caption,
               BoxFlags::Ok);
        return;
    }
    SubmissionImport::Reading reading;
    try {
        BusyCursor busy;
        // The lambda writes reading by reference, and reading is used only after RunOnWorkerThread
        // has returned.
        RunOnWorkerThread([&] {
            reading = SubmissionImport::ReadSubmission(QDir::fromNativeSeparators(path), LoginYear);
        });
    } catch (const OperationCancelled&) {
        return;
    }
    // A refused file ends the import before the preview, and nothing has been written.
    if (!reading.refusal.isEmpty()) {
        AskBox(reading.refusal, Caption, BoxFlags::Ok);
        return;
    }

    QList<bool> take;
    {
        // take comes back parallel to reading.candidates, which Merge relies on. The preview is
        // destroyed before the merge starts.
        const auto preview =
            std::make_unique<ImportPreviewDialog>(reading.candidates, path, LoginYear, this);
        if (preview->exec() != QDialog::Accepted)
            return;
        take = preview->taken();
    }
    SubmissionImport::Outcome outcome;
    try {
        BusyCursor busy;
        // A cancel or a DatabaseError each get their own message. Only a merge that returns
        // normally shows the success text.
        RunOnWorkerThread([&] { outcome = SubmissionImport::Merge(reading, take); });
    } catch (const OperationCancelled&) {
        AskBox(SubmissionImport::CancelledText(), Caption, BoxFlags::Ok);
        return;
    } catch (const DatabaseError& error) {
        AskBox(SubmissionImport::FailureText(error), Caption, BoxFlags::Ok);
        return;
    }
    AskBox(SubmissionImport::SuccessText(outcome), Caption, BoxFlags::Ok);
}

void Tfrm_dataoutOrin::c_tolexitClick() {
    close();
}
