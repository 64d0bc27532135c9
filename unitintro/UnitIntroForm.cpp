#include "UnitIntroForm.h"

#include "AdoDbCustom.h"
#include "Statements.h"

namespace UnitIntroForm {

QList<UnprintedItem> Unprinted(const Values& values) {
    QList<UnprintedItem> items;
    PrintedCell::CheckLength(items, QStringLiteral("单位简介"), values.introduction, TextWidth, 0,
                             QStringLiteral("rdtoffice"));
    PrintedCell::CheckLength(items, QStringLiteral("其它说明"), values.other, TextWidth, 0,
                             QStringLiteral("rdtother"));
    return items;
}

Values StoredValues(TDbConnect& local, const QString& id) {
    const TDataPacket packet =
        local.Query(SelectSql(QStringLiteral("f_cointrod,f_other"), QStringLiteral("t_cointrod"),
                              QStringLiteral(" and f_id=") + QuotedValue(id)));
    Values values;
    if (!packet.rows.isEmpty()) {
        values.introduction = StoredPlainText(packet.rows.first().value(0).toString());
        values.other = StoredPlainText(packet.rows.first().value(1).toString());
    }
    return values;
}

} // namespace UnitIntroForm
