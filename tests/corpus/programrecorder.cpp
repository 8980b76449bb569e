/*
 * Drives the whole program in process through its windows for one record and writes what it shows
 * into the record folder, one CorpusFile per view. ProgramRecorder owns everything the program
 * needs (state, scripted messages, session, file dialogs, desktops, windows), and record() runs a
 * fixed sequence: start, set Specify PCC1, open the project and record steps 3, 5 and 6 with every
 * report, record the main window and Project Information, Save As and reopen, then write the
 * messages and file dialogs. Commands that show a modal window block inside its event loop, so
 * WhenShown acts on such windows by polling from within, and BeforeFirstShow catches the editor's
 * first showing. chosenFile_ holds the answer the next file dialog gives, and problems_ gathers
 * every failure, which RecordProject returns.
 */
#include "programrecorder.h"

#include "app/programwindows.h"
#include "model/drivedatabase.h"
#include "reportfiles.h"
#include "support/scripteddesktop.h"
#include "support/scriptedfiledialogs.h"
#include "support/scriptedmessageservice.h"
#include "support/scriptedreportdesktop.h"
#include "support/standinmailer.h"
#include "support/tempsettings.h"
#include "support/controlnames.h"

#include <memory>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

using drelm::test::Control;

namespace drelm::corpus {

namespace {

using namespace Qt::Literals::StringLiterals;

/// The update service of a program built without an update server: it does nothing.
class NoUpdates final : public shell::UpdateService {
public:
    void InitializeAutoUpdate(const QString&, const QString&, const QString&, const QString&, const QString&,
                              const QString&) override {}
    void CheckForUpdateAuto(std::function<void()>) override {}
    // Never shows a dialog: ShowUpdateDialog and UpdateNotification both answer false.
    bool ShowUpdateDialog(const QString&) override { return false; }
    void ShowProxySettingDialog() override {}
    void SetUpdateNotification(bool) override {}
    bool UpdateNotification() const override { return false; }
};

/// Runs an action on the window that a command shows modally, from inside the window's own event loop, once
/// it is up; the window is found by `matches`.
class WhenShown final {
public:
    // Polls every 5 ms because the command that opens the window does not return until the window
    // closes, so the action can only run from a timer firing inside the window's own event loop.
    WhenShown(std::function<bool(const QWidget&)> matches, std::function<void(QWidget&)> action)
        : matches_(std::move(matches)), action_(std::move(action)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            // Only a modal window is looked at; a window shown without modality is never matched.
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr || !window->isVisible() || !matches_(*window))
                return;
            // Stopped before the action runs, because the action clicks and waits and so spins the
            // event loop again; without this the same window could be matched and acted on a
            // second time.
            poll_.stop();
            seen = true;
            action_(*window);
        });
        poll_.start(5);
    }
    // The timer's slot captures this, so the object must stay where it was made.
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    // Set before the action runs; the caller reads it once the command has returned to learn
    // whether the window came up at all.
    bool seen = false;

private:
    std::function<bool(const QWidget&)> matches_;
    std::function<void(QWidget&)> action_;
    // Destroyed with the object, so polling ends when it goes out of scope even if no window ever
    // matched.
    QTimer poll_;
};

/// Runs an action when a window is about to be shown for the first time, before it handles its showing.
class BeforeFirstShow final : public QObject {
public:
    BeforeFirstShow(QWidget& window, std::function<void()> action) : action_(std::move(action)) {
        window.installEventFilter(this);
    }

protected:
    // The action is swapped out before it is called, so only the first Show event runs it;
    // returning false lets the window still handle that event itself, after the action.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && action_)
            std::exchange(action_, nullptr)();
        return false;
    }

private:
    std::function<void()> action_;
};

/// A widget's object name; for one without, its parent's with its class and place among its siblings.
QString nameOf(const QWidget& widget) {
    // For example, an unnamed QLabel at index 2 among the children of a widget named "Panel" gives
    // "Panel/QLabel#2". The index counts every child object, not only widgets, and the name climbs
    // parents until one has a name; an unnamed top-level widget has an empty parent part.
    if (!widget.objectName().isEmpty())
        return widget.objectName();
    const QWidget* parent = widget.parentWidget();
    const qsizetype place = parent == nullptr ? 0 : parent->children().indexOf(&widget);
    return u"%1/%2#%3"_s
        .arg(parent == nullptr ? QString() : nameOf(*parent), QLatin1String(widget.metaObject()->className()))
        .arg(place);
}

