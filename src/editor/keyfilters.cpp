/*
 * Each filter answers a typed character with itself or with the null character; code 8 is
 * Backspace, which the numeric filters let through and ComboLock stops.
 */
#include "keyfilters.h"

namespace drelm::editor {
namespace {

constexpr char16_t Backspace = 8;

bool isDigit(QChar key) { return key >= u'0' && key <= u'9'; }

} // namespace

QChar KEYLOCK(QChar Key) { return isDigit(Key) || Key == u'.' || Key == Backspace ? Key : QChar(); }

QChar A110KeyPress(QChar Key) { return isDigit(Key) || Key == Backspace ? Key : QChar(); }

QChar ZipForKeyPress(QChar Key) { return A110KeyPress(Key); }

QChar ProjectNameKeyPress(QChar Key) {
    return Key == u'=' || Key == u'[' || Key == u']' ? QChar() : Key;
}

QChar ComboLock(QChar Key) { return Key == Backspace ? QChar() : Key; }

} // namespace drelm::editor
