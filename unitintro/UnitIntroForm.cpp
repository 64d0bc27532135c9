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

QHash<QString, Values> StoredValuesOf(TDbConnect& local, const QStringList& ids) {
    QHash<QString, Values> values;
    for (const QString& id : ids)
        values.insert(id, {});
    const auto stored =
        ReadApplicantRows(local, QStringLiteral("t_cointrod"),
                          {QStringLiteral("f_cointrod"), QStringLiteral("f_other")}, ids);
    for (auto applicant = stored.cbegin(); applicant != stored.cend(); ++applicant) {
        const QStringList& row = applicant.value().first();
        values[applicant.key()] = {StoredPlainText(row.at(0)), StoredPlainText(row.at(1))};
    }
    return values;
}

Values StoredValues(TDbConnect& local, const QString& id) {
    return StoredValuesOf(local, {id}).value(id);
}

} // namespace UnitIntroForm
