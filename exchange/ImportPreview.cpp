#include "ImportPreview.h"

#include "UiFont.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using SubmissionImport::Candidate;
using SubmissionImport::State;

namespace {

// The entries of the handling box, in this order.
const QStringList HandlingChoices = {QStringLiteral("保留本地"), QStringLiteral("采用文件")};
constexpr int KeepLocal = 0;
constexpr int TakeFile = 1;

QColor stateColour(State state) {
    switch (state) {
    case State::New:
        return QColor(0xE3, 0xF4, 0xE1);
    case State::Identical:
        return QColor(0xF2, 0xF2, 0xF2);
    case State::Differs:
        return QColor(0xFF, 0xF4, 0xCC);
    case State::SameCard:
        return QColor(0xFB, 0xDD, 0xD8);
    }
    return QColor();
}

QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ImportPreviewDialog::ImportPreviewDialog(const QList<Candidate>& candidates, const QString& path,
                                         const QString& year, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_importpreview"));
    setWindowTitle(QStringLiteral("导入预览"));
    setFont(SongFont(9));

    auto* intro = new QLabel(
        QStringLiteral(
            "文件：%1\n其中有%2年度的人员%3人。请勾选要导入的人员；与本地不同或身份证号重复的人员，"
            "请选择保留本地的数据还是采用文件中的数据。")
            .arg(QDir::toNativeSeparators(path), year)
            .arg(candidates.size()),
        this);
    intro->setObjectName(QStringLiteral("labintro"));
    intro->setWordWrap(true);

    grdapplicants = new QTableWidget(int(candidates.size()), ColumnCount, this);
    grdapplicants->setObjectName(QStringLiteral("grdapplicants"));
    grdapplicants->setHorizontalHeaderLabels({QStringLiteral("导入"), QStringLiteral("姓名"),
                                              QStringLiteral("身份证号"), QStringLiteral("状态"),
                                              QStringLiteral("处理")});
    grdapplicants->verticalHeader()->setVisible(false);
    grdapplicants->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdapplicants->setSelectionMode(QAbstractItemView::SingleSelection);
    grdapplicants->setWordWrap(false);
    for (int row = 0; row < candidates.size(); ++row)
        fillRow(row, candidates.at(row));
    QHeaderView* header = grdapplicants->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(StateColumn, QHeaderView::Stretch);

    butimport = new QPushButton(QStringLiteral("导入"), this);
    butimport->setObjectName(QStringLiteral("butimport"));
    butimport->setDefault(true);
    butcancel = new QPushButton(QStringLiteral("取消"), this);
    butcancel->setObjectName(QStringLiteral("butcancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butimport);
    buttons->addWidget(butcancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(grdapplicants, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    connect(butimport, &QPushButton::clicked, this, &QDialog::accept);
    connect(butcancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdapplicants, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == Take)
            takeChanged(item->row());
    });
}

void ImportPreviewDialog::fillRow(int row, const Candidate& candidate) {
    auto* take = new QTableWidgetItem;
    const bool choosable = candidate.state != State::Identical;
    take->setFlags(choosable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    take->setCheckState(candidate.state == State::New ? Qt::Checked : Qt::Unchecked);
    grdapplicants->setItem(row, Take, take);
    grdapplicants->setItem(row, Name, readOnlyItem(candidate.name));
    grdapplicants->setItem(row, CardId, readOnlyItem(candidate.cardId));
    grdapplicants->setItem(row, StateColumn, readOnlyItem(SubmissionImport::StateText(candidate)));
    for (int column = 0; column < Handling; ++column)
        grdapplicants->item(row, column)->setBackground(stateColour(candidate.state));

    if (candidate.state == State::Differs || candidate.state == State::SameCard) {
        auto* handling = new QComboBox(grdapplicants);
        handling->addItems(HandlingChoices);
        handling->setCurrentIndex(KeepLocal);
        grdapplicants->setCellWidget(row, Handling, handling);
        connect(handling, &QComboBox::currentIndexChanged, this,
                [this, row](int choice) { handlingChanged(row, choice); });
    } else {
        grdapplicants->setItem(row, Handling,
                               readOnlyItem(candidate.state == State::Identical
                                                ? QStringLiteral("无需导入")
                                                : QString()));
    }
}

// A tick on a conflicting applicant means taking the file's dossier, and keeping the
// local one means no tick: the two controls always say the same.
void ImportPreviewDialog::takeChanged(int row) {
    if (auto* handling = qobject_cast<QComboBox*>(grdapplicants->cellWidget(row, Handling))) {
        const bool ticked = grdapplicants->item(row, Take)->checkState() == Qt::Checked;
        handling->setCurrentIndex(ticked ? TakeFile : KeepLocal);
    }
}

void ImportPreviewDialog::handlingChanged(int row, int choice) {
    grdapplicants->item(row, Take)->setCheckState(choice == TakeFile ? Qt::Checked : Qt::Unchecked);
}

QList<bool> ImportPreviewDialog::taken() const {
    QList<bool> result;
    for (int row = 0; row < grdapplicants->rowCount(); ++row)
        result.append(grdapplicants->item(row, Take)->checkState() == Qt::Checked);
    return result;
}