/// What a widget shows as text: a label's, an edit's, a selector's choice, a check box's tick; greyed ones
/// marked. Nothing for any other widget.
std::optional<QString> shownText(const QWidget& widget) {
    std::optional<QString> text;
    // The order of checks matters: a line edit inside a combo box is skipped, so an editable
    // selector is recorded once, by its current text. A disabled, ticked box with text "Foo" gives
    // "Foo [on] [greyed]".
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget);
             edit != nullptr && qobject_cast<const QComboBox*>(widget.parentWidget()) == nullptr)
        text = edit->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        text = combo->currentText();
    else if (const auto* notes = qobject_cast<const QPlainTextEdit*>(&widget))
        text = notes->toPlainText();
    else if (const auto* box = qobject_cast<const QAbstractButton*>(&widget);
             box != nullptr && box->isCheckable())
        text = box->text() + (box->isChecked() ? u" [on]"_s : u" [off]"_s);
    if (text && !widget.isEnabled())
        *text += u" [greyed]"_s;
    return text;
}

/// Every visible label, edit, selector and check box of the window or page, by object name.
void addShownTexts(CorpusFile& file, const QWidget& page, const QString& prefix = {}) {
    // findChildren searches every descendant; hidden widgets, such as those on tab pages not
    // shown, are left out, so only what the user sees right now is recorded.
    for (const QWidget* widget : page.findChildren<QWidget*>())
        if (widget->isVisible())
            if (const std::optional<QString> text = shownText(*widget))
                file.add(prefix + nameOf(*widget), *text);
}

QString messageTypeName(model::MessageType type) {
    switch (type) {
    case model::MessageType::Information:
        return u"information"_s;
    case model::MessageType::Warning:
        return u"warning"_s;
    case model::MessageType::Error:
        return u"error"_s;
    case model::MessageType::Confirmation:
        return u"confirmation"_s;
    }
    // Reached only for a value outside the four cases, which gives an empty name.
    return {};
}

