#pragma once

#include <QString>

// Synthetic complete dossiers for the benchmarks: every applicant table filled, rich texts
// of a few KB with a zero byte.

// The identifier of the n-th synthetic applicant: 32 hexadecimal digits.
QString ApplicantId(int n);

// Adds count applicants of 2005 (numbers first, first + 1, ...) to the database file, one
// row in every applicant table (three in the tables of numbered rows). The variant text goes
// into every text, so the same applicants can be made to differ. Raises DatabaseError.
void FillDossiers(const QString& path, int count, int first = 0, const QString& variant = {});
