#include "DatabaseSchema.h"

#include "DatabaseError.h"
#include "Statements.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString resourceText(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("缺少数据库脚本“%1”。").arg(name));
    return QString::fromUtf8(file.readAll());
}

void runScript(QSqlDatabase& db, const QString& script) {
    for (const QString& statement : SplitStatements(script)) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw DatabaseError(query.lastError().text() + QLatin1Char('\n') + statement);
    }
}

struct LocalColumn {
    const char* table;
    const char* column;
};
constexpr LocalColumn LocalColumns[] = {
    {"t_grzlother", "f_jg"}, {"t_grzlother", "f_hf"}, {"t_grzlother", "f_hj"}};

void addLocalColumns(QSqlDatabase& db) {
    for (const LocalColumn& local : LocalColumns) {
        const QString table = QLatin1String(local.table);
        const QString column = QLatin1String(local.column);
        QSqlQuery columns(db);
        if (!columns.exec(QStringLiteral("pragma table_info(%1)").arg(table)))
            throw DatabaseError(columns.lastError().text());
        bool present = false;
        while (columns.next())
            present =
                present || columns.value(1).toString().compare(column, Qt::CaseInsensitive) == 0;
        QSqlQuery add(db);
        if (!present && !add.exec(QStringLiteral("alter table %1 add column %2 TEXT COLLATE NOCASE")
                                      .arg(table, column)))
            throw DatabaseError(add.lastError().text());
    }
}

// Runs work in one transaction on a connection of its own to the file at path; the
// connection is gone when this returns.
template <typename Work> void inTransaction(const QString& path, Work work) {
    static QAtomicInteger<quint64> counter;
    const QString name = QStringLiteral("ledgerev-create-%1").arg(counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            try {
                if (!db.transaction())
                    throw DatabaseError(db.lastError().text());
                work(db);
                if (!db.commit())
                    throw DatabaseError(db.lastError().text());
            } catch (const DatabaseError& error) {
                db.rollback();
                failure = error.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

// Fills the new file at path through a connection of its own; the connection is gone
// when this returns.
void fillDatabase(const QString& path, DatabaseContent content) {
    inTransaction(path, [content](QSqlDatabase& db) {
        runScript(db, SchemaScript());
        if (content == DatabaseContent::WithCodeTables) {
            runScript(db, CodeTablesScript());
            addLocalColumns(db);
        }
    });
}

} // namespace

QString SchemaScript() {
    return resourceText(QStringLiteral(":/ledgerev/data/schema.sql"));
}

QString CodeTablesScript() {
    return resourceText(QStringLiteral(":/ledgerev/data/codetables.sql"));
}

void CreateDatabaseFile(const QString& path, DatabaseContent content) {
    const QFileInfo target(path);
    if (target.exists())
        throw DatabaseError(QStringLiteral("数据库文件“%1”已存在。").arg(path));
    if (!QDir().mkpath(target.absolutePath()))
        throw DatabaseError(QStringLiteral("无法建立文件夹“%1”。").arg(target.absolutePath()));
    const QString temporary = target.absoluteFilePath() + QStringLiteral(".") +
                              QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    try {
        fillDatabase(temporary, content);
    } catch (const DatabaseError&) {
        QFile::remove(temporary);
        throw;
    }
    // QFile::rename never replaces an existing file, so a file that appeared meanwhile
    // is kept.
    if (!QFile::rename(temporary, target.absoluteFilePath())) {
        QFile::remove(temporary);
        throw DatabaseError(QStringLiteral("无法建立数据库文件“%1”。").arg(path));
    }
}

void AddLocalColumns(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("找不到数据库文件“%1”。").arg(path));
    inTransaction(path, addLocalColumns);
}
