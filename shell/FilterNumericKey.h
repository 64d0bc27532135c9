#pragma once

#include <QChar>

class QLineEdit;

// Key filter for numeric edit fields, called before a typed character reaches the edit:
// replaces the key by character 0 (no key) when the text it would give (the selection
// replaced by it, or the key put in at the caret) is no text the edit may hold.
void FilterNumericKey(const QLineEdit* edit, bool allowMinus, int decimals, QChar& key);
