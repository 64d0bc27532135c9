#include "EvaluationDocument.h"

FillRoutine EvaluationFillRoutine(const Tfrm_ps& /*window*/) {
    return {};
}
