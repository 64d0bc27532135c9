#pragma once

#include "WordTemplate.h"

class Tfrm_ps;

// The fill routine of the window's "存Word": writes the window's current values (saved or
// not) into the evaluation form. An empty routine while the form's document is not
// provided; the command then says so instead of writing a partial document.
FillRoutine EvaluationFillRoutine(const Tfrm_ps& window);
