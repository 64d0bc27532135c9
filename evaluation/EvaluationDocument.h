#pragma once

#include "EvaluationForm.h"

#include <QString>
#include <QStringList>

class Tfrm_ps;
class WordDocument;

// Writes the window's current values (saved or not) into the evaluation form opened from
// zyps.docx, from the highest paragraph down so that line breaks written into a paragraph
// never move one still to be written. Raises WordError when a value cannot be written.
// Returns one line for each table of the form that could not take all its printable rows,
// saying how many were left out; empty when everything fit.
QStringList FillEvaluationDocument(const Tfrm_ps& window, WordDocument& document);

// The window's values (saved or not) the form is filled from, for the list of what it will not
// print.
EvaluationForm::Values EvaluationValues(const Tfrm_ps& window);

// A date in the form's running text: "2006年05月01日" from "2006-05-01" (missing characters
// give empty pieces); an empty date leaves room to write one by hand, "    年  月  日".
QString DateWords(const QString& text);
