#pragma once

#include "DossierCompleteness.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The data window. In the export modes (opened from the main window, or from the dossier
// with its applicant) it lists the login year's applicants with check boxes, every line
// ticked, and writes the ticked applicants' complete dossiers into a submission file in
// the folder "数据上报" under the chosen folder; "生成表格" writes their forms. In the import mode
// the list is hidden: the user picks a submission file, and its applicants of the login year are
// merged into the local database as the user chooses in a preview.
class Tfrm_dataoutOrin : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dataoutOrin(QWidget* parent = nullptr);

public Q_SLOTS:
    void butpathClick();
    void butallselectClick();
    void butnoallClick();
    void butnextyearClick();
    void butcheckClick();
    // "生成表格": the ticked applicants' forms into a folder the user chooses.
    void butformsClick();
    void c_dataoutClick();
    void c_tolexitClick();

private:
    void FormCreate();
    void setUpExport();
    void setUpImport();
    void fillApplicants();
    void setAllTicked(bool ticked);
    void exportTicked();
    void importFile();
    // Where a double click on the completeness report leads: the applicant's dossier, and
    // from there the window and page of the missing item.
    void goToItem(const QString& id, const DossierCompleteness::Place& place);
    // The identifiers of the ticked applicants and the text of the first ticked line.
    QStringList tickedIds(QString* firstLine = nullptr) const;

    quint8 mode_;
    QToolButton* c_dataout;
    QToolButton* butforms;
    QAction* formsAction_; // the tool bar's place of butforms, hidden for the import
    QToolButton* c_tolexit;
    QGroupBox* grpdata;
    QLabel* labdatapath;
    QLineEdit* edtpath;
    QToolButton* butpath;
    QListWidget* lstname;
    QListWidget* lstid;
    QPushButton* butallselect;
    QPushButton* butnoall;
    QPushButton* butnextyear;
    QPushButton* butcheck;
    // Export only: the file also carries the photographs (for the office's own computers).
    QCheckBox* chkphoto;
};
