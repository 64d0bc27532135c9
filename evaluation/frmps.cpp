/*
 * Runs the evaluation window: it loads the applicant's personal data, education, extra record and
 * every sheet, tracks edits, and writes everything through one WriteWhole call on save. Edits are
 * tracked in three places: Dirty for the sheets, recordChanged_ for the controls the window
 * stores, and the modified flags of the opinion documents. Changed reads all three, and
 * clearChangeMarks resets the last two. loading_ stops controls being filled from marking the
 * window changed. Row commands act on the sheet whose kind equals the current page index.
 */
#include "frmps.h"

#include "BusyCursor.h"
#include "EnterNavigator.h"
#include "EvaluationDocument.h"
#include "FlatGrid.h"
#include "NumericEdit.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "SavedLabel.h"
#include "SheetProposals.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "UiFont.h"
#include "UnprintedPlace.h"
#include "frmprefill.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

namespace {

const QString Caption = QStringLiteral("提示信息");

// The pages whose clipboard commands act on an opinion box.
bool hasOpinionBox(int page) {
    // Pages 7 to 10 are the four opinion pages that CurrentOpinionBox names.
    return page >= 7 && page <= 10;
}

} // namespace

Tfrm_ps::Tfrm_ps(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frm_ps"));
    setWindowTitle(QStringLiteral("专业评审表"));
    setFont(SongFont(9));
    // The order matters: change marks are connected once the controls exist, and loading runs
    // last, with loading_ set, and ends by clearing the marks.
    buildUi();
    connectChangeMarks();
    EnterNavigator::install(this, [this](const QWidget* focus) { return isMultiLineBox(focus); });
    LoadEvaluation();
}

Tfrm_ps::~Tfrm_ps() = default;

EvaluationSheet* Tfrm_ps::sheet(int kind) const {
    // Outside First..Last, for instance on an opinion page, there is no sheet and callers skip the
    // command.
    return kind >= SheetKinds::First && kind <= SheetKinds::Last ? sheets_[kind].get() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Load and save

void Tfrm_ps::LoadEvaluation() {
    const BusyCursor busy;
    // Set before any control is filled, so signals raised while loading do not reach
    // recordChanged_.
    loading_ = true;
    Dirty = 0;
    // Cleared first because the loads below only fill controls when their query returns rows.
    for (QLineEdit* edit : {edtBYSJ, edtBYXX, edtZY, edtXZ, edtXW})
        edit->clear();

    const QString applicant = QStringLiteral(" and f_id=") + QuotedValue(CurrentId);
    // The version read here is claimed inside the save's transaction and accepted only after a
    // save without refusal.
    version_.Read(CurrentId);
    TDataPacket packet;
    // A failed query or an applicant with no row skips only that part; the rest of the window
    // still loads.
    if (OpenQuery(SelectSql(QStringLiteral("f_id,f_year,f_name,f_sex,f_borndate,f_cardid,f_area,"
                                           "f_postalcode,f_telephone,f_dwlb,f_pg,f_address,f_bm,"
                                           "f_workdw,f_worktime,f_trade,f_nowzc,f_zcvalitime,"
                                           "f_zcengagetime,f_nowbusiness,f_bustime,f_result,"
                                           "f_officething,f_rewandpun,f_gsstarttime,f_gsendtime,"
                                           "f_gsposition,f_gsdw,f_gstime,f_ksyxstarttime,"
                                           "f_ksyxendtime,f_handset"),
                            QStringLiteral("t_grzl"), applicant),
                  packet) &&
        !packet.rows.isEmpty()) {
        TCustomRecordSet applicantRow;
        applicantRow.SetData(packet);
        ShowPersonalData(applicantRow);
    }
    if (OpenQuery(SelectSql(QStringLiteral("*"), QStringLiteral("t_edu"),
                            applicant + QStringLiteral(" order by f_id,f_edutime,f_index")),
                  packet) &&
        !packet.rows.isEmpty()) {
        TCustomRecordSet education;
        education.SetData(packet);
        ShowHighestEducation(education);
    }
    if (OpenQuery(SelectSql(QStringLiteral("*"), QStringLiteral("t_grzlother"), applicant),
                  packet) &&
        !packet.rows.isEmpty()) {
        TCustomRecordSet record;
        record.SetData(packet);
        ShowExtraRecord(record);
    }
    for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind) {
        if (EvaluationSheet* evaluationSheet = sheet(kind))
            evaluationSheet->LoadSheet();
    }
    UpdateToolButtons();
    // loading_ is lowered before clearChangeMarks, so any modified flag an opinion document picked
    // up while being filled is wiped.
    loading_ = false;
    clearChangeMarks();
}

