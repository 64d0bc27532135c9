#include "SheetProposals.h"

#include "EvaluationForm.h"
#include "Helpers.h"
#include "RecordSetCustom.h"
#include "Statements.h"

#include <algorithm>

namespace SheetProposals {
namespace {

// How a stored value becomes the text of a sheet's cell.
enum class Conversion {
    Text,       // the trimmed texts of the fields, joined by a blank
    Date,       // a stored yyyymmdd date as yyyy-mm-dd
    Authorship, // the dossier's "独著" stays, any other authorship of a work is "合著"
};

// One value cell of a proposed row; no fields leave the cell empty for the user.
struct SourceColumn {
    QStringList fields;
    Conversion conversion = Conversion::Text;
};

// Stored rows one sheet takes: the table they are read from, which of its rows, what the
// user calls them, and what each value cell of the sheet receives.
struct Source {
    QList<int> kinds;
    QString table;
    QString condition; // appended to the applicant's condition
    QString origin;
    QList<SourceColumn> columns; // one per value column of the sheet
};

SourceColumn text(QStringList fields) {
    return {std::move(fields), Conversion::Text};
}

const QList<Source>& Sources() {
    static const QList<Source> sources = [] {
        using namespace SheetKinds;
        // Papers: date, title and summary, publication, authorship kind.
        const QList<SourceColumn> work = {
            {{QStringLiteral("f_pubtime")}, Conversion::Date},
            text({QStringLiteral("f_subject")}),
            text({QStringLiteral("f_publication"), QStringLiteral("f_subcn")}),
            {{QStringLiteral("f_place")}, Conversion::Authorship}};
        // Achievements: start, end, the work's name, content and role, completion and
        // effect; an award names the work and says what it earned.
        const QList<SourceColumn> award = {
            {},
            {},
            text({QStringLiteral("f_xmm")}),
            {},
            text({QStringLiteral("f_hjtime"), QStringLiteral("f_place")})};
        // Study: start, end, speciality or content, place, witness.
        const QList<SourceColumn> education = {
            {},
            {{QStringLiteral("f_edutime")}, Conversion::Date},
            text({QStringLiteral("f_specialty"), QStringLiteral("f_edulevel")}),
            text({QStringLiteral("f_eduschool")}),
            {}};
        const QList<int> achievements = {BeforePost, AfterPostOne, AfterPostTwo};
        return QList<Source>{
            {{Papers},
             QStringLiteral("t_art"),
             QStringLiteral(" and f_bj='1'"),
             QStringLiteral("代表作"),
             work},
            {{Papers},
             QStringLiteral("t_art"),
             QStringLiteral(" and f_bj='2'"),
             QStringLiteral("文章"),
             work},
            {{Papers},
             QStringLiteral("t_art"),
             QStringLiteral(" and f_bj='3'"),
             QStringLiteral("专著"),
             work},
            {achievements, QStringLiteral("t_award"), {}, QStringLiteral("专业获奖"), award},
            {{Study}, QStringLiteral("t_edu"), {}, QStringLiteral("学历"), education},
        };
    }();
    return sources;
}

// The value cells that tell one entry of a sheet from another.
QList<int> KeyColumns(int kind) {
    switch (kind) {
    case SheetKinds::Papers:
        return {1};
    case SheetKinds::Study:
        return {1, 3};
    default:
        return {2};
    }
}

QString CellValue(TCustomRecordSet& rows, const SourceColumn& column) {
    QStringList parts;
    for (const QString& field : column.fields) {
        const QString value = rows.FieldByName(field).AsString().trimmed();
        if (!value.isEmpty())
            parts << value;
    }
    const QString value = parts.join(QLatin1Char(' '));
    switch (column.conversion) {
    case Conversion::Date:
        return ShownDate(value);
    case Conversion::Authorship:
        return value.isEmpty() || value == QStringLiteral("独著") ? value : QStringLiteral("合著");
    case Conversion::Text:
        break;
    }
    return value;
}

} // namespace

bool HasSource(int kind) {
    return std::ranges::any_of(
        Sources(), [kind](const Source& source) { return source.kinds.contains(kind); });
}

bool AlreadyPresent(int kind, const QStringList& proposal, const QList<QStringList>& rows) {
    const QList<int> keys = KeyColumns(kind);
    return std::ranges::any_of(rows, [&](const QStringList& row) {
        return std::ranges::all_of(keys, [&](int key) {
            return row.value(key).trimmed().compare(proposal.value(key).trimmed(),
                                                    Qt::CaseInsensitive) == 0;
        });
    });
}

std::optional<QList<Proposal>> ProposedRows(int kind, const QString& applicantId,
                                            const QList<QStringList>& present) {
    QList<Proposal> proposals;
    QList<QStringList> taken = present;
    for (const Source& source : Sources()) {
        if (!source.kinds.contains(kind))
            continue;
        TDataPacket packet;
        if (!OpenQuery(SelectSql(QStringLiteral("*"), source.table,
                                 QStringLiteral(" and f_id=") + QuotedValue(applicantId) +
                                     source.condition + QStringLiteral(" order by f_index")),
                       packet))
            return std::nullopt;
        TCustomRecordSet rows;
        rows.SetData(packet);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList values;
            for (const SourceColumn& column : source.columns)
                values << CellValue(rows, column);
            const bool nothingToTell = std::ranges::all_of(
                KeyColumns(kind), [&values](int key) { return values.value(key).isEmpty(); });
            if (nothingToTell || AlreadyPresent(kind, values, taken))
                continue;
            taken << values;
            proposals.append({values, source.origin});
        }
    }
    return proposals;
}

} // namespace SheetProposals
