#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The synthetic dossiers the benchmarks work on.

// The identifier of the n-th applicant: 32 hexadecimal digits.
QString BenchApplicantId(int n);

// Fills the database at path with count complete applicants of 2005: one row in every
// applicant table (three in the tables of numbered rows), every column filled (rich texts of
// a few KB with a zero byte, distinct card numbers, a pass certificate and score the admission
// rules accept). Raises DatabaseError.
void FillBenchDossiers(const QString& path, int count);

// Points the program at a new program folder inside folder with a local database of count
// applicants (FillBenchDossiers) and, withTemplate, the empty submission template. Prints the
// reason and returns false when it cannot.
bool PrepareBenchProgram(const QString& folder, int count, bool withTemplate);

// "[RUNS] [SIZE...]": the runs (5 unless given) and the sizes (defaultSizes unless given);
// no sizes when one is not a positive number.
struct BenchArguments {
    int runs = 5;
    QList<int> sizes;
};
BenchArguments ParseBenchArguments(QStringList arguments, const QList<int>& defaultSizes);

// The rows of the copy lists' tables in the database at path, for telling that two copies or
// merges agree; 0 when the file cannot be opened.
qint64 BenchRowsIn(const QString& path);

// Runs one statement on the database at path, for a benchmark's own changes to its data;
// false when the file cannot be opened or the statement fails.
bool BenchExecOn(const QString& path, const QString& statement);

// The office server the benchmarks measure against: the one the tests use, named by
// LEDGEREV_TEST_PGHOST, LEDGEREV_TEST_PGPORT and LEDGEREV_TEST_PGUSER (scripts/test-server.sh
// starts one). False when LEDGEREV_TEST_PGHOST is not set.
bool BenchServerGiven();

// Makes the database on the bench server afresh, with the program's tables and the code
// tables, and copies every applicant row of the local database at localPath into it. Prints
// the reason and returns false when it cannot. The path is taken as a copy: the program is
// pointed at the server before the local database is read, so SystemInfo.DbPath itself may
// be passed.
bool PrepareBenchServer(const QString& database, QString localPath);

// Points the program (SystemInfo) at the database on the bench server.
void PointAtBenchServer(const QString& database);

// Removes the database from the bench server.
void DropBenchServerDatabase(const QString& database);
