#pragma once

class QWindow;

namespace drelm::app {

/// The project editor as the main window and the other shell windows use it. The program implements it
/// over the wizard window; tests implement it with a fake. The editor shows the open project by itself.
class ProjectEditor {
public:
    virtual ~ProjectEditor() = default;

    /// Shows the editor modally and returns when the user closes it.
    virtual void showModal() = 0;
    virtual bool isShowing() const = 0;
    virtual void closeWindow() = 0;
    /// The editor's own window, while it is shown; modal windows above it hold back a hand-over.
    virtual const QWindow* window() const { return nullptr; }
    /// Switches the editor to its system page without showing the window.
    virtual void Show_System_Page() = 0;
    /// The field being typed in gives the project its value, as leaving it does: before the project is
    /// written where the program ends.
    virtual void leaveFieldBeingEdited() {}
};

} // namespace drelm::app
