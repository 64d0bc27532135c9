#pragma once

#include "SubmissionImport.h"

#include <QAbstractTableModel>
#include <QDialog>

class QTableView;
class QPushButton;

// The applicants of a submission file with their states and the user's choices, for the
// preview's grid: a tick per applicant, and for one that differs from the local dossier or
// has a local applicant's card number, the handling "保留本地" or "采用文件", which always
// agrees with the tick. New applicants start ticked, the others not; identical ones cannot
// be ticked, there is nothing to take. Holds one flag per applicant beside the candidates,
// so a file of many thousands of applicants costs no widget per line.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns of the applicant grid.
    enum Column { Take, Name, CardId, StateColumn, Handling, ColumnCount };
    // The entries of the handling box, in this order.
    static const QStringList HandlingChoices;

    ImportPreviewModel(const QList<SubmissionImport::Candidate>& candidates, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The tick (check state) and the handling (one of HandlingChoices) can be set.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const QList<bool>& taken() const { return taken_; }

private:
    bool conflict(int row) const;
    void setTaken(int row, bool taken);

    const QList<SubmissionImport::Candidate>& candidates_;
    QList<bool> taken_;
};

// Shows every applicant of a submission file with its state against the local database
// and lets the user choose what to take (see ImportPreviewModel).
class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ImportPreviewDialog(const QList<SubmissionImport::Candidate>& candidates, const QString& path,
                        const QString& year, QWidget* parent = nullptr);

    // Per candidate, in the given order: whether it is to be taken.
    QList<bool> taken() const;

private:
    ImportPreviewModel* model_;
    QTableView* grdapplicants;
    QPushButton* butimport;
    QPushButton* butcancel;
};
