/*
 * Builds the chooser that lists the rows proposed for one sheet, with a leading source column that
 * carries each row's tick box, and reads the ticked rows back. Table row i always shows
 * proposals_[i], so tickedRows maps ticks to the stored proposals by index rather than reading the
 * cells. The table is not editable and nothing here sorts it, which keeps that order intact. The
 * all and none buttons and clicks on a row only change check states.
 */
#include "frmprefill.h"

#include "Named.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrm_prefill::Tfrm_prefill(const QString& sheetCaption, const QStringList& captions,
                           const QList<SheetProposals::Proposal>& proposals, QWidget* parent)
    : QDialog(parent), proposals_(proposals) {
    setObjectName(QStringLiteral("frm_prefill"));
    setWindowTitle(QStringLiteral("从已填资料导入"));

    auto* hint =
        new QLabel(QStringLiteral("以下是已在个人资料和个人情况表中填写、“%1”中还没有的内容。"
                                  "勾选要导入的行，导入后可以修改，保存后才存入。")
                       .arg(sheetCaption),
                   this);
    hint->setWordWrap(true);

    // Column 0 holds the origin and columns 1 onward hold the value cells; with 3 captions and 4
    // proposals the table is 4 rows by 4 columns.
    lstproposal = Named(new QTableWidget(int(proposals.size()), 1 + int(captions.size()), this),
                        QStringLiteral("lstproposal"));
    lstproposal->setHorizontalHeaderLabels(QStringList{QStringLiteral("来源")} + captions);
    lstproposal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstproposal->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstproposal->verticalHeader()->setVisible(false);
    for (int row = 0; row < proposals.size(); ++row) {
        auto* origin = new QTableWidgetItem(proposals.at(row).origin);
        // Without ItemIsEditable the user can tick the box but the origin text stays as proposed.
        origin->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        origin->setCheckState(Qt::Unchecked);
        lstproposal->setItem(row, 0, origin);
        for (int value = 0; value < captions.size(); ++value)
            lstproposal->setItem(row, 1 + value,
                                 new QTableWidgetItem(proposals.at(row).values.value(value)));
    }
    lstproposal->resizeColumnsToContents();
    // Columns fitted to their contents are then capped at 260 pixels, so a long summary does not
    // push the other columns out of view; the source column keeps its fitted width.
    for (int column = 1; column < lstproposal->columnCount(); ++column)
        lstproposal->setColumnWidth(column, std::min(lstproposal->columnWidth(column), 260));
    // A click anywhere on a row ticks or unticks it, so the mouse need not hit the box.
    connect(lstproposal, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // A click on column 0 is left to the check box itself, since toggling here as well would
        // undo the user's own tick.
        if (column == 0)
            return;
        QTableWidgetItem* box = lstproposal->item(row, 0);
        box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    auto* butall = Named(new QPushButton(QStringLiteral("全选"), this), QStringLiteral("butall"));
    auto* butnone = Named(new QPushButton(QStringLiteral("全清"), this), QStringLiteral("butnone"));
    auto* buttons = new QDialogButtonBox(this);
    auto* butok = Named(buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole),
                        QStringLiteral("butok"));
    butok->setDefault(true);
    Named(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole),
          QStringLiteral("butcancel"));
    // Enter after a tick or "全选" imports: only "导入" takes it.
    butall->setAutoDefault(false);
    butnone->setAutoDefault(false);
    connect(butall, &QPushButton::clicked, this, [this] { setAllTicked(true); });
    connect(butnone, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(butall);
    buttonRow->addWidget(butnone);
    buttonRow->addStretch();
    buttonRow->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(lstproposal, 1);
    layout->addLayout(buttonRow);
    resize(860, 360);
}

QList<QStringList> Tfrm_prefill::tickedRows() const {
    QList<QStringList> rows;
    for (int row = 0; row < lstproposal->rowCount(); ++row) {
        if (lstproposal->item(row, 0)->checkState() == Qt::Checked)
            rows << proposals_.at(row).values;
    }
    return rows;
}

void Tfrm_prefill::setAllTicked(bool ticked) {
    for (int row = 0; row < lstproposal->rowCount(); ++row)
        lstproposal->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}