bool Tfrm_ps::SaveEvaluation() {
    // Held in an optional so the busy cursor ends before the report dialog is shown.
    std::optional<BusyCursor> busy(std::in_place);
    QStringList leftOut;
    bool sheetsWhole = true;
    bool recordWritten = false;
    // A non-empty refusal leaves every change mark as it was, so closing still asks to save.
    const QString refusal = WriteWhole([&](TDbConnect& connection) {
        version_.Claim(connection, CurrentId);
        for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind) {
            if (EvaluationSheet* evaluationSheet = sheet(kind))
                sheetsWhole = evaluationSheet->WriteSheet(connection, leftOut) && sheetsWhole;
        }
        recordWritten = WriteExtraRecord(connection, leftOut);
    });
    if (refusal.isEmpty()) {
        version_.Accept();
        for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind) {
            if (EvaluationSheet* evaluationSheet = sheet(kind))
                evaluationSheet->AcceptWritten();
        }
        // Dirty is cleared only when no sheet left a row out; such rows keep the window changed.
        if (sheetsWhole)
            Dirty = 0;
        if (recordWritten)
            recordChanged_ = false;
    }
    busy.reset();
    return ReportSave(leftOut, refusal, QStringLiteral("以下内容没有保存："), Caption);
}

bool Tfrm_ps::Changed() const {
    if (Dirty != 0 || recordChanged_)
        return true;
    for (const OpinionBlock& block : opinionBlocks_) {
        if (block.opinion->document()->isModified())
            return true;
    }
    return false;
}

bool Tfrm_ps::FormCloseQuery() {
    // A date that has been typed in but not yet taken is accepted first; if it cannot be, the
    // window stays open.
    if (!DateBox::acceptTypedIn(this))
        return false;
    // Answering No closes without saving; a save that fails keeps the window open.
    if (Changed() &&
        AskBox(QStringLiteral("是否保存"), Caption, BoxFlags::YesNo) == BoxAnswer::Yes &&
        !SaveEvaluation())
        return false;
    // Word is released only once the window is sure to close.
    ReleaseWord(wordApp_);
    return true;
}

// The close button and Esc both reach here, so every way out asks about unsaved changes.
void Tfrm_ps::reject() {
    if (FormCloseQuery())
        QDialog::reject();
}

void Tfrm_ps::markChanged() {
    if (!loading_)
        recordChanged_ = true;
}

void Tfrm_ps::clearChangeMarks() {
    recordChanged_ = false;
    for (const OpinionBlock& block : opinionBlocks_)
        block.opinion->document()->setModified(false);
}

void Tfrm_ps::connectChangeMarks() {
    // Every control the window stores marks the window changed when the user edits it.
    for (const StoredLine& line : storedLines_)
        connect(line.edit, &QLineEdit::textEdited, this, &Tfrm_ps::markChanged);
    connect(edtbzgz, &QLineEdit::textEdited, this, &Tfrm_ps::markChanged);
    for (const StoredMemo& memo : storedMemos_)
        connect(memo.memo, &QPlainTextEdit::textChanged, this, &Tfrm_ps::markChanged);
    // The two stand-alone date boxes join each opinion block's date, so all of them are watched
    // the same way.
    QList<OptionalDateBox*> dates{zgqrdate, rsbmDate};
    for (const OpinionBlock& block : opinionBlocks_) {
        connect(block.opinion, &QTextEdit::textChanged, this, &Tfrm_ps::markChanged);
        // Some opinion blocks have no person box.
        if (block.person)
            connect(block.person, &QLineEdit::textEdited, this, &Tfrm_ps::markChanged);
        dates << block.date;
    }
    for (OptionalDateBox* date : dates)
        connect(date, &QDateEdit::dateChanged, this, &Tfrm_ps::markChanged);
}

