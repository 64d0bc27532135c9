/*
 * Defines the evaluation sheets as data and wraps each one in an editable list grid. For each
 * kind, a builder fills a SheetShape: the column layout from value and layout, the stored fields
 * from store, and the grid's looks. sheetSpec picks the builder, and CreateEvaluationSheet hands
 * the resulting shape to ListSheet, which sets up an EditableListGrid on the context's page.
 * Saving happens in two steps: WriteSheet keeps the grid's RowsWritten, and AcceptWritten later
 * passes it back to the grid and clears it. AcceptWritten must therefore follow a WriteSheet call.
 */
#include "EvaluationSheets.h"

#include "EditableListGrid.h"
#include "SystemInfo.h"

#include <QHeaderView>
#include <QMenu>

namespace {

using Kind = GridColumn::Kind;

// Everything that tells one sheet from another: its page caption (which also names it in
// messages), the grid's column table, the table it is stored in and the grid's looks.
struct SheetShape {
    QString caption;
    // Set as the grid's object name; achievementSheet leaves it empty, and sheetSpec fills it in
    // for each case.
    QString gridName;
    ListLayout layout;
    ListStore store;
    int rowHeight = 0; // 0: the grid's default
    // Besides letting rows be resized by hand, this also shows the vertical header.
    bool resizableRows = false;
    // Takes effect only when the context also supplies a menu.
    bool rowMenu = false;
};

// A value column. Texts are stored with every apostrophe as "’".
ListColumn value(const QString& name, const QString& copyName, const QString& caption,
                 const char* field, int width, Kind kind = Kind::Text) {
    ListColumn column;
    column.cell.name = name;
    column.cell.caption = caption;
    column.cell.kind = kind;
    column.cell.width = width;
    column.copyName = copyName;
    column.field = QLatin1String(field);
    // Date columns never get the apostrophe replacement; callers may turn it off for other columns
    // too, as the examination score does.
    column.fullWidthApostrophe = kind != Kind::Date;
    return column;
}

ListLayout layout(const QString& marker, const QString& index, const QString& sequence,
                  const QString& sequenceCaption, QList<ListColumn> values) {
    ListLayout result;
    result.markerName = marker;
    result.indexName = index;
    result.sequenceName = sequence;
    result.sequenceCaption = sequenceCaption;
    result.values = std::move(values);
    return result;
}

// The stored columns of a sheet, each fed by the value column of the same position; the
// update names them in the order given by updateOrder (positions into the list).
ListStore store(const char* loadTable, const QStringList& insertFields,
                const QStringList& updateFields, const QList<int>& updateOrder, int firstValue) {
    ListStore result;
    result.loadTable = QLatin1String(loadTable);
    // The stored table name is the load name in lower case, so "T_study" becomes "t_study".
    result.table = result.loadTable.toLower();
    for (int k = 0; k < insertFields.size(); ++k)
        result.insert.append({insertFields.at(k), firstValue + k});
    for (int k : updateOrder)
        result.update.append({updateFields.at(k), firstValue + k});
    return result;
}

// The dated sheets before the papers compare a date cell with its copy as a date; the papers
// and the examinations compare the texts as they stand.
void compareDatesAsDates(ListLayout& layout) {
    for (ListColumn& column : layout.values)
        column.compareAsDate = column.cell.kind == Kind::Date;
}

SheetShape studySheet() {
    SheetShape shape;
    shape.caption = QStringLiteral("学习培训经历");
    shape.gridName = QStringLiteral("dxStudy");
    shape.layout = layout(QStringLiteral("dxxxbj"), QStringLiteral("dxxxOIndex"),
                          QStringLiteral("dxxxIndex"), QStringLiteral("顺序号"),
                          {value(QStringLiteral("dxxxsDate"), QStringLiteral("dxxxOsDate"),
                                 QStringLiteral("起始时间"), "f_sdate", 100, Kind::Date),
                           value(QStringLiteral("dxxxeDate"), QStringLiteral("dxxxOeDate"),
                                 QStringLiteral("结束时间"), "f_edate", 100, Kind::Date),
                           value(QStringLiteral("dxxxNr"), QStringLiteral("dxxxOnr"),
                                 QStringLiteral("专业或主要内容"), "f_nr", 330),
                           value(QStringLiteral("dxxxDd"), QStringLiteral("dxxxOdd"),
                                 QStringLiteral("地点"), "f_dd", 220),
                           value(QStringLiteral("dxxxZmr"), QStringLiteral("dxxxOzmr"),
                                 QStringLiteral("证明人"), "f_zmr", 120)});
    // Only this sheet gives its marker column a caption.
    shape.layout.markerCaption = QStringLiteral("标记");
    compareDatesAsDates(shape.layout);
    // Only the study and work-history sheets trim the values they load.
    for (ListColumn& column : shape.layout.values)
        column.trimOnLoad = true;
    const QStringList fields = {QStringLiteral("f_sdate"), QStringLiteral("f_edate"),
                                QStringLiteral("f_nr"), QStringLiteral("f_dd"),
                                QStringLiteral("f_zmr")};
    shape.store = store("T_study", fields, fields, {0, 1, 2, 3, 4}, 8);
    shape.rowHeight = 28;
    shape.rowMenu = true;
    return shape;
}

SheetShape workHistorySheet() {
    SheetShape shape;
    shape.caption = QStringLiteral("工作经历");
    shape.gridName = QStringLiteral("dxbursar");
    shape.layout =
        layout(QStringLiteral("dxburmodi"), QStringLiteral("dtindex"),
               QStringLiteral("dtshowindex"), QStringLiteral("顺序号"),
               {value(QStringLiteral("dxburstarttime"), QStringLiteral("dxburstarttimeold"),
                      QStringLiteral("工作开始时间"), "f_startdate", 110, Kind::Date),
                value(QStringLiteral("dxburendtime"), QStringLiteral("dxburendtimeold"),
                      QStringLiteral("工作结束时间"), "f_enddate", 110, Kind::Date),
                value(QStringLiteral("dtbursar"), QStringLiteral("dxburold"),
                      QStringLiteral("单位"), "f_workdw", 250),
                value(QStringLiteral("dxburjsgz"), QStringLiteral("dxburjsgzold"),
                      QStringLiteral("从事何专业技术工作"), "f_bursar", 230),
                value(QStringLiteral("dxburworkzw"), QStringLiteral("dxburworkzwold"),
                      QStringLiteral("工作职务"), "f_workzw", 140)});
    compareDatesAsDates(shape.layout);
    for (ListColumn& column : shape.layout.values)
        column.trimOnLoad = true;
    // The insert names keep the mixed case given here, while the update names are all lower case.
    shape.store =
        store("T_bursar",
              {QStringLiteral("F_startdate"), QStringLiteral("f_enddate"),
               QStringLiteral("F_workdw"), QStringLiteral("f_bursar"), QStringLiteral("F_workzw")},
              {QStringLiteral("f_startdate"), QStringLiteral("f_enddate"),
               QStringLiteral("f_workdw"), QStringLiteral("f_bursar"), QStringLiteral("f_workzw")},
              {3, 0, 1, 2, 4}, 8);
    shape.rowHeight = 28;
    shape.rowMenu = true;
    return shape;
}

// The three achievement sheets differ only in the prefix of their names and their table.
SheetShape achievementSheet(const QString& caption, const QString& prefix, const char* table,
                            int rowHeight) {
    const auto name = [&prefix](const char* suffix) { return prefix + QLatin1String(suffix); };
    SheetShape shape;
    shape.caption = caption;
    shape.layout = layout(
        name("modi"), name("Indexold"), name("Index"), QStringLiteral("顺序"),
        {value(name("sDate"), name("sDateold"), QStringLiteral("开始时间"), "f_sdate", 100,
               Kind::Date),
         value(name("eDate"), name("eDateold"), QStringLiteral("结束时间"), "f_edate", 100,
               Kind::Date),
         value(name("gz"), name("gzold"), QStringLiteral("专业技术工作名称（项目、课题、成果等）"),
               "f_gz", 260, Kind::Memo),
         value(name("gznr"), name("gznrold"),
               QStringLiteral("工作内容、本人起何作用（主持、参加、独立）"), "f_gznr", 300,
               Kind::Memo),
         value(name("wcqk"), name("wcqkold"),
               QStringLiteral("完成情况及效果（获何奖励效益或专利）"), "f_wcqk", 260, Kind::Memo)});
    // The three sheets share row headers that users can resize; their default heights differ and
    // come from sheetSpec.
    compareDatesAsDates(shape.layout);
    const QStringList fields = {QStringLiteral("f_sdate"), QStringLiteral("f_edate"),
                                QStringLiteral("f_gz"), QStringLiteral("f_gznr"),
                                QStringLiteral("f_wcqk")};
    shape.store = store(table, fields, fields, {0, 1, 2, 3, 4}, 8);
    shape.rowHeight = rowHeight;
    shape.resizableRows = true;
    return shape;
}

SheetShape papersSheet() {
    SheetShape shape;
    shape.caption = QStringLiteral("著作、论文及重要技术报告登记");
    shape.gridName = QStringLiteral("dxsubject");
    ListColumn authorship = value(QStringLiteral("dtsubplace"), QStringLiteral("dxsubplaceold"),
                                  QStringLiteral("合（独）著、译"), "f_place", 120, Kind::PickList);
    // The pick list offers these four entries for the authorship cell.
    authorship.cell.pickList = {QStringLiteral("合著"), QStringLiteral("独著"),
                                QStringLiteral("合译"), QStringLiteral("独译")};
    shape.layout = layout(
        QStringLiteral("dxsubmodi"), QStringLiteral("dtsubindex"), QStringLiteral("dtsubshowindex"),
        QStringLiteral("顺序号"),
        {value(QStringLiteral("dtsubtime"), QStringLiteral("dxsubtimeold"), QStringLiteral("日期"),
               "f_date", 100, Kind::Date),
         value(QStringLiteral("dtname"), QStringLiteral("dtnameold"),
               QStringLiteral("名称及内容提要"), "f_nrty", 380, Kind::Memo),
         value(QStringLiteral("dtqk"), QStringLiteral("dtqkold"),
               QStringLiteral("出版、登载获奖或在学术会议上交流情况"), "f_jlqk", 340, Kind::Memo),
         authorship});
    const QStringList fields = {QStringLiteral("f_date"), QStringLiteral("f_nrty"),
                                QStringLiteral("f_jlqk"), QStringLiteral("f_place")};
    // With only four value columns, this sheet starts its indices at 7, so they run from 7 to 10.
    shape.store = store("T_lwjl", fields, fields, {0, 1, 2, 3}, 7);
    shape.rowHeight = 27;
    shape.resizableRows = true;
    return shape;
}

SheetShape examinationsSheet() {
    SheetShape shape;
    shape.caption = QStringLiteral("考试成绩及答辩情况");
    shape.gridName = QStringLiteral("dtlks");
    ListColumn kind = value(QStringLiteral("kszl"), QStringLiteral("kszlold"),
                            QStringLiteral("考试种类"), "f_kszl", 180);
    // Entries in the examination-kind cell are limited to 20 characters.
    kind.cell.maxLength = 20;
    ListColumn score = value(QStringLiteral("kscj"), QStringLiteral("kscjold"),
                             QStringLiteral("考试成绩"), "f_kscj", 90);
    score.cell.decimals = 2;
    score.cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    score.fullWidthApostrophe = false;
    // The score is shown with two decimals and aligned right. It is exempt from the apostrophe
    // replacement and is marked as a bare number.
    score.bareNumber = true;
    shape.layout = layout(QStringLiteral("ksmodi"), QStringLiteral("ksIndexold"),
                          QStringLiteral("ksIndex"), QStringLiteral("顺序"),
                          {value(QStringLiteral("ksDate"), QStringLiteral("ksDateold"),
                                 QStringLiteral("日期"), "f_date", 100, Kind::Date),
                           kind,
                           value(QStringLiteral("kskm"), QStringLiteral("kskmold"),
                                 QStringLiteral("考试科目"), "f_kskm", 220),
                           score,
                           value(QStringLiteral("kszzdw"), QStringLiteral("kszzdwold"),
                                 QStringLiteral("考试组织单位"), "f_zzdw", 240)});
    const QStringList fields = {QStringLiteral("f_date"), QStringLiteral("f_kszl"),
                                QStringLiteral("f_kskm"), QStringLiteral("f_kscj"),
                                QStringLiteral("f_zzdw")};
    shape.store = store("t_ksdb", fields, fields, {0, 1, 2, 3, 4}, 8);
    // rowHeight stays 0 here, so this grid keeps its default row height.
    shape.resizableRows = true;
    return shape;
}

SheetShape sheetSpec(int kind) {
    switch (kind) {
    case SheetKinds::Study:
        return studySheet();
    case SheetKinds::WorkHistory:
        return workHistorySheet();
    case SheetKinds::BeforePost: {
        SheetShape shape = achievementSheet(QStringLiteral("任现职前主要专业技术工作业绩登记"),
                                            QStringLiteral("rzq"), "t_rzqyj", 26);
        shape.gridName = QStringLiteral("dtlRzq");
        // Of the three achievement sheets, only this one offers the row menu.
        shape.rowMenu = true;
        return shape;
    }
    case SheetKinds::AfterPostOne: {
        SheetShape shape =
            achievementSheet(QStringLiteral("任现职后主要专业技术工作业绩登记（一）"),
                             QStringLiteral("rzhA"), "t_rzhyja", 34);
        shape.gridName = QStringLiteral("dtlRzhA");
        return shape;
    }
    case SheetKinds::AfterPostTwo: {
        SheetShape shape =
            achievementSheet(QStringLiteral("任现职后主要专业技术工作业绩登记（二）"),
                             QStringLiteral("rzhB"), "t_rzhyjb", 30);
        shape.gridName = QStringLiteral("dtlRzhB");
        return shape;
    }
    case SheetKinds::Papers:
        return papersSheet();
    // Any kind not listed above falls through to the examinations sheet; CreateEvaluationSheet
    // rejects out-of-range kinds before this point.
    default:
        return examinationsSheet();
    }
}

// A sheet shown and stored by the editable list grid.
class ListSheet : public EvaluationSheet {
public:
    ListSheet(SheetShape shape, const SheetContext& context) : caption_(shape.caption) {
        // The grid is parented to the context's page, and Qt deletes it along with that page;
        // grid_ does not own it.
        grid_ = new EditableListGrid(shape.layout, shape.store, context.page);
        grid_->setObjectName(shape.gridName);
        grid_->setStyleSheet(QStringLiteral(
            "QTableView { selection-background-color: #87ceeb; selection-color: black; }"));
        grid_->setShowGrid(true);
        if (shape.rowHeight > 0)
            grid_->verticalHeader()->setDefaultSectionSize(shape.rowHeight);
        grid_->verticalHeader()->setSectionResizeMode(shape.resizableRows ? QHeaderView::Interactive
                                                                          : QHeaderView::Fixed);
        if (shape.resizableRows)
            grid_->verticalHeader()->setVisible(true);
        if (shape.rowMenu && context.rowMenu) {
            grid_->setContextMenuPolicy(Qt::CustomContextMenu);
            // The grid and menu pointers are captured by value. Because grid_ is the connection's
            // context object, the connection ends when the grid is destroyed. Click positions
            // arrive in viewport coordinates and are mapped to the screen for exec.
            QObject::connect(grid_, &QWidget::customContextMenuRequested, grid_,
                             [grid = grid_, menu = context.rowMenu](const QPoint& position) {
                                 menu->exec(grid->viewport()->mapToGlobal(position));
                             });
        }
        // The row number from rowMarked is ignored; any marked row simply flags the form as
        // changed.
        if (context.markDirty)
            QObject::connect(grid_, &EditableListGrid::rowMarked, grid_,
                             [markDirty = context.markDirty](int) { markDirty(); });
    }

