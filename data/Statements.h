#pragma once

#include <QString>

// The four statement shapes every window composes its statements from, and the helpers
// that put values into them.
//
// Values are never pasted into a statement as they stand:
// - a value written between quotes goes through QuotedValue, which makes the text valid
//   (ValidText) and doubles embedded apostrophes, so no typed text can end the literal early
//   or cut the statement;
// - a value written without quotes (row numbers, amounts, scores) goes through BareNumber,
//   which passes a number through and turns anything else into a marker that makes the
//   statement fail before it reaches the database.
// Together they guarantee that no text a user types changes what a statement does.

// "select %s from %s where 1=1 %s"
QString SelectSql(const QString& columns, const QString& table, const QString& condition);
// "insert into %s(%s) values(%s)"
QString InsertSql(const QString& table, const QString& columns, const QString& values);
// "update %s set %s where 1=1 %s"
QString UpdateSql(const QString& table, const QString& assignments, const QString& condition);
// "delete from %s where 1=1 %s"
QString DeleteSql(const QString& table, const QString& condition);

// The one rule for text on its way to the database engine. The engine reads statements and
// bound values as UTF-16: an unpaired surrogate would be joined with the code unit after it
// (eating a closing apostrophe) and U+0000 ends the text it is read from. So:
// - an unpaired surrogate becomes U+FFFD (the replacement character);
// - U+0000 is removed;
// - U+FFFE and U+FFFF become U+FFFD, because the engine hands them back as nothing else, and
//   what is stored must be what is read;
// every other character, the other noncharacters included, is kept exactly. Quoted values,
// bound values and the stored rich texts all go through it.
QString ValidText(const QString& text);

// The valid text (ValidText) between single quotes, every apostrophe inside doubled: O'Neil
// gives 'O''Neil'.
QString QuotedValue(const QString& text);

// The trimmed text when it is a decimal number (optional sign, digits, optional fraction,
// optional exponent); otherwise a marker that every statement containing it is refused for.
QString BareNumber(const QString& text);
QString BareNumber(qint64 number);
QString BareNumber(double number);

// The engines statements are written for: the local file's, and the office server's.
enum class SqlDialect { Sqlite, Postgres };

// Makes a statement written in the old engine's dialect acceptable to ours, in one place:
// "delete * from" becomes "delete from", and the text is made valid (ValidText). Throws
// DatabaseError when the statement carries a BareNumber marker (U+0000, which no quoted value
// holds), naming the value that is not a number.
// For the server, the local file's own words outside quoted values are put in the server's
// terms as well: "temp." names the session's temporary tables (pg_temp.), "collate nocase" goes
// (the server's text columns ignore letter case themselves), ifnull( becomes coalesce( and
// "insert or ignore into ..." becomes "insert into ... on conflict do nothing".
QString TranslateStatement(const QString& statement, SqlDialect dialect = SqlDialect::Sqlite);

// Replaces the one "%s" that stands outside quoted literals by the replacement. Returns
// false (and leaves statement untouched) when there is none or more than one; a "%s"
// typed inside a quoted value is never touched.
bool SubstitutePlaceholder(QString& statement, const QString& replacement);

// The statement split at the semicolons outside quoted literals, each part trimmed, empty
// parts dropped. Used for the schema script.
QStringList SplitStatements(const QString& script);
