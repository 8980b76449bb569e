// drelm_corpus: a record of everything the program shows and prints for a fixed set of projects, and a
// comparison of two such records, so that a change of the program's inside is shown to change nothing a
// user sees.
//
//   drelm_corpus record <folder> [--jobs N] [--only NAME]... [--keep FOLDER]
//       writes the corpus of every project (or of those named), N at a time; --keep leaves the files the
//       program wrote (the saved projects, the exported reports) in FOLDER
//   drelm_corpus compare <before> <after>
//       lists the differences; exit code 1 if any
//
// Each project is recorded twice, with Program Setup's "Specify PCC1" on and off, into a folder
// "<project>.pcc1-on" or "<project>.pcc1-off": the project file as made (project.txt), Project Information
// right after opening (info-opened.txt) and after the editor was shown (info-after-editor.txt), the systems
// tree and step 3 for the root and each system clicked (step3.txt), step 5 (step5.txt), step 6
// (step6.txt), the report exported in every format, printed and e-mailed (report-*.txt), the main window's
// title and status (main-*.txt), the project as Save As writes it (saved.txt), step 5 after opening the
// saved file (step5-reopened.txt) and every message shown (messages.txt). Every file holds one value per
// line, "name<TAB>text".
//
// Normalised, as they change from one record to the next: today's date (in the project file, the report's
// texts, and blanked on the first page of a picture export), the temporary folders the tool works in (its
// home, configuration, runtime and work folders), the source folder of the drive database, and the creation
// and change stamps and the file size of a PDF.
// A record that runs past midnight may show the date it started with and the next one.
//
// The program runs in process, offscreen, with fresh settings for every record, the shipped drive database,
// scripted message boxes and file dialogs (the first button answers each question), and a stand-in mail
// program; the locale is en_US, and glyphs are rendered without the font engine's cache (see main).

#include "app/failurehandler.h"
#include "app/programwindows.h"
#include "corpuscompare.h"
#include "corpusfile.h"
#include "corpusprojects.h"
#include "programrecorder.h"
#include "reportfiles.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace drelm::corpus {

