#pragma once

#include <QString>

class TDbConnect;

// The tables of the local database and of the submission template, kept as SQL scripts
// compiled into the program.

enum class DatabaseContent {
    TablesOnly,     // the submission template: tables, no rows
    WithCodeTables, // a fresh local database: tables and the code tables' rows
};

// The script that creates every table.
QString SchemaScript();
// The same tables for the office's PostgreSQL server: text columns are citext (compared
// without regard to letter case, as the file's are), whole numbers bigint, numbers with a
// fraction double precision, binary values bytea.
QString ServerSchemaScript();
// The script that fills the code tables of a fresh installation.
QString CodeTablesScript();

// Creates a database file that does not exist yet. The file is built under a temporary
// name in the same folder and put in place only when complete, so a failure leaves
// nothing under the final name; an existing file is never touched. Raises DatabaseError.
void CreateDatabaseFile(const QString& path, DatabaseContent content);
// Creates a fresh local database at path from a copy of the empty submission database
// templateFile, with the code tables filled, in the same way. Raises DatabaseError.
void CreateDatabaseFromTemplate(const QString& templateFile, const QString& path);

// Columns of the local database that the submission file does not have: values only the
// printed forms need (籍贯, 婚否 and 户籍 of the evaluation form); and the table of save
// versions (t_saveversion) that keeps workstations from overwriting each other's saves. A local
// database made by CreateDatabaseFile with the code tables has them; AddLocalColumns adds those an
// older local database lacks and leaves the others as they are. Raises DatabaseError.
void AddLocalColumns(const QString& path);

// Brings a database made by an earlier version of the program up to the schema script: the
// tables, columns and indexes the script has and the database lacks are added, all in one
// transaction; nothing that is there is changed, and a database that lacks nothing is not
// written to. Returns the number of tables, columns and indexes added. Raises DatabaseError.
int UpgradeSchema(TDbConnect& connection);

// Creates the program's tables with the columns and tables only the program's own database
// has (AddLocalColumns), and with WithCodeTables the code tables' rows of a fresh
// installation, on an empty server database, all in one transaction.
// Raises DatabaseError (nothing is created then).
void CreateServerSchema(TDbConnect& connection, DatabaseContent content);

// At program start: the local database brought up to the schema script, with the columns
// only the local database has (AddLocalColumns); an office server database that is still
// empty gets the program's tables (CreateServerSchema). A failure is reported through AskBox
// and the program goes on with the database as it is; a missing database is left to the
// login to report.
void UpgradeLocalDatabase();
