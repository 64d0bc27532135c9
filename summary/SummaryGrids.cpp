/*
 * Builds the column tables (ListLayout) and save rules (ListStore) for the summary window's three
 * EditableListGrid lists. value() describes one visible column: its grid name, a second name
 * stored as copyName, caption, database field, width and kind. layout() adds the marker, index and
 * sequence column names. Work history and awards map grid columns back to table columns for
 * writing. Works carry no mappings and are shown read-only.
 */
#include "SummaryGrids.h"

namespace SummaryGrids {

namespace {

using Kind = GridColumn::Kind;

// compareAsDate is set exactly when the column kind is Date, so only date columns compare as
// dates.
ListColumn value(const char* name, const char* copyName, const QString& caption, const char* field,
                 int width, Kind kind = Kind::Text) {
    ListColumn column;
    column.cell.name = QLatin1String(name);
    column.cell.caption = caption;
    column.cell.kind = kind;
    column.cell.width = width;
    column.copyName = QLatin1String(copyName);
    column.field = QLatin1String(field);
    column.compareAsDate = kind == Kind::Date;
    return column;
}

// The values are moved into the layout; their order becomes the order of the visible value
// columns.
ListLayout layout(const char* marker, const char* index, const char* sequence,
                  QList<ListColumn> values) {
    ListLayout result;
    result.markerName = QLatin1String(marker);
    result.indexName = QLatin1String(index);
    result.sequenceName = QLatin1String(sequence);
    result.values = std::move(values);
    return result;
}

} // namespace

// The two date columns come first, then unit and position. All four are trimmed when loaded.
ListLayout WorkHistoryLayout() {
    ListLayout result = layout(
        "dxburmodi", "dtindex", "dtshowindex",
        {value("dxburstarttime", "dxburstarttimeold", QStringLiteral("工作开始时间"), "f_startdate",
               110, Kind::Date),
         value("dxburendtime", "dxburendtimeold", QStringLiteral("工作结束时间"), "f_enddate", 110,
               Kind::Date),
         value("dtbursar", "dxburold", QStringLiteral("工作单位"), "F_workdw", 360),
         value("dxburworkzw", "dxburworkzwold", QStringLiteral("工作职务"), "f_workzw", 200)});
    for (ListColumn& column : result.values)
        column.trimOnLoad = true;
    return result;
}

// The work history shares t_bursar with the evaluation table, whose "从事何专业技术工作" is
// kept in f_bursar: an insert writes it empty, an update leaves it as it is.
ListStore WorkHistoryStore() {
    using namespace History;
    // The first value list carries the fixed empty f_bursar plus the four columns; the second has
    // only the four. Each entry maps a table column to a grid column number from
    // SummaryGrids::History (7 to 10).
    return {QStringLiteral("T_bursar"),
            QStringLiteral("f_index"),
            QStringLiteral("t_bursar"),
            {StoredValue::Fixed(QStringLiteral("f_bursar"), QString()),
             {QStringLiteral("F_startdate"), Start},
             {QStringLiteral("f_enddate"), End},
             {QStringLiteral("F_workdw"), Unit},
             {QStringLiteral("F_workzw"), Position}},
            {{QStringLiteral("f_startdate"), Start},
             {QStringLiteral("f_enddate"), End},
             {QStringLiteral("f_workdw"), Unit},
             {QStringLiteral("f_workzw"), Position}}};
}

ListLayout AwardsLayout() {
    return layout(
        "dxrewmodi", "dtrewindex", "dtrewshowindex",
        {value("dtrewxmm", "dxrewoldmm", QStringLiteral("奖项名称"), "f_xmm", 260),
         value("dtrewtime", "dxrewoldtime", QStringLiteral("获奖时间、等级和授奖单位"), "f_hjtime",
               360),
         value("dtrewplace", "dxrewoldplace", QStringLiteral("所处名次"), "f_place", 110)});
}

// Both value lists are the same three mappings (grid columns 6 to 8), so every write touches the
// same columns.
ListStore AwardsStore() {
    using namespace Awards;
    const QList<StoredValue> values = {{QStringLiteral("f_xmm"), Name},
                                       {QStringLiteral("f_hjtime"), Time},
                                       {QStringLiteral("f_place"), Place}};
    return {QStringLiteral("T_award"), QStringLiteral("f_index"), QStringLiteral("t_award"), values,
            values};
}

// Only the CN number column (index 2) is trimmed on load. The sequence column is hidden and the
// grid is read-only, so the window cannot change works.
ListLayout WorksLayout() {
    ListLayout result =
        layout("dxsubmodi", "dtsubindex", "dtsubshowindex",
               {value("dtsubject", "dxsubjectold", QStringLiteral("文章标题"), "f_subject", 280),
                value("dtsubpub", "dxsubpubold", QStringLiteral("刊物名称"), "f_publication", 200),
                value("dxcolsubcn", "dxcolsubcnold", QStringLiteral("刊号CN"), "f_subcn", 120),
                value("dtsubtime", "dxsubtimeold", QStringLiteral("发表时间"), "f_pubtime", 100,
                      Kind::Date),
                value("dtsubplace", "dxsubplaceold", QStringLiteral("第几作者"), "f_place", 90)});
    result.values[2].trimOnLoad = true;
    result.sequenceHidden = true;
    result.readOnly = true;
    return result;
}

// The works are entered in the dossier; this list only reads them.
ListStore WorksStore() {
    // Both value lists are empty, so this store maps no grid column to a table column.
    return {
        QStringLiteral("T_art"), QStringLiteral("f_bj,f_index"), QStringLiteral("t_art"), {}, {}};
}

} // namespace SummaryGrids
