#pragma once

#include <QMargins>

class QApplication;
class QWidget;

namespace drelm::shell {

/// The least room a window manager's frame is given around a window: a title bar and thin borders, in the
/// screen's logical pixels. Before a window is first shown its real frame is not known yet.
inline constexpr QMargins LeastWindowFrame{4, 30, 4, 6};

/// Fits a window into the available area of its screen, its frame included: a window that may be resized
/// is made no larger than the area (never below its minimum size), and one that reaches past the area is
/// moved into it, with its title bar kept on the screen when it cannot fit whole; a dialog that the program
/// did not place is left to Qt's own placement, which keeps it inside the screen. Popups, tool tips and
/// windows inside other windows are left alone.
void FitWindowIntoScreen(QWidget& window);

/// Fits every window of the application, Qt's own dialogs included, each time it is shown. Installed once,
/// however often called.
void KeepWindowsOnScreen(QApplication& application);

} // namespace drelm::shell
