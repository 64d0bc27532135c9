/*
 * Lets the user choose what to import from a submission file. ImportPreviewModel shows one row per
 * candidate: a tick, the name, the card number, the state text and a handling cell. It keeps one
 * flag per row in taken_, and both the tick and the handling text are read from that flag. Any
 * setData change goes through setTaken, which refreshes the whole row. HandlingDelegate edits the
 * handling cell with a box of HandlingChoices. ImportPreviewDialog shows the model in a table
 * under an explanatory label and hands the flags back through taken(). The model holds a reference
 * to the candidate list, so that list must outlive the dialog.
 */
#include "ImportPreview.h"

#include "UiFont.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using SubmissionImport::Candidate;
using SubmissionImport::State;

const QStringList ImportPreviewModel::HandlingChoices = {QStringLiteral("保留本地"),
                                                         QStringLiteral("采用文件")};

namespace {

// Indices into HandlingChoices. The entry at KeepLocal means the flag is false, and the entry at
// TakeFile means it is true.
constexpr int KeepLocal = 0;
constexpr int TakeFile = 1;

// Gives each state its own row background. A value outside the four cases gives an invalid QColor.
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

// Edits the handling column with a box of the two choices.
class HandlingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // activated is emitted on every choice the user makes, even the same entry again, and
    // commitData writes it at once instead of waiting for the editor to close. The const_cast is
    // needed because createEditor is const while commitData is a non-const signal.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(ImportPreviewModel::HandlingChoices);
        // The choice takes effect as soon as it is made.
        connect(box, &QComboBox::activated, this,
                [this, box] { Q_EMIT const_cast<HandlingDelegate*>(this)->commitData(box); });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // For a conflicting row the cell's text is always one of HandlingChoices, so this selects
        // the matching entry.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

} // namespace

ImportPreviewModel::ImportPreviewModel(const QList<Candidate>& candidates, QObject* parent)
    : QAbstractTableModel(parent), candidates_(candidates) {
    // New candidates start taken. Every other candidate starts untaken, which a conflicting row
    // shows as keeping the local data.
    taken_.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        taken_.append(candidate.state == State::New);
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(candidates_.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool ImportPreviewModel::conflict(int row) const {
    const State state = candidates_.at(row).state;
    return state == State::Differs || state == State::SameCard;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const Candidate& candidate = candidates_.at(row);
    // Every column except Handling is tinted by state, so the handling box keeps the default
    // background.
    if (role == Qt::BackgroundRole && index.column() != Handling)
        return stateColour(candidate.state);
    if (role == Qt::CheckStateRole && index.column() == Take)
        return taken_.at(row) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case Name:
        return candidate.name;
    case CardId:
        return candidate.cardId;
    case StateColumn:
        return SubmissionImport::StateText(candidate);
    case Handling:
        // The handling text is derived from the flag, not stored, so it always agrees with the
        // tick. A non-conflicting row shows a note if identical and nothing otherwise.
        if (conflict(row))
            return HandlingChoices.at(taken_.at(row) ? TakeFile : KeepLocal);
        return candidate.state == State::Identical ? QStringLiteral("无需导入") : QString();
    default:
        return QVariant();
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QStringList headers = {QStringLiteral("导入"), QStringLiteral("姓名"),
                                        QStringLiteral("身份证号"), QStringLiteral("状态"),
                                        QStringLiteral("处理")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const State state = candidates_.at(index.row()).state;
    // An identical row's tick cell gets no flags, so it is disabled and cannot be checked. Only a
    // conflicting row's handling cell is editable.
    if (index.column() == Take)
        return state == State::Identical ? Qt::NoItemFlags
                                         : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    if (index.column() == Handling && conflict(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Checks the flags first, so an identical row's tick and a non-conflicting row's handling are
    // refused. For example, choosing 采用文件 on a conflicting row sets its flag to true and so also
    // ticks it.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)))
        return false;
    if (index.column() == Take && role == Qt::CheckStateRole) {
        // Only Qt::Checked counts as taken; a partial check state clears the flag.
        setTaken(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (index.column() == Handling && role == Qt::EditRole) {
        const qsizetype choice = HandlingChoices.indexOf(value.toString());
        if (choice < 0)
            return false;
        setTaken(index.row(), choice == TakeFile);
        return true;
    }
    return false;
}

void ImportPreviewModel::setTaken(int row, bool taken) {
    taken_[row] = taken;
    // The range from Take to Handling covers every column, so the tick and the handling text are
    // redrawn together.
    Q_EMIT dataChanged(index(row, Take), index(row, Handling));
}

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

    model_ = new ImportPreviewModel(candidates, this);
    grdapplicants = new QTableView(this);
    grdapplicants->setObjectName(QStringLiteral("grdapplicants"));
    grdapplicants->setModel(model_);
    grdapplicants->setItemDelegateForColumn(ImportPreviewModel::Handling,
                                            new HandlingDelegate(grdapplicants));
    // Lets a single click on a handling cell open its box, without a double-click.
    grdapplicants->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdapplicants->verticalHeader()->setVisible(false);
    grdapplicants->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdapplicants->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdapplicants->setSelectionMode(QAbstractItemView::SingleSelection);
    grdapplicants->setWordWrap(false);
    QHeaderView* header = grdapplicants->horizontalHeader();
    // Widths from the first lines only, so a long list opens at once.
    header->setResizeContentsPrecision(200);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ImportPreviewModel::StateColumn, QHeaderView::Stretch);
    // The handling column is as wide as its box, so the box shows its choice whole.
    QComboBox sizing;
    sizing.addItems(ImportPreviewModel::HandlingChoices);
    header->setSectionResizeMode(ImportPreviewModel::Handling, QHeaderView::Fixed);
    grdapplicants->setColumnWidth(ImportPreviewModel::Handling, sizing.sizeHint().width());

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
}

QList<bool> ImportPreviewDialog::taken() const {
    // The flags in candidate order. They stay readable after the dialog closes, for as long as the
    // dialog object exists.
    return model_->taken();
}
