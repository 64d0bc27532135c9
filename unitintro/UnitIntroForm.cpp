/*
 * Checks the two introduction texts against the width of their printed cells, and turns the rows
 * of one stored read into those texts, so window and report values are judged alike.
 */
#include "UnitIntroForm.h"

#include "ApplicantRows.h"

namespace UnitIntroForm {

QList<UnprintedItem> Unprinted(const Values& values) {
    QList<UnprintedItem> items;
    PrintedCell::CheckLength(items, QStringLiteral("单位简介"), values.introduction, TextWidth, 0,
                             QStringLiteral("rdtoffice"));
    PrintedCell::CheckLength(items, QStringLiteral("其它说明"), values.other, TextWidth, 0,
                             QStringLiteral("rdtother"));
    return items;
}

const QList<StoredRead>& StoredReads() {
    static const QList<StoredRead> reads = {
        {QStringLiteral("t_cointrod"),
         {QStringLiteral("f_cointrod"), QStringLiteral("f_other")},
         {}}};
    return reads;
}

Values ValuesFrom(const ReadRows& rows) {
    const QList<QStringList> stored = rows.value(0);
    if (stored.isEmpty())
        return {};
    // Only the first row of the single read counts. Column 0 is the introduction and column 1 the
    // notes; no row gives two empty texts.
    return {StoredPlainText(stored.first().at(0)), StoredPlainText(stored.first().at(1))};
}

} // namespace UnitIntroForm
