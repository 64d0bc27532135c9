#pragma once

#include "EvaluationSheets.h"
#include "SaveVersions.h"
#include "WordTemplate.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class NumericEdit;
class OptionalDateBox;
class PhotoBox;
class QAction;
class QGroupBox;
class QLabel;
class SavedLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TAdoRecordData;
class TCustomRecordSet;
class TDbConnect;

// The grade of an education level text: 1 中专, 3 专科 or 大专, 5 本科, 7 硕士, 9 博士, one more
// each when the text also contains "双"; the first of these tests that matches decides.
// No grade for any other text.
std::optional<int> EducationGrade(const QString& level);

// The personal evaluation table of the applicant selected in the dossier (CurrentId) for
// the login year: page 0 with the personal data and the extra record of t_grzlother, pages 1
// to 7 with the seven dated sheets, pages 7 to 10 with the opinion blocks and the approval.
class Tfrm_ps : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ps(QWidget* owner = nullptr);
    ~Tfrm_ps() override;

    // The whole load, run once when the window is created.
    void LoadEvaluation();
    // Stores the sheets in page order, then the extra record, in one transaction. Rows and
    // the record that fail a check of their own are left out; when the engine refuses,
    // nothing is stored. True when all was stored; otherwise one message has named what was
    // not and why, and the window keeps its marks and its changed state.
    bool SaveEvaluation();
    // Whether the window may close: asks "是否保存" when something changed; a save that fails
    // after Yes keeps the window open.
    bool FormCloseQuery();
    void UpdateToolButtons();
    // The opinion box the clipboard commands of the current page act on; none on pages 0 to 6.
    QTextEdit* CurrentOpinionBox() const;
    enum class ClipboardCommand { Cut, Copy, Paste };
    void OpinionClipboard(ClipboardCommand command);

    // The evaluation record.
    void ShowPersonalData(TCustomRecordSet& applicant);
    void ShowHighestEducation(TCustomRecordSet& education);
    void ShowExtraRecord(TCustomRecordSet& record);
    // Writes page 0's boxes, the photo, the opinion blocks and the approval into the
    // applicant's t_grzlother row on connection, inside the save's transaction, creating the
    // row when it is missing. A salary that is no number leaves the record out: the reason
    // goes to leftOut and the result is false. Raises DatabaseError when the engine refuses.
    bool WriteExtraRecord(TDbConnect& connection, QStringList& leftOut);

    // Loads a photo from a file: refused with a message, the photo unchanged, when the file
    // is not a readable JPEG image. True when the photo was replaced.
    bool LoadPhotoFile(const QString& fileName);

    // What changed since the load or the last save; the window asks before closing when any
    // is set.
    bool Changed() const;
    quint8 Dirty = 0;

    // The evaluation table as "存Word" writes it.
    FormDocument formDocument() const;

    // The sheet of a page (SheetKinds); nullptr for the pages without one.
    EvaluationSheet* sheet(int kind) const;
    const PhotoBox* photo() const { return img_zp; }

public Q_SLOTS:
    void c_saveClick();
    void actsaveExecute();
    void c_tolexitClick();
    void tbutsaveasClick();
    void tbutsavepdfClick();
    void tbutaddClick();
    void TbutdelClick();
    void NaddnewClick();
    void NdelClick();
    // "从已填资料导入": proposes rows for the current sheet from the stored dossier and
    // summary and adds the ones the user ticks.
    void tbutprefillClick();
    void rzpgChange(int page);
    void ActionList2Update();
    void tbutcutClick();
    void tbutcopyClick();
    void tbutpasteClick();
    void img_zpDblClick();
    void img_zpMouseDown(Qt::MouseButton button);
    // Closing by 退出, the close box or Escape: only when FormCloseQuery allows.
    void reject() override;

