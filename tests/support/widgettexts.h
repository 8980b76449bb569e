#pragma once

#include <QString>

class QWidget;

namespace drelm::test {

/// What a control shows: a label's caption, an edit's, a combo's or a memo's text, a button's caption.
QString WidgetText(const QWidget& control);

/// Whether the control is shown as far as it itself decides: not hidden by itself (a page of a tab control:
/// its tab shown), whatever its window or parents do.
bool ShowsItself(const QWidget& control);

} // namespace drelm::test
