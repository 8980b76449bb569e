#pragma once

#include "editor/editorhost.h"
#include "model/projectfile.h"
#include "shell/reg.h"
#include "shell/update/updatesettings.h"
#include "shellcontext.h"

#include <functional>
#include <memory>
#include <optional>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMenu;

namespace Ui {
class Form1;
}

namespace drelm::app {

class FailureHandler;
class ProjectEditor;
class TAboutBox;
class TLimInfo;
class TMULTIP;
class TProjectInfo;

/// The windows the main window opens; all of them live as long as the main window.
struct ShellWindows {
    ProjectEditor* editor = nullptr;
    TMULTIP* setup = nullptr;
    TAboutBox* about = nullptr;
    TProjectInfo* projectInfo = nullptr;
    TLimInfo* limits = nullptr;
    /// The splash window, closed by the main window once it is up.
    QPointer<QWidget> splash;
    /// The update server's address and account, read when the update service is prepared; none leaves
    /// the service unprepared.
    std::function<update::UpdateServerSettings()> readUpdateServer;
};

/// The main window: the start screen, the project commands and the program's start-up sequence.
class TForm1 final : public QMainWindow, public editor::EditorHost {
    Q_OBJECT

public:
    TForm1(ShellContext& context, FailureHandler& failures, QWidget* parent = nullptr);
    ~TForm1() override;

    /// Hands over the other windows; the main window is created first, so they come afterwards.
    void setWindows(const ShellWindows& windows);

    // The project commands.
    void NewProjectClick();
    void ActiveProjectClick();
    void OpenfilebuttonClick();
    /// Save; false when the project was not written (nothing to save, Save As cancelled, a failed write).
    bool btnSaveClick();
    /// Save As; false when the project was not written.
    bool SaveAsClick();
    void closeprojectClick();
    void ProjectInfoClick();
    void ProgramSetupClick();
    void QuitClick();
    void HistoryClick(int n);
    void DummyLinkClick();
    void DocumentClick(const QString& fileName);
    void BtnCalcClick();
    void GetHelp(const QString& topic);
    /// Opens a file or address with the desktop; a failure is reported, naming it and the reason.
    void openOnDesktop(const QUrl& target);

    /// True when the current project may be replaced or closed.
    bool QuerySaveActiveProject();
    /// Whether a modal window other than the project editor is open.
    bool modalWindowOpen() const;
    /// Opens the file as the active project; true when it was opened. The file is checked, and its recovered
    /// work offered, before the open project is asked about: a file that cannot be opened leaves it as it
    /// was.
    bool Openfile(const QString& FileName, bool ShowEditor);
    void Load_History_File(const QString& FileName);
    void AddToHistory(const QString& FileName);
    void RefreshHistoryMenu();
    void UpdateStatusPanels();
    void FormResize();

    /// The start-up sequence of the first showing.
    void FormShow();
    void MultiFileTimerTimer();
    void SplashTimer1Timer();
    /// A later start wants to see the program: the window comes back from the task bar to the front, with
    /// any dialog open over it.
    void bringForward();

    QTimer MultiFileTimer;
    QTimer SplashTimer1;
    bool updateCheckStarted_ = false;
    QTimer TimerTerminateApp;
    shell::TReg REGIST;

    // EditorHost
    void HelpCommand(const QString& topic) override;
    void CalculatorCommand() override;
    void SaveCommand() override;
    void SaveAsCommand() override;
    void ShowLimits() override;
    void ShowProgramSetupReportLayout() override;
    void ShowProgramSetupPreferences() override;
    std::optional<QString> CurrentLogoFileName() override { return context_.logo.LogoFileName; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCommands();
    void createStatusPanels();
    void SetHistoryItem(int n, const QString& FileName);
    void placeLinksAboveBanner(int width, int height);
    /// The window's links open their targets through the main window.
    void wireLinks(QWidget* window);
    /// The file to read for opening FileName: FileName, or its recovered work when the user takes it; none
    /// when it cannot be opened (the check has said why) or the user cancels.
    std::optional<QString> fileToOpen(const QString& FileName);
    /// Opens the checked Source as the project of FileName (empty for a project never saved), after the
    /// save question; true when it was opened.
    bool openProjectFrom(const QString& Source, const QString& FileName, bool ShowEditor);
    /// Reads Source as the project of FileName: a project read from its own file has no changes, one read
    /// from recovered work has the changes that were not saved. False, the open project as it was, when the
    /// read failed.
    bool readIntoProject(const QString& Source, const QString& FileName);
    /// Names the systems of the opened project that no drive of the database matches, and what their results use.
    void tellMissingDrives();
    /// Offers the recovered work of the recovery folder, once the program is up.
    void offerRecoveredWorkAtStart();
    /// The project just read becomes the open one (the shared part of opening a file).
    void takeLoadedProject(model::ProjectData read, const QString& FileName);
    void setProjectCaption(const QString& FileName);
    /// Where the project file dialogs start: the current project's folder, else the folder last used for
    /// projects, else the user's documents folder. Never the program's own folder, which an update replaces.
    QString projectFolder() const;
    void rememberProjectFolder(const QString& FileName);
    /// Removes recent file n from the list and the settings; the later ones move up.
    void dropFromHistory(int n);
    /// No file named in the title or kept as the project's: after New, Close or a file that could not be read.
    void forgetProjectFile();
    bool saveTo(const QString& FileName);
    /// Asks whether to start a new project when none is active.
    void offerNewProject();
    QString projectName() const;

    std::unique_ptr<Ui::Form1> ui_;
    ShellContext& context_;
    FailureHandler& failures_;
    ShellWindows windows_;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QLabel* StatusPanel3 = nullptr;
    QLabel* STATUSPANEL4 = nullptr;
    QMenu* DocumentPopupMenu = nullptr;
    bool shownBefore_ = false;
    /// The recovered work the open project was read from; removed once that work is saved.
    QString recoveredFile_;
};

/// The command-line arguments after the program's name joined with single blanks.
QString JoinArguments(const QStringList& arguments);
/// The file named on the command line, made absolute against the working folder of the process that was
/// started with it, so that another instance or a later run finds the same file; empty for none.
QString CommandLineFileName(const QStringList& arguments);
/// A chosen Save As name with the program's extension in place of any other.
QString WithProjectExtension(const QString& fileName);
/// The calculator programs looked for, in the order they are preferred.
QStringList CalculatorPrograms();
/// The calculator program found on the search path, or empty.
QString FindCalculator();

} // namespace drelm::app