    QWidget* widget() const override { return grid_; }

    void LoadSheet() override { grid_->LoadApplicant(CurrentId); }

    bool WriteSheet(TDbConnect& connection, QStringList& leftOut) override {
        // The result is kept until AcceptWritten, so that the grid learns only after a commit what
        // was actually stored.
        written_ = grid_->WriteRows(connection, CurrentId, LoginYear);
        leftOut << DescribeFailures(caption_, written_.leftOut);
        // Each failure is reported under the sheet's caption; the sheet counts as written only
        // when nothing was left out.
        return written_.leftOut.isEmpty();
    }

    void AcceptWritten() override {
        grid_->AcceptWritten(written_);
        written_ = {};
    }

    void AddSheetRow() override {
        const int row = grid_->AddRow();
        // Focus moves to the first value column of the new row, so typing can start at once.
        grid_->setCurrentCell(row, grid_->valueColumn(0));
    }

    void DeleteSheetRow() override { grid_->DeleteFocusedRow(CurrentId); }

    QString caption() const override { return caption_; }

    QStringList valueCaptions() const override {
        QStringList captions;
        for (const ListColumn& column : grid_->layout().values)
            captions << column.cell.caption;
        return captions;
    }

    // Returns one text list per grid row, in the grid's current row order.
    QList<QStringList> rowValues() const override {
        QList<QStringList> rows;
        for (int row = 0; row < grid_->rowCount(); ++row)
            rows << grid_->RowValues(row);
        return rows;
    }

    void AddRows(const QList<QStringList>& rows) override {
        // Each row is added through AddMarkedRow.
        for (const QStringList& values : rows)
            grid_->AddMarkedRow(values);
    }

private:
    QString caption_;
    EditableListGrid* grid_ = nullptr;
    RowsWritten written_; // of the save in progress, until its commit
};

} // namespace

std::unique_ptr<EvaluationSheet> CreateEvaluationSheet(int kind, const SheetContext& context) {
    // A kind outside the defined range yields nullptr instead of a sheet.
    if (kind < SheetKinds::First || kind > SheetKinds::Last)
        return nullptr;
    return std::make_unique<ListSheet>(sheetSpec(kind), context);
}