QByteArray fileBytes(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened gives no bytes, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A report format of step 6's export selector: the start of its item's text, the extension of its files and
/// whether it writes each page as a picture.
struct ExportChoice {
    // Matched against the start of the selector's item text, so the item's full caption need not
    // be known.
    const char* item;
    // Used in the export folder's name, the report file's name and the phase under which messages
    // are recorded.
    const char* name;
    const char* extension;
    bool pictures;
};
// Four of the seven formats write pictures; these are skipped for projects whose pictures flag is
// false.
constexpr std::array<ExportChoice, 7> ExportChoices{{{"PDF", "pdf", "pdf", false},
                                                     {"RTF", "rtf", "rtf", false},
                                                     {"HTML", "html", "html", false},
                                                     {"GIF", "gif", "gif", true},
                                                     {"BMP", "bmp", "bmp", true},
                                                     {"JPG", "jpeg", "jpg", true},
                                                     {"TIF", "tiff", "tif", true}}};

/// The program as RunProgram builds it, with scripted message boxes and file dialogs, a desktop that only
/// notes what it is asked to open and no update server, driven through its windows by object name.
class ProgramRecorder final {
public:
    ProgramRecorder(const RecordRequest& request, Normaliser normaliser)
        : request_(request), normaliser_(std::move(normaliser)) {
        // The work folder differs from one record to the next, so its path becomes <work> in saved
        // texts, dialogs and messages.
        normaliser_.replace(QDir(request.workFolder).absolutePath(), u"<work>"_s);
        // Each command's file dialog answers with the file chosen for it; one that does not come up leaves
        // nothing behind for the next.
        fileDialogs_.unscripted = [this](const test::ScriptedFileDialogs::Dialog&) {
            // The answer is cleared as it is taken, so a second dialog before chosenFile_ is set
            // again gets an empty string.
            return std::exchange(chosenFile_, {});
        };
    }

    QStringList record() {
        // Must run first: it resets settings and state and builds the windows every later step
        // drives.
        start();
        // Only the off record goes through Program Setup, and before the project is opened, so the
        // project is loaded with the option already set.
        if (!request_.pcc1)
            setPcc1Option(false);
        // Messages are taken after each phase, so each line of messages.txt is tagged with the
        // phase it appeared in.
        takeMessages(u"start"_s);
        openAndRecord();
        recordMainWindow(u"main-opened.txt"_s);
        write(u"info-after-editor.txt"_s, projectInformation());
        takeMessages(u"project information"_s);
        saveAsAndReopen();
        // Written only after the last phase, so it holds the messages of every phase.
        messagesFile_.write(path(u"messages.txt"_s), normaliser_);
        // Last, because the scripted dialogs gather every dialog shown during the whole run.
        recordFileDialogs();
        windows_->form1.close();
        return problems_;
    }

private:
    void start() {
        // Settings and state are cleared and ProgramDir set to the shipped data folder before the
        // drive database is loaded; the windows are built only after that.
        test::ClearTestSettings();
        model::ResetProgramState(*globals_);
        globals_->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals_, messages_);
        windows_ = std::make_unique<app::ProgramWindows>(context_);
        windows_->wire(nullptr, {});
        // Printing and e-mail from step 6 then go to the scripted report desktop instead of a real
        // printer or mail program.
        windows_->fanform.reportPage().setDesktop(reportDesktop_);
        app::TForm1& form = windows_->form1;
        form.show();
        form.activateWindow();
        // A main window that does not become active is noted, but the record goes on.
        if (!QTest::qWaitForWindowActive(&form))
            problems_ << u"the main window did not become active"_s;
    }

    QString path(const QString& name) const { return QDir(request_.recordFolder).filePath(name); }
    QString workPath(const QString& name) const { return QDir(request_.workFolder).filePath(name); }

    void write(const QString& name, const CorpusFile& file) {
        // A failed write is noted in problems_ rather than stopping the record, so one missing
        // file does not hide the others.
        if (!file.write(path(name), normaliser_))
            problems_ << u"%1 could not be written"_s.arg(path(name));
    }

    void command(const char* name) {
        auto* action = Control<QAction>(windows_->form1, name);
        if (action == nullptr) {
            problems_ << u"the main window has no command %1"_s.arg(QLatin1String(name));
            return;
        }
        // Runs the command's slots at once; a modal window the command opens must therefore be
        // handled by a WhenShown made before this call.
        action->trigger();
    }

    template <typename T = QWidget>
    T* editorControl(const char* name) {
        T* control = Control<T>(windows_->fanform, name);
        if (control == nullptr)
            problems_ << u"the editor has no %1"_s.arg(QLatin1String(name));
        return control;
    }

    // Clicks at (6, 6), just inside the top-left corner; a missing control does nothing here
    // because editorControl has already noted it.
    static void click(QWidget* button) {
        if (button != nullptr)
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, 6));
    }

    void takeMessages(const QString& phase) {
        // Each message is keyed as the phase and its kind, for example "open warning".
        for (const test::ScriptedMessageService::Message& message : messages_.messages())
            messagesFile_.add(phase + u' ' + messageTypeName(message.type), message.text);
        // Cleared so a message is recorded once, under the phase in which it appeared.
        messages_.clear();
    }

    /// Program Setup's "Specify PCC1", set as the user does: its page, the box, Ok.
    void setPcc1Option(bool on) {
        const WhenShown setupShown(
            [this](const QWidget& window) { return &window == &windows_->setup; },
            [this, on](QWidget& setup) {
                auto* box = Control<QAbstractButton>(setup, "L5");
                auto* pages = Control<QTabWidget>(setup, "PageControl1");
                // The tab holding the box is clicked first, since a box on a hidden page cannot be
                // clicked.
                for (int page = 0; box != nullptr && page < pages->count(); ++page)
                    if (pages->widget(page)->isAncestorOf(box))
                        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                                          pages->tabBar()->tabRect(page).center());
                if (box != nullptr && box->isChecked() != on)
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                // SelectBtn is the Ok button; clicking it closes the window and returns control to
                // command().
                QTest::mouseClick(Control<QPushButton>(setup, "SelectBtn"), Qt::LeftButton);
            });
        command("dxBarButton1");
        const auto* box = Control<QAbstractButton>(windows_->setup, "L5");
        // The window must have appeared, closed, and left the box in the state asked for.
        if (!setupShown.seen || windows_->setup.isVisible() || box == nullptr || box->isChecked() != on)
            problems_ << u"Program Setup did not take Specify PCC1 %1"_s.arg(on ? u"on"_s : u"off"_s);
    }

    /// Opens the file by the main window's Open command and runs the work in the editor it shows, then closes
    /// the editor; false when the editor did not show.
    bool openInEditor(const QString& file, const std::function<void()>& work) {
        editor::TFANFORM& fanform = windows_->fanform;
        const WhenShown editorShown([&fanform](const QWidget& window) { return &window == &fanform; },
                                    [this, &fanform, &work](QWidget&) {
                                        // The editor is made active before the work, since
                                        // keyboard input later goes to the focused widget.
                                        fanform.activateWindow();
                                        if (!QTest::qWaitForWindowActive(&fanform))
                                            problems_ << u"the editor did not become active"_s;
                                        work();
                                        // Closed through its window handle, as from the title bar;
                                        // this ends the modal loop so the Open command can return.
                                        fanform.windowHandle()->close();
                                    });
        // Set before the command so the Open dialog answers with this file.
        chosenFile_ = file;
        command("OpenProject");
        // QTest::qWaitFor waits its default time; an editor still visible after that is noted as a
        // problem.
        if (!QTest::qWaitFor([&fanform] { return !fanform.isVisible(); }))
            problems_ << u"the editor did not close"_s;
        return editorShown.seen;
    }

    /// Project Information as it shows right after opening, before the editor is shown; then the editor's
    /// steps 3, 5 and 6.
    void openAndRecord() {
        // Fires once, before the editor handles its first Show event, so info-opened.txt sees
        // Project Information just after loading; it lives only in this function, so the reopen
        // later is not caught.
        BeforeFirstShow informationFirst(windows_->fanform,
                                         [this] { write(u"info-opened.txt"_s, projectInformation()); });
        if (!openInEditor(request_.projectFile, [this] {
                // Opening's messages are taken before any step is clicked, so they are not mixed
                // with those of the steps.
                takeMessages(u"open"_s);
                recordStep3();
                recordStep5(u"step5.txt"_s);
                takeMessages(u"steps 3 and 5"_s);
                recordReports();
            }))
            problems_ << u"the editor was not shown on opening the project"_s;
        takeMessages(u"editor"_s);
    }

    CorpusFile projectInformation() {
        CorpusFile file;
        const WhenShown shown([this](const QWidget& window) { return &window == &windows_->projectInfo; },
                              [&file](QWidget& window) {
                                  addShownTexts(file, window);
                                  QTest::mouseClick(Control<QPushButton>(window, "CloseButton"),
                                                    Qt::LeftButton);
                              });
        command("ProjectInformation");
        // When the window never came up the file says so, instead of being empty.
        if (!shown.seen)
            file.add(u"window"_s, u"(not shown)"_s);
        return file;
    }

    void recordMainWindow(const QString& name) {
        CorpusFile file;
        const app::TForm1& form = windows_->form1;
        file.add(u"title"_s, form.windowTitle());
        // A status panel that does not exist is simply left out of the file.
        for (const char* panel : {"StatusPanel1", "StatusPanel2", "StatusPanel3"})
            if (const auto* label = Control<QLabel>(form, panel))
                file.add(QLatin1String(panel), label->text());
        write(name, file);
    }

    /// Moves to a wizard step by its tab, as the user does.
    QWidget* goToStep(int step) {
        // Steps are counted from zero here: goToStep(2) shows step 3.
        auto* pages = editorControl<QTabWidget>("PageControl1");
        if (pages == nullptr)
            return nullptr;
        if (pages->currentIndex() != step)
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(step).center());
        // When the tab click did not take, for example on a disabled tab, the problem is noted but
        // the current page is still returned and recorded.
        if (pages->currentIndex() != step)
            problems_ << u"step %1 could not be shown"_s.arg(step + 1);
        return pages->currentWidget();
    }

    /// The systems tree's captions, then what step 3 shows with the root and with each system clicked.
    void recordStep3() {
        QWidget* page = goToStep(2);
        auto* tree = editorControl<QTreeWidget>("tvwSystems");
        if (page == nullptr || tree == nullptr)
            return;
        CorpusFile file;
        std::vector<QTreeWidgetItem*> targets;
        int row = 0;
        // A pre-order walk over every item; depth counts ancestors and indents each caption by two
        // spaces per level, and rows are numbered from 001.
        for (QTreeWidgetItemIterator walk(tree); *walk != nullptr; ++walk) {
            int depth = 0;
            for (const QTreeWidgetItem* up = (*walk)->parent(); up != nullptr; up = up->parent())
                ++depth;
            file.add(u"tree %1"_s.arg(++row, 3, 10, QChar(u'0')),
                     QString(depth * 2, u' ') + (*walk)->text(0));
            // Top-level items and items two levels down are the ones clicked; the first of them is
            // recorded as the root.
            if (depth == 0 || depth == 2)
                targets.push_back(*walk);
        }
        for (std::size_t n = 0; n < targets.size(); ++n) {
            QTreeWidgetItem* item = targets[n];
            // The index counts clicked items, so the second target is "system 001: ".
            const QString prefix = n == 0 ? u"root: "_s : u"system %1: "_s.arg(n, 3, 10, QChar(u'0'));
            // Scrolled first, so the item's rectangle lies inside the viewport and the click lands
            // on it.
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            // What is current after the click; empty when no item is.
            file.add(prefix + u"highlighted"_s,
                     tree->currentItem() == nullptr ? QString() : tree->currentItem()->text(0));
            addShownTexts(file, *page, prefix);
        }
        write(u"step3.txt"_s, file);
    }

    void recordStep5(const QString& name) {
        QWidget* page = goToStep(4);
        auto* systems = editorControl<QComboBox>("cboDefinedSystems");
        if (page == nullptr || systems == nullptr)
            return;
        CorpusFile file;
        addShownTexts(file, *page);
        // Every entry of the selector, not only the chosen one, numbered from 001.
        for (int n = 0; n < systems->count(); ++n)
            file.add(u"system list %1"_s.arg(n + 1, 3, 10, QChar(u'0')), systems->itemText(n));
        write(name, file);
    }

    /// The report through step 6's commands, with the report options as fresh settings have them (every page
    /// and chart): export in every format, print to a PDF file, e-mail through a stand-in mail program.
    void recordReports() {
        QWidget* page = goToStep(5);
        if (page == nullptr)
            return;
        CorpusFile options;
        addShownTexts(options, *page);
        // The options are recorded before any export, so they show what fresh settings give.
        write(u"step6.txt"_s, options);
        for (const ExportChoice& choice : ExportChoices)
            if (!choice.pictures || request_.pictures)
                recordExport(choice);
        recordPrint();
        recordEmail();
    }

    void recordExport(const ExportChoice& choice) {
        // Each format gets its own folder, so the page pictures of one export are read without
        // those of another.
        const QString folder = workPath(u"export-"_s + QLatin1String(choice.name));
        QDir().mkpath(folder);
        const QString exported = QDir(folder).filePath(u"Report."_s + QLatin1String(choice.extension));
        auto* selector = editorControl<QComboBox>("ExportSelection");
        const int item =
            selector == nullptr ? -1 : selector->findText(QLatin1String(choice.item), Qt::MatchStartsWith);
        if (item < 0) {
            problems_ << u"step 6 offers no %1 export"_s.arg(QLatin1String(choice.item));
            return;
        }
        // Chosen with the arrow keys, as from the keyboard.
        selector->setFocus();
        // Each key moves one item toward the target, as a keyboard user would.
        while (selector->currentIndex() != item)
            QTest::keyClick(selector, selector->currentIndex() < item ? Qt::Key_Down : Qt::Key_Up);
        // The export's save dialog answers with this path.
        chosenFile_ = exported;
        click(editorControl("Link2"));
        takeMessages(u"export "_s + QLatin1String(choice.name));
        CorpusFile file;
        // Picture formats write one file per page, so their folder is read; the others write the
        // one file.
        if (choice.pictures)
            AddPagePictures(file, folder);
        else if (QLatin1String(choice.name) == "pdf"_L1)
            AddPdf(file, exported);
        else if (QLatin1String(choice.name) == "rtf"_L1)
            AddRtf(file, exported);
        else
            AddHtml(file, exported);
        write(u"report-"_s + QLatin1String(choice.name) + u".txt"_s, file);
    }

    void recordPrint() {
        click(editorControl("Link1"));
        takeMessages(u"print"_s);
        CorpusFile file;
        // The scripted desktop keeps what the program asked of the printer; the printed output is
        // the PDF at printFile().
        file.add(u"job"_s, reportDesktop_.printer.jobName);
        file.add(u"proposed file"_s, reportDesktop_.printer.proposedFile);
        AddPdf(file, printFile());
        write(u"report-print.txt"_s, file);
    }

    void recordEmail() {
        const test::StandInMailer mailer;
        CorpusFile file;
        const WhenShown mailShown(
            [](const QWidget& window) { return Control<QPushButton>(window, "CreateMail") != nullptr; },
            [this, &file](QWidget& window) {
                addShownTexts(file, window, u"window: "_s);
                QTest::mouseClick(Control<QPushButton>(window, "CreateMail"), Qt::LeftButton);
                // Waits for the window to close after the click, so the mail program has been
                // called before its arguments are read.
                if (!QTest::qWaitFor([&window] { return !window.isVisible(); }))
                    problems_ << u"the e-mail window did not close"_s;
            });
        click(editorControl("Link3"));
        takeMessages(u"e-mail"_s);
        if (!mailShown.seen)
            file.add(u"window"_s, u"(not shown)"_s);
        const QStringList arguments = mailer.arguments();
        for (qsizetype n = 0; n < arguments.size(); ++n)
            file.add(u"mail program argument %1"_s.arg(n + 1), arguments[n]);
        // The attachment's bytes are written to a file so AddPdf can read them like any other PDF.
        const QString attachment = workPath(u"attachment.pdf"_s);
        QFile copy(attachment);
        if (copy.open(QIODevice::WriteOnly))
            copy.write(mailer.attachment());
        copy.close();
        AddPdf(file, attachment);
        write(u"report-email.txt"_s, file);
    }

    /// Save As to a new file through the main window, the saved file's text, then the file opened again and
    /// step 5 as it shows it.
    void saveAsAndReopen() {
        const QString saved = workPath(u"Saved.DRELMProj"_s);
        chosenFile_ = saved;
        // dxBarButton2 is Save As; its dialog answers with the path set just above.
        command("dxBarButton2");
        takeMessages(u"save as"_s);
        CorpusFile file;
        // When nothing was saved the file says "(none)" and reopening is skipped.
        if (QFileInfo::exists(saved))
            file.addLines(u"line"_s, ProgramFileText(fileBytes(saved)));
        else
            file.add(u"file"_s, u"(none)"_s);
        write(u"saved.txt"_s, file);
        // Taken after saving, so the title and status show the saved project.
        recordMainWindow(u"main-saved.txt"_s);
        if (!QFileInfo::exists(saved))
            return;
        // Only step 5 is recorded again, to show the saved file gives the same systems as the
        // original.
        if (!openInEditor(saved, [this] { recordStep5(u"step5-reopened.txt"_s); }))
            problems_ << u"the editor was not shown on opening the saved project"_s;
        takeMessages(u"reopen"_s);
    }

    /// Every file dialog the program showed, with its caption, folder, proposed name and filter.
    void recordFileDialogs() {
        CorpusFile file;
        int n = 0;
        // Each dialog becomes "dialog NN caption", numbered from 01 in the order shown, with
        // folder, proposed name and filter joined by " | ".
        for (const test::ScriptedFileDialogs::Dialog& dialog : fileDialogs_.dialogs())
            file.add(u"dialog %1 %2"_s.arg(++n, 2, 10, QChar(u'0')).arg(dialog.caption),
                     QStringList{dialog.folder, dialog.proposedName, dialog.filter}.join(u" | "_s));
        write(u"file-dialogs.txt"_s, file);
    }

    // The same path is given to the report desktop at construction and read back in recordPrint.
    QString printFile() const { return QDir(request_.workFolder).filePath(u"printed.pdf"_s); }

    // Declared before reportDesktop_, whose initialiser calls printFile() and so reads it.
    const RecordRequest request_;
    Normaliser normaliser_;
    QStringList problems_;
    CorpusFile messagesFile_;
    // The answer for the next file dialog; set just before each command that shows one.
    QString chosenFile_;
    // Member order matters: globals_ and the services come before session_ and context_, which
    // refer to them, and windows_ is last, so it is destroyed first, before anything it uses.
    std::unique_ptr<model::ProgramState> globals_ = std::make_unique<model::ProgramState>();
    test::ScriptedMessageService messages_;
    editor::ProjectSession session_{*globals_, messages_};
    test::ScriptedFileDialogs fileDialogs_;
    NoUpdates update_;
    app::TLogoState logo_;
    test::ScriptedDesktop desktop_;
    app::ShellContext context_{*globals_, session_, messages_, fileDialogs_, update_, logo_, desktop_};
    /// Outlives the editor, which keeps it.
    test::ScriptedReportDesktop reportDesktop_{fileDialogs_, printFile()};
    std::unique_ptr<app::ProgramWindows> windows_;
};

} // namespace

// A new recorder per request, so each record starts from fresh state; the normaliser is moved in
// and gains the work folder there.
QStringList RecordProject(const RecordRequest& request, Normaliser normaliser) {
    return ProgramRecorder(request, std::move(normaliser)).record();
}

} // namespace drelm::corpus
