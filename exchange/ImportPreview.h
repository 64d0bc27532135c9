#pragma once

#include "SubmissionImport.h"

#include <QDialog>

class QTableWidget;
class QPushButton;

// Shows every applicant of a submission file with its state against the local database
// and lets the user choose what to take: a tick per applicant, and for one that differs
// from the local dossier or has a local applicant's card number, the choice between
// keeping the local dossier and taking the file's. New applicants start ticked, the others
// not; identical ones cannot be ticked, there is nothing to take.
class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // The columns of the applicant grid.
    enum Column { Take, Name, CardId, StateColumn, Handling, ColumnCount };

    ImportPreviewDialog(const QList<SubmissionImport::Candidate>& candidates, const QString& path,
                        const QString& year, QWidget* parent = nullptr);

    // Per candidate, in the given order: whether it is to be taken.
    QList<bool> taken() const;

private:
    void fillRow(int row, const SubmissionImport::Candidate& candidate);
    void takeChanged(int row);
    void handlingChanged(int row, int choice);

    QTableWidget* grdapplicants;
    QPushButton* butimport;
    QPushButton* butcancel;
};
