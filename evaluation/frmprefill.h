#pragma once

#include "SheetProposals.h"

#include <QDialog>

class QTableWidget;

// "从已填资料导入": lists the rows proposed for one sheet of the evaluation table, each with a
// tick box (all unticked at first), and gives back the ticked ones when the user presses
// "导入". Nothing is added without a tick.
class Tfrm_prefill : public QDialog {
    Q_OBJECT
public:
    // captions: the sheet's value columns, in order.
    Tfrm_prefill(const QString& sheetCaption, const QStringList& captions,
                 const QList<SheetProposals::Proposal>& proposals, QWidget* parent = nullptr);

    // The value cells of the ticked rows, in list order.
    QList<QStringList> tickedRows() const;

private:
    void setAllTicked(bool ticked);

    QList<SheetProposals::Proposal> proposals_;
    QTableWidget* lstproposal = nullptr;
};
