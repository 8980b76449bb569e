#pragma once

#include "engine/editorcontrols.h"
#include "model/projectfile.h"

#include <QString>

class QWindow;

namespace drelm::app {

/// The project editor as the main window and the other shell windows use it. The program implements it
/// over the wizard window; tests implement it with a fake.
class ProjectEditor {
public:
    virtual ~ProjectEditor() = default;

    /// Shows the editor modally and returns when the user closes it.
    virtual void showModal() = 0;
    virtual bool isShowing() const = 0;
    virtual void closeWindow() = 0;

    /// Copies the loaded project record into the editor's pages.
    virtual void Transfer_Record_To_Project() = 0;
    /// Shows the project record, now holding a new project's defaults, with no notes, systems or results; the
    /// system page starts its first system from the defaults.
    virtual void StartNewProject() = 0;
    /// Shows system record n on the system page.
    virtual void Transfer_Record_To_System(int system) = 0;
    virtual void Update_System_Counter() = 0;
    /// A project was read: the editor's systems tree takes its systems, in their order, its results are
    /// calculated, so that every window shows them whether or not the editor is opened, and the system page
    /// starts a new system from the defaults.
    virtual void projectLoaded() {}
    /// Program Setup stored its options: the charts' value marks take the resolutions at once and, while the
    /// editor is closed, an open project's results the limits.
    virtual void optionsChanged() {}
    /// The editor's own window, while it is shown; modal windows above it hold back a hand-over.
    virtual const QWindow* window() const { return nullptr; }
    /// Switches the editor to its system page without showing the window.
    virtual void Show_System_Page() = 0;

    /// Copies the customer's texts as the editor shows them into the project record, for saving.
    virtual void Update_Record_Project() = 0;
    /// The editor's fields that a project file stores, for saving.
    virtual model::TProjectEditorFields projectFields() const = 0;
    /// Rebuilds the save and print order of the systems from the systems tree.
    virtual void BuildSystemOrder() = 0;
    /// The notes of the project just read, for the editor's hidden notes field.
    virtual void setNotes(const QString& notes) = 0;

    /// The editor's controls by object name (the `ProjectName` edit, the result labels).
    virtual engine::EditorControls& controls() = 0;
};

} // namespace drelm::app