private:
    // The version of the applicant's evaluation table data this window shows.
    ShownSaveVersion version_{SaveParts::Evaluation};
    // One opinion block of pages 7 to 10 and the t_grzlother columns it shows and stores.
    struct OpinionBlock {
        QTextEdit* opinion = nullptr;
        QString opinionColumn;
        QLineEdit* person = nullptr; // none for the expert group and the committee
        QString personColumn;
        OptionalDateBox* date = nullptr;
        QString dateColumn;
    };
    // A one-line box of the extra record and its column.
    struct StoredLine {
        QLineEdit* edit;
        QString column;
    };
    struct StoredMemo {
        QPlainTextEdit* memo;
        QString column;
    };

    void makeDocument(DocumentFormat format);
    void buildUi();
    QWidget* buildToolBar();
    QWidget* buildBasicPage();
    QWidget* buildSheetPage(int kind);
    QWidget* buildDefensePage();
    QWidget* buildAssessmentPage();
    QWidget* buildUnitPage();
    QWidget* buildApprovalPage();
    // The opinion block of that position in the table of blocks, with its signature line.
    QGroupBox* buildOpinionBlock(int index, QWidget* parent);
    void connectChangeMarks();
    void markChanged();
    void clearChangeMarks();
    bool isMultiLineBox(const QWidget* widget) const;

    bool loading_ = false;
    bool recordChanged_ = false;
    WordApp wordApp_;
    std::array<std::unique_ptr<EvaluationSheet>, SheetKinds::Last + 1> sheets_;
    QList<OpinionBlock> opinionBlocks_;
    QList<StoredLine> storedLines_;
    QList<StoredMemo> storedMemos_;

    QTabWidget* rzpg = nullptr;
    QLabel* labPages = nullptr;
    SavedLabel* labSaved = nullptr;
    QToolButton* c_save = nullptr;
    QToolButton* tbutsaveas = nullptr;
    QToolButton* tbutsavepdf = nullptr;
    QToolButton* tbutadd = nullptr;
    QToolButton* Tbutdel = nullptr;
    QToolButton* tbutprefill = nullptr;
    QToolButton* tbutcut = nullptr;
    QToolButton* tbutcopy = nullptr;
    QToolButton* tbutpaste = nullptr;
    QToolButton* c_tolexit = nullptr;
    QAction* actsave = nullptr;
    QAction* EditCutCmd = nullptr;
    QAction* EditCopyCmd = nullptr;
    QAction* EditPasteCmd = nullptr;
    QMenu* dxtreepopu = nullptr;

    // Page 0.
    QLineEdit* edtname = nullptr;
    QLineEdit* edtsex = nullptr;
    QLineEdit* edtmz = nullptr;
    QLineEdit* edtcym = nullptr;
    QLineEdit* edtborntime = nullptr;
    QLineEdit* edtcsd = nullptr;
    NumericEdit* edtbzgz = nullptr;
    QLineEdit* edtworktime = nullptr;
    QLineEdit* edtstzk = nullptr;
    QLineEdit* edtjg = nullptr; // 籍贯
    QLineEdit* edthf = nullptr; // 婚否
    QLineEdit* edthj = nullptr; // 户籍
    QLineEdit* edtBYSJ = nullptr;
    QLineEdit* edtBYXX = nullptr;
    QLineEdit* edtZY = nullptr;
    QLineEdit* edtXZ = nullptr;
    QLineEdit* edtXW = nullptr;
    QLineEdit* edtnowbus = nullptr;
    QLineEdit* edtnowzc = nullptr;
    QLineEdit* edtrzzg = nullptr;
    QPlainTextEdit* edtXzzw = nullptr;
    QPlainTextEdit* edtrd = nullptr;
    QPlainTextEdit* edtmzd = nullptr;
    QPlainTextEdit* edtjz = nullptr;
    QPlainTextEdit* edtwy = nullptr;
    PhotoBox* img_zp = nullptr;
    QLineEdit* edtjszw = nullptr;
    QLineEdit* edtworkdw = nullptr;

    // Page 10: the committee's counts and the approval.
    NumericEdit* edtZrs = nullptr;
    NumericEdit* edtcjrs = nullptr;
    NumericEdit* edtzcrs = nullptr;
    NumericEdit* edtfdrs = nullptr;
    QLineEdit* edtbz = nullptr;
    QLineEdit* edtRy = nullptr;
    OptionalDateBox* zgqrdate = nullptr;
    QLineEdit* edtpwh = nullptr;
    NumericEdit* edtzi = nullptr;
    QLineEdit* edthao = nullptr;
    OptionalDateBox* rsbmDate = nullptr;
};
