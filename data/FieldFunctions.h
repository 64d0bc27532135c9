#pragma once

class TDbConnect;

// SQL functions that read a stored value the way TField::AsString and TField::AsFloat read
// it, so that a statement copying rows inside the engine converts exactly as a copy through
// data sets would:
//   field_text(x)          the value as text (FieldText)
//   field_number(x, name)  the value as a number (FieldFloat); a text that is no number fails
//                          the statement with the message naming the field and the value
// Registered on one open connection; they last as long as it. Raises DatabaseError when the
// connection's engine does not take them.
void RegisterFieldFunctions(TDbConnect& connection);
