#pragma once

#include <QChar>

namespace drelm::editor {

// Key filters of the editor's inputs: each gets a typed character and answers it, or the null character to
// discard it.

/// Numbers with decimals: digits, '.' and Backspace.
QChar KEYLOCK(QChar Key);
/// Whole numbers (quantity, zip code): digits and Backspace.
QChar A110KeyPress(QChar Key);
QChar ZipForKeyPress(QChar Key);
/// Texts that the project file stores: everything but '=', '[' and ']', which structure the file.
QChar ProjectNameKeyPress(QChar Key);
/// Pick-only combos: everything but Backspace.
QChar ComboLock(QChar Key);

} // namespace drelm::editor
