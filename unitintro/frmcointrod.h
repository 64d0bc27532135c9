#pragma once

#include "SaveVersions.h"
#include "UnitColleagues.h"
#include "WordTemplate.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QTextEdit;
class TCustomRecordSet;
class WordDocument;

// The unit introduction of the applicant shown in the dossier (CurrentId) for the login
// year: the employer's nature, six amounts in ten-thousand yuan, four staff counts, a free
// introduction and other notes, one t_cointrod row per applicant. The company and the
// institution kind differ in the caption, the six amount labels and the Word template.
// The introduction describes the employer: a save offers to store it for the applicants of
// the year with the same work unit, and an applicant without one is shown a colleague's.
class Tfrm_cointrod : public QDialog {
    Q_OBJECT
public:
    // Loads the applicant's row. Opened by the dossier (WindowMode 3), it then takes the kind
    // and the unit nature the dossier hands over in UnitIntroHandover.
    explicit Tfrm_cointrod(QWidget* owner = nullptr);
    ~Tfrm_cointrod() override;

    // true: the company kind ("公司简介"), false: the institution kind ("单位简介").
    void SetKind(bool companyKind);
    bool companyKind() const { return companyKind_; }
    bool rowExists() const { return RowExists; }

    void LoadIntroduction();
    // Writes the shown values into the applicant's row, inserting it the first time. When
    // colleagues of the same work unit hold other values, asks once whether they use this
    // introduction too; Yes writes theirs (each keeping the unit nature of their own dossier)
    // in the same transaction. An amount or a count that is not a number, or a failing
    // statement, is reported and gives false; nothing is stored then and the values stay on
    // screen.
    bool SaveIntroduction();
    // Whether anything was changed since the last load or save.
    bool isChanged() const;
    // Writes the shown values into the unit introduction document.
    void FillUnitDocument(WordDocument& document);
    // The unit introduction as "存Word" writes it.
    FormDocument formDocument();
    // The close question: when something was changed, asks "是否保存" and saves on Yes.
    // False only when the user wanted the changes saved and the save failed.
    bool FormCloseQuery();

public Q_SLOTS:
    void c_saveClick();
    void actsaveExecute();
    void tbutsaveasClick();
    void tbutsavepdfClick();
    void c_tolexitClick();
    // Closing by 退出, the close box or Escape goes through FormCloseQuery.
    void reject() override;

private:
    // The version of the applicant's unit introduction data this window shows.
    ShownSaveVersion version_{SaveParts::UnitIntro};
    void makeDocument(DocumentFormat format);
    struct Figure {
        QLineEdit* edit;
        QLabel* label; // the amount labels change with the kind; null for counts
        QString column;
    };
    void buildUi();
    QWidget* buildToolBar();
    QWidget* buildApplicantRows();
    QWidget* buildFigures();
    QWidget* buildTexts();
    void markUnchanged();
    // The ten figures as the boxes show them and the two texts, from a stored row. Throws
    // DatabaseError for a value that cannot be read.
    QStringList storedValues(TCustomRecordSet& row) const;
    // The same of an applicant's stored row; nothing when there is none or it cannot be read
    // (which has been reported).
    std::optional<QStringList> storedValuesOf(const QString& id) const;
    void showValues(const QStringList& values);
    // For an applicant without an introduction: shows the first colleague's (not stored yet)
    // and says so in the hint; the unit nature stays the applicant's own.
    void prefillFromColleague();
    QString borrowedFrom_; // the colleague whose introduction is shown, until it is saved
    // The insert or update of one applicant's row with the fourteen values.
    QString rowStatement(const QString& id, bool rowExists, const QStringList& values) const;
    // The colleagues whose introduction the save also writes, after the question.
    QList<UnitColleagues::Colleague> colleaguesToShare(const QStringList& values);
    // The label of a figure box without spaces and colon, to name it in messages.
    QString figureName(int figure) const;

    bool companyKind_ = true;
    bool RowExists = false;
    bool sharingDeclined_ = false;
    WordApp wordApp_;

    QLineEdit* edtname = nullptr;
    QLineEdit* edtzc = nullptr;
    QLineEdit* edtworkdw = nullptr;
    QLineEdit* edtdwxz = nullptr;
    QLabel* lblHint = nullptr;
    QTextEdit* rdtoffice = nullptr;
    QTextEdit* rdtother = nullptr;
    // The six amounts then the four counts, in the order of their columns.
    QList<Figure> figures_;
};
