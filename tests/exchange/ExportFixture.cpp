/*
 * Builds test data for the export tests. The constructor creates the local test database with its
 * code tables, and a template database holding tables only at a path under the program folder.
 * addDossier then inserts an applicant's rows into every table of the export's copy lists. It
 * reads each table's declared columns from the local file or the server catalogue and fills each
 * column with a deterministic SampleValue, except the identifying columns. submissionFiles lists
 * what the export left in the submission folder, hidden entries included and sorted by name.
 */
#include "ExportFixture.h"

#include "DatabaseSchema.h"
#include "SubmissionExport.h"
#include "SystemInfo.h"
#include "TestDatabase.h"

#include <QDir>
#include <QTest>

ExportFixture::ExportFixture() {
    if (!CreateTestDatabase(DatabaseContent::WithCodeTables))
        qFatal("no local database");
    CreateDatabaseFile(templatePath(), DatabaseContent::TablesOnly);
}

QString ExportFixture::templatePath() const {
    return env.programFolder() + QStringLiteral("ModeData/modedb.mdb");
}

QVariant SampleValue(const QString& table, const QString& column, const QString& type,
                     const QString& id, const QString& year, int row) {
    // The hash modulo 9973 plus the row number gives values that depend on table, column,
    // applicant and year. A table's second row gets a seed one higher than its first.
    const int seed = int(qHash(table + column + id + year) % 9973) + row;
    if (type.compare(QStringLiteral("BLOB"), Qt::CaseInsensitive) == 0) {
        // A blob carries rich text, a NUL and every byte value from 0 to 255, then the seed. Any
        // text conversion on the way would change it, so a byte-for-byte comparison catches it.
        QByteArray bytes = QStringLiteral("<p>%1 富文本 %2</p>").arg(column, id).toUtf8();
        bytes.append('\0');
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        bytes.append(QByteArray::number(seed));
        return bytes;
    }
    if (type.compare(QStringLiteral("REAL"), Qt::CaseInsensitive) == 0)
        return seed + 0.25;
    if (type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
        return qint64(seed);
    // Text values mix non-ASCII characters with a single quote, so both quoting and encoding are
    // exercised.
    return QStringLiteral("%1·%2'%3’值%4").arg(column, id.left(6), year).arg(seed);
}

namespace {

// The columns of a table as (position, name, declared type); on the server the type its
// column type stands for in the file's terms.
QList<QVariantList> declaredColumns(DirectDatabase& db, const QString& table) {
    if (!db.onServer())
        return db.rows(QStringLiteral("pragma table_info(%1)").arg(table));
    // The table name is lowercased because the server's catalogue stores unquoted names folded to
    // lower case.
    return db.rows(QStringLiteral("select ordinal_position,column_name,case udt_name "
                                  "when 'int8' then 'INTEGER' when 'float8' then 'REAL' "
                                  "when 'bytea' then 'BLOB' else 'TEXT' end "
                                  "from information_schema.columns where "
                                  "table_schema=current_schema() and table_name=? "
                                  "order by ordinal_position"),
                   {table.toLower()});
}

} // namespace

void ExportFixture::addDossier(const QString& id, const QString& year, const QString& name,
                               const QVariant& validityEnd) {
    DirectDatabase db;
    for (const SubmissionExport::CopyTable& table : SubmissionExport::CopyLists()) {
        const QList<QVariantList> columns = declaredColumns(db, table.name);
        QStringList names;
        for (const QVariantList& column : columns)
            names.append(column.at(1).toString().toLower());
        // Tables with an f_index column get two rows, indexed 1 and 2. Other tables get one.
        const int rowCount = names.contains(QStringLiteral("f_index")) ? 2 : 1;
        for (int row = 1; row <= rowCount; ++row) {
            QVariantList values;
            for (const QVariantList& column : columns) {
                // Exactly one value is appended per column, so values.size() is the position of
                // the current column.
                const QString columnName = names.at(values.size());
                QVariant value =
                    SampleValue(table.name, columnName, column.at(2).toString(), id, year, row);
                if (columnName == QStringLiteral("f_id"))
                    value = id;
                else if (columnName == QStringLiteral("f_year"))
                    value = year;
                else if (columnName == QStringLiteral("f_index"))
                    value = row;
                else if (table.name == QStringLiteral("t_grzl") &&
                         columnName == QStringLiteral("f_name"))
                    value = name;
                else if (table.name == QStringLiteral("t_grzl") &&
                         columnName == QStringLiteral("f_ksyxendtime"))
                    value = validityEnd;
                values.append(value);
            }
            const QStringList marks(values.size(), QStringLiteral("?"));
            // A failed insert aborts the whole test run, since no test can use a half-arranged
            // dossier.
            if (!db.exec(QStringLiteral("insert into %1(%2) values(%3)")
                             .arg(table.name, names.join(QLatin1Char(',')),
                                  marks.join(QLatin1Char(','))),
                         values))
                qFatal("cannot arrange the dossier");
        }
    }
}

QStringList ExportFixture::submissionFiles() const {
    return QDir(submissionFolder())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
