/*
 * Finds the other applicants of a year who share a work unit, in one query per call. The query
 * reads each applicant's id, name, work unit, a unit nature (from the nature code's table, else
 * from their stored introduction, else empty) and how many introduction rows they have. The work
 * units are then matched in code.
 */
#include "UnitColleagues.h"

#include "RecordSetCustom.h"
#include "Statements.h"

namespace UnitColleagues {

bool SameWorkUnit(const QString& a, const QString& b) {
    // Both sides are trimmed before the case-insensitive compare, so "ab " and " AB" count as one
    // unit.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QList<Colleague> Colleagues(const QString& id, const QString& year, const QString& workUnit) {
    QList<Colleague> colleagues;
    if (workUnit.trimmed().isEmpty())
        return colleagues;
    // Work units are compared here rather than by the engine, whose letter case rule covers
    // only A to Z.
    const QString columns =
        QStringLiteral("g.f_id,g.f_name,g.f_workdw,"
                       "coalesce((select d.f_name from t_dwxz d where d.f_index=g.f_dwxz limit 1),"
                       "(select c.f_dwxz from t_cointrod c where c.f_id=g.f_id limit 1),''),"
                       "(select count(*) from t_cointrod c where c.f_id=g.f_id)");
    TDataPacket packet;
    // The applicant asking is left out by id and only the given year is read. Rows come in card
    // number order, and the filter below keeps that order.
    if (!OpenQuery(SelectSql(columns, QStringLiteral("t_grzl g"),
                             QStringLiteral(" and g.f_year=") + QuotedValue(year) +
                                 QStringLiteral(" and g.f_id<>") + QuotedValue(id) +
                                 QStringLiteral(" order by g.f_cardid")),
                   packet))
        return colleagues;
    for (const QVariantList& row : std::as_const(packet.rows)) {
        // Column 2 is the work unit. Column 3, the unit nature, is trimmed. A count above zero in
        // column 4 marks a colleague who already has a stored introduction.
        if (SameWorkUnit(row.value(2).toString(), workUnit))
            colleagues.append({row.value(0).toString(), row.value(1).toString().trimmed(),
                               row.value(3).toString().trimmed(), row.value(4).toInt() > 0});
    }
    return colleagues;
}

} // namespace UnitColleagues
