#pragma once

#include <QByteArray>
#include <QString>

// Synthetic dossiers for the benchmarks: complete applicants with every applicant table
// filled (rich texts of a few KB with a zero byte).

// The identifier of the n-th synthetic applicant.
QString applicantId(int n);

// A rich text of about 3 KB ending in a zero byte.
QByteArray richText(int seed);

// Fills the local database with count applicants of 2005, one row in every applicant
// table (three in the tables of numbered rows). Raises DatabaseError on failure.
void fillDossiers(const QString& path, int count);