// Walks from the widget up through its parents, so focus on a child of a multi-line box, such as
// its viewport, still counts.
bool Tfrm_ps::isMultiLineBox(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        for (const StoredMemo& memo : storedMemos_) {
            if (w == memo.memo)
                return true;
        }
        if (w == edtXzzw)
            return true;
        for (const OpinionBlock& block : opinionBlocks_) {
            if (w == block.opinion)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Tool bar

void Tfrm_ps::c_saveClick() {
    if (!DateBox::acceptTypedIn(this) || !SaveEvaluation())
        return;
    // Everything is stored: closing now has nothing to ask.
    clearChangeMarks();
    labSaved->showSaved();
}

void Tfrm_ps::actsaveExecute() {
    c_saveClick();
}

// QDialog's close goes through reject, so the exit button also asks to save.
void Tfrm_ps::c_tolexitClick() {
    close();
}

void Tfrm_ps::tbutsaveasClick() {
    makeDocument(DocumentFormat::Word);
}

void Tfrm_ps::tbutsavepdfClick() {
    makeDocument(DocumentFormat::Pdf);
}

void Tfrm_ps::makeDocument(DocumentFormat format) {
    // The warning about what the form leaves out and the form itself read what is typed.
    FlatGrid::FinishEditingIn(this);
    if (!DateBox::acceptTypedIn(this))
        return;
    // Each entry that the form leaves unprinted comes with a callback that moves to the page
    // holding it.
    MakeFormDocument(format, wordApp_, formDocument(),
                     [this](const UnprintedItem& item) { GoToUnprinted(this, rzpg, item); });
}

// The template, the default file name, the unprinted entries and the fill step are all taken from
// the window's current values.
FormDocument Tfrm_ps::formDocument() const {
    return {WordTemplates::Evaluation,
            DefaultDocumentName(edtname->text(), DocumentForms::Evaluation),
            EvaluationForm::Unprinted(EvaluationValues(*this)),
            [this](WordDocument& document) { FillEvaluationDocument(*this, document); }};
}

void Tfrm_ps::tbutaddClick() {
    if (EvaluationSheet* evaluationSheet = sheet(rzpg->currentIndex()))
        evaluationSheet->AddSheetRow();
}

void Tfrm_ps::TbutdelClick() {
    if (EvaluationSheet* evaluationSheet = sheet(rzpg->currentIndex()))
        evaluationSheet->DeleteSheetRow();
}

void Tfrm_ps::NaddnewClick() {
    tbutaddClick();
}

void Tfrm_ps::NdelClick() {
    TbutdelClick();
}

void Tfrm_ps::tbutprefillClick() {
    const int kind = rzpg->currentIndex();
    EvaluationSheet* target = sheet(kind);
    if (!target || !SheetProposals::HasSource(kind))
        return;
    std::optional<QList<SheetProposals::Proposal>> proposals;
    {
        const BusyCursor busy;
        // The grid's current rows are passed so that proposals already there are left out.
        proposals = SheetProposals::ProposedRows(kind, CurrentId, target->rowValues());
    }
    // A failed read gives nothing back, and the failure has already been shown.
    if (!proposals)
        return;
    if (proposals->isEmpty()) {
        AskBox(
            QStringLiteral("个人资料和个人情况表中没有“%1”还未填入的内容。").arg(target->caption()),
            Caption, BoxFlags::Ok);
        return;
    }
    QList<QStringList> ticked;
    {
        // The chooser is owned here and destroyed as the block ends, before the rows are added.
        const auto chooser = std::make_unique<Tfrm_prefill>(
            target->caption(), target->valueCaptions(), *proposals, this);
        if (chooser->exec() != QDialog::Accepted)
            return;
        ticked = chooser->tickedRows();
    }
    if (ticked.isEmpty())
        return;
    target->AddRows(ticked);
    // Set so that closing asks to save the imported rows.
    Dirty = 1;
}

void Tfrm_ps::rzpgChange(int) {
    UpdateToolButtons();
    ActionList2Update();
}

void Tfrm_ps::UpdateToolButtons() {
    const int page = rzpg->currentIndex();
    // Adding and deleting rows work on any sheet page; import is offered only where HasSource
    // finds stored data.
    const bool rows = page >= SheetKinds::First && page <= SheetKinds::Last;
    tbutadd->setEnabled(rows);
    Tbutdel->setEnabled(rows);
    tbutprefill->setEnabled(SheetProposals::HasSource(page));
    // Paste is offered only on pages 7 and 8. Cut and copy are switched off elsewhere, and on
    // those pages they are left to ActionList2Update.
    EditPasteCmd->setEnabled(page == 7 || page == 8);
    if (page < 7 || page > 8) {
        EditCutCmd->setEnabled(false);
        EditCopyCmd->setEnabled(false);
    }
}

QTextEdit* Tfrm_ps::CurrentOpinionBox() const {
    // The opinion box is found by object name among opinionBlocks_; a page without one gives
    // nullptr.
    const QString name = [page = rzpg->currentIndex()] {
        switch (page) {
        case 7:
            return QStringLiteral("rdtdbqk");
        case 8:
            return QStringLiteral("rdtndkh");
        case 9:
            return QStringLiteral("rdtjcyj");
        case 10:
            return QStringLiteral("rdtzjyj");
        default:
            return QString();
        }
    }();
    for (const OpinionBlock& block : opinionBlocks_) {
        if (block.opinion->objectName() == name)
            return block.opinion;
    }
    return nullptr;
}

void Tfrm_ps::ActionList2Update() {
    QTextEdit* box = CurrentOpinionBox();
    if (!box) {
        EditCutCmd->setEnabled(false);
        EditCopyCmd->setEnabled(false);
        return;
    }
    const bool selected = box->textCursor().hasSelection();
    // Nothing changes while cut's state already matches the selection, so paste is checked again
    // only when a selection starts or ends.
    if (EditCutCmd->isEnabled() == selected)
        return;
    EditCutCmd->setEnabled(selected);
    EditCopyCmd->setEnabled(selected);
    EditPasteCmd->setEnabled(box->canPaste());
}

void Tfrm_ps::OpinionClipboard(ClipboardCommand command) {
    // On any other page the command does nothing.
    if (!hasOpinionBox(rzpg->currentIndex()))
        return;
    QTextEdit* box = CurrentOpinionBox();
    switch (command) {
    case ClipboardCommand::Cut:
        box->cut();
        break;
    case ClipboardCommand::Copy:
        box->copy();
        break;
    case ClipboardCommand::Paste:
        box->paste();
        break;
    }
}

void Tfrm_ps::tbutcutClick() {
    OpinionClipboard(ClipboardCommand::Cut);
}

void Tfrm_ps::tbutcopyClick() {
    OpinionClipboard(ClipboardCommand::Copy);
}

void Tfrm_ps::tbutpasteClick() {
    OpinionClipboard(ClipboardCommand::Paste);
}

// ---------------------------------------------------------------------------------------
// Photo

void Tfrm_ps::img_zpDblClick() {
    Prompter* prompter = CurrentPrompter();
    if (!prompter)
        return;
    const QString name = prompter->openFileName(
        QString(), QString(), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (!name.isEmpty())
        LoadPhotoFile(name);
}

bool Tfrm_ps::LoadPhotoFile(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened, or is not a readable JPEG, leaves the current photo as it was.
    if (!file.open(QIODevice::ReadOnly)) {
        AskBox(QStringLiteral("照片文件%1无法打开：%2，照片没有更改。")
                   .arg(fileName, file.errorString()),
               Caption, BoxFlags::Ok);
        return false;
    }
    const QByteArray data = file.readAll();
    if (const QString problem = PhotoBox::JpegProblem(data); !problem.isEmpty()) {
        AskBox(
            QStringLiteral("照片文件%1%2，照片没有更改。只能导入JPEG格式（*.jpg、*.jpeg）的照片。")
                .arg(fileName, problem),
            Caption, BoxFlags::Ok);
        return false;
    }
    // The data has already passed JpegProblem, so setJpegData has no reason to return here.
    img_zp->setJpegData(data);
    // Marked directly, because connectChangeMarks connects no signal from the photo box.
    markChanged();
    return true;
}

void Tfrm_ps::img_zpMouseDown(Qt::MouseButton button) {
    // A right press on an empty box is ignored, so it does not mark the window changed.
    if (button != Qt::RightButton || img_zp->isEmpty())
        return;
    img_zp->clearPhoto();
    markChanged();
}