namespace {

using namespace Qt::Literals::StringLiterals;

/// One record: a project with Specify PCC1 on or off.
struct RecordJob {
    const CorpusProject* project;
    bool pcc1;
    QString name() const { return project->name + (pcc1 ? u".pcc1-on"_s : u".pcc1-off"_s); }
};

Normaliser baseNormaliser() {
    Normaliser normaliser;
    const QDate today = QDate::currentDate();
    for (const QLocale& locale : {QLocale(), QLocale::system(), QLocale::c()})
        for (const QLocale::FormatType format :
             {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat})
            normaliser.replace(locale.toString(today, format), u"<today>"_s);
    normaliser.replace(today.toString(Qt::ISODate), u"<today>"_s);
    normaliser.replace(QStringLiteral(DRELM_DATA_DIR), u"<data>"_s);
    for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"})
        normaliser.replace(qEnvironmentVariable(variable), u"<%1>"_s.arg(QLatin1String(variable)));
    return normaliser;
}

/// Records one project into its folder of the corpus; false, with what went wrong on the error output, when
/// anything did.
bool recordJob(const RecordJob& job, const QString& corpus, const QString& work) {
    const QString recordFolder = QDir(corpus).filePath(job.name());
    const QString workFolder = QDir(work).filePath(job.name());
    QDir(recordFolder).removeRecursively();
    QDir().mkpath(recordFolder);
    QDir().mkpath(workFolder);
    const QString projectFile = QDir(workFolder).filePath(job.project->name + u".DRELMProj"_s);
    QTextStream errors(stderr);
    if (!job.project->write(projectFile)) {
        errors << job.name() << ": the project file could not be written\n";
        return false;
    }
    Normaliser normaliser = baseNormaliser();
    CorpusFile input;
    QFile file(projectFile);
    if (file.open(QIODevice::ReadOnly))
        input.addLines(u"line"_s, ProgramFileText(file.readAll()));
    input.write(QDir(recordFolder).filePath(u"project.txt"_s), normaliser);
    const QStringList problems =
        RecordProject({projectFile, job.pcc1, job.project->pictures, recordFolder, workFolder}, normaliser);
    for (const QString& problem : problems)
        errors << job.name() << ": " << problem << "\n";
    return problems.isEmpty();
}

std::vector<RecordJob> jobsOf(const std::vector<CorpusProject>& projects, const QStringList& only) {
    std::vector<RecordJob> jobs;
    for (const CorpusProject& project : projects)
        if (only.isEmpty() || only.contains(project.name))
            for (const bool pcc1 : {true, false})
                jobs.push_back({&project, pcc1});
    return jobs;
}

/// Runs the records as processes of this program, `count` at a time; whether all succeeded.
bool recordInProcesses(const std::vector<RecordJob>& jobs, const QString& corpus, const QString& keep,
                       int count) {
    QTextStream out(stdout);
    std::size_t next = 0;
    int running = 0;
    bool ok = true;
    QEventLoop loop;
    std::vector<std::unique_ptr<QProcess>> processes;
    const auto startNext = [&](auto& self) -> void {
        while (running < count && next < jobs.size()) {
            const RecordJob& job = jobs[next++];
            auto& process = processes.emplace_back(std::make_unique<QProcess>());
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            QObject::connect(process.get(), &QProcess::finished, &loop, [&, name = job.name()](int code) {
                out << name << (code == 0 ? "\n" : " FAILED\n") << Qt::flush;
                ok = ok && code == 0;
                --running;
                self(self);
                if (running == 0)
                    loop.quit();
            });
            process->start(QCoreApplication::applicationFilePath(),
                           {u"record-one"_s, corpus, job.project->name, job.pcc1 ? u"on"_s : u"off"_s, keep});
            ++running;
        }
    };
    startNext(startNext);
    if (running > 0)
        loop.exec();
    return ok;
}

/// The files the program writes go to the folder named by --keep, else to a temporary one.
class WorkFolder {
public:
    explicit WorkFolder(const QString& keep)
        : path_(keep.isEmpty() ? temporary_.path() : QDir(keep).absolutePath()) {}
    const QString& path() const noexcept { return path_; }

private:
    QTemporaryDir temporary_;
    QString path_;
};

int record(const QStringList& arguments) {
    QTextStream errors(stderr);
    if (arguments.size() < 3 || arguments.size() % 2 == 0) {
        errors << "usage: drelm_corpus record <folder> [--jobs N] [--only NAME]... [--keep FOLDER]\n";
        return 2;
    }
    const QString corpus = QDir(arguments[2]).absolutePath();
    int jobCount = 1;
    QStringList only;
    QString keep;
    for (qsizetype n = 3; n + 1 < arguments.size(); n += 2) {
        if (arguments[n] == u"--jobs"_s)
            jobCount = std::max(1, arguments[n + 1].toInt());
        else if (arguments[n] == u"--only"_s)
            only << arguments[n + 1];
        else if (arguments[n] == u"--keep"_s)
            keep = QDir(arguments[n + 1]).absolutePath();
    }
    const std::vector<CorpusProject> projects = CorpusProjects();
    const std::vector<RecordJob> jobs = jobsOf(projects, only);
    QDir().mkpath(corpus);
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    if (jobCount > 1) {
        ok = recordInProcesses(jobs, corpus, keep, jobCount);
    } else {
        const WorkFolder work(keep);
        for (const RecordJob& job : jobs) {
            QTextStream(stdout) << job.name() << Qt::endl;
            ok = recordJob(job, corpus, work.path()) && ok;
        }
    }
    QTextStream(stdout) << jobs.size() << " records in " << clock.elapsed() / 1000 << " s\n";
    return ok ? 0 : 1;
}

/// One record, as a process of the parallel record: record-one <folder> <project> on|off <keep folder>.
int recordOne(const QStringList& arguments) {
    const std::vector<CorpusProject> projects = CorpusProjects();
    for (const CorpusProject& project : projects)
        if (arguments.size() == 6 && project.name == arguments[3]) {
            const WorkFolder work(arguments[5]);
            return recordJob({&project, arguments[4] == u"on"_s}, arguments[2], work.path()) ? 0 : 1;
        }
    QTextStream(stderr) << "no such record\n";
    return 2;
}

int compare(const QStringList& arguments) {
    QTextStream out(stdout);
    if (arguments.size() != 4) {
        QTextStream(stderr) << "usage: drelm_corpus compare <before> <after>\n";
        return 2;
    }
    return CompareCorpora(arguments[2], arguments[3], out) == 0 ? 0 : 1;
}

} // namespace

} // namespace drelm::corpus

int main(int argc, char* argv[]) {
    // Folders of the run's own, so that no record touches the user's settings or files or sees another's, and
    // the locale and platform fixed.
    const QTemporaryDir homeFolder;
    const QTemporaryDir configFolder;
    const QTemporaryDir runtimeFolder;
    const QTemporaryDir cacheFolder;
    qputenv("HOME", homeFolder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configFolder.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cacheFolder.path().toLocal8Bit());
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text drawn into a picture takes its glyphs from the font engine's cache when they are there, whose
    // contents depend on what was drawn before and when; the edges of such glyphs differ from those of
    // freshly rendered ones by a shade, and a picture's hash with them. Every glyph is rendered afresh
    // instead.
    qputenv("QT_NO_FT_CACHE", "1");
    drelm::app::DrelmApplication application(argc, argv);
    drelm::app::PrepareApplication(application);
    QCoreApplication::setApplicationName(QStringLiteral("drelm-corpus"));
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command == QLatin1String("record"))
        return drelm::corpus::record(arguments);
    if (command == QLatin1String("record-one"))
        return drelm::corpus::recordOne(arguments);
    if (command == QLatin1String("compare"))
        return drelm::corpus::compare(arguments);
    QTextStream(stderr) << "usage: drelm_corpus record <folder> [--jobs N] [--only NAME]... [--keep FOLDER]\n"
                           "       drelm_corpus compare <before> <after>\n";
    return 2;
}
