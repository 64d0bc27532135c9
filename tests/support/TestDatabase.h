#pragma once

#include "DatabaseSchema.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A fresh database for a test, and direct access to it that bypasses the data layer, so a
// test can arrange rows and check what the code under test stored.

// Whether this test program runs on the office server engine: LEDGEREV_TEST_ENGINE is
// "postgresql", and the test server is given by LEDGEREV_TEST_PGHOST, LEDGEREV_TEST_PGPORT and
// LEDGEREV_TEST_PGUSER.
bool TestOnServer();

// Creates a new database at SystemInfo.DbPath (its folder included) from the schema; with
// WithCodeTables the code tables hold the rows of a fresh installation. On the server engine
// SystemInfo is pointed at this program's own database on the test server instead, emptied
// and given the tables afresh. Returns false, and logs the reason as a warning, when it cannot.
bool CreateTestDatabase(DatabaseContent content = DatabaseContent::TablesOnly);

// A connection of its own to a database file, opened without the data layer and removed when
// the object goes; without a path, to the database SystemInfo names (the test server's on the
// server engine, where statements are put in its terms as the data layer does). Statements
// that fail report their error through qWarning and give false or an empty result.
class DirectDatabase {
public:
    explicit DirectDatabase(const QString& path = QString());
    ~DirectDatabase();
    DirectDatabase(const DirectDatabase&) = delete;
    DirectDatabase& operator=(const DirectDatabase&) = delete;

    bool isOpen() const;
    bool exec(const QString& statement, const QVariantList& values = {});
    QList<QVariantList> rows(const QString& statement, const QVariantList& values = {});
    // The first column of the first row; invalid when there is none.
    QVariant value(const QString& statement, const QVariantList& values = {});
    // Number of rows of a table.
    int count(const QString& table);

    // Whether the connection is to the test server.
    bool onServer() const { return onServer_; }

private:
    QString inEngineTerms(const QString& statement) const;

    QString name_;
    bool onServer_ = false;
};

// The name the engine under test gives the type the file engine calls fileType ("integer",
// "real", "text", "blob") in typeof(); DirectDatabase reads typeof() on either engine.
QString StoredType(const QString& fileType);

// Makes the engine refuse the writes that event names ("before insert on t_study", "before
// update of f_gsdw on t_grzl"), of the rows meeting condition when one is given
// ("new.f_bj='2'"), with message as the engine's text, through a trigger called name;
// DropRefusingTrigger removes it again.
bool CreateRefusingTrigger(DirectDatabase& database, const QString& name, const QString& event,
                           const QString& message, const QString& condition = QString());
bool DropRefusingTrigger(DirectDatabase& database, const QString& name, const QString& event);

// Ends a test that is about the local database file (its path, its file system, its engine's
// locks) when the program runs on the server engine.
#define LOCAL_FILE_ONLY()                                                                          \
    do {                                                                                           \
        if (TestOnServer())                                                                        \
            QSKIP("about the local database file");                                                \
    } while (false)
