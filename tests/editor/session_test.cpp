// Random sessions on the real editor: seeded sequences of what a user does in it (editorsession.h), closing
// and reopening the window, over projects of a few systems and of nearly the most a project holds. After every
// action the editor's promises hold, and every page shows the project as its saved file reads back. A failing
// seed prints the actions that lead to the fault. The whole program's sessions are in the app tests.
//
// CI runs a fixed set of seeds. A longer run:
//   DRELM_SESSION_SEEDS=10000 QT_QPA_PLATFORM=offscreen build/test/bin/drelm_editor_tests --gtest_filter='SessionTest.*'
// (DRELM_SESSION_FIRST_SEED picks the first seed, DRELM_SESSION_ACTIONS the actions per sequence).

#include "editorsession.h"
#include "model/records.h"
#include "support/randomproject.h"
#include "systemsfixture.h"

#include <QTemporaryDir>
#include <QWindow>
#include <optional>

namespace drelm::test {
namespace {

class SessionTest : public SystemsTest {
protected:
    /// One sequence: a fresh window over a project of a few systems, or of nearly the most, then the actions.
    void runSequence(unsigned seed, int actions) {
        session_.reset();
        random_.seed(seed);
        log_.clear();
        setOptions([](model::TProgramOptions& options) {
            options = model::TProgramOptions{};
            options.Pcc1Enabled = true;
        });
        makeEditor();
        host.calls.clear();
        messages.clear();
        session_.emplace(*form, messages, random_, log_);
        const int systems = session_->pick(6) == 0 ? model::MaxSystems - 10 + static_cast<int>(session_->pick(11)) : -1;
        QString description;
        openProject(RandomProject(random_, 1, systems, description), folder_.filePath(u"start.DRELMProj"_s));
        log_ << u"project %1"_s.arg(description);
        showEditor();
        session_->projectOpened();
        lastSaved_ = readBack() ? readBack_->file : QByteArray(); // the baseline of "unchanged"
        const int partsBefore = failureParts();
        for (int i = 0; i < actions && failureParts() == partsBefore; ++i) {
            act();
            check();
        }
        if (failureParts() != partsBefore)
            ADD_FAILURE() << "seed " << seed << ", actions:\n" << log_.join(u"\n"_s).toStdString();
    }

private:
    static int failureParts() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    void note(const QString& action) { session_->note(action); }

    void act() {
        if (!form->isVisible()) {
            note(u"reopen the editor"_s);
            showEditor();
            return;
        }
        if (session_->onCoveringPanel())
            return;
        std::vector<EditorSession::Action> actions = session_->actions();
        actions.push_back({1, [this] { closeWindow(); }, true});
        const EditorSession::Action& action = session_->pickAction(actions);
        const bool wasModified = project().isModified();
        action.run();
        // A change the file does not keep leaves the project unmodified, so that closing asks nothing.
        if (action.keepsFile && !wasModified && project().isModified() && readBack() && readBack_->file == lastSaved_)
            ADD_FAILURE() << "marked modified without a change the file keeps";
    }

    void closeWindow() {
        note(u"close box"_s);
        form->windowHandle()->close();
    }

    /// The project as saved now, read back and calculated; false (with a failure) when it cannot be.
    bool readBack() {
        readBack_ = ReadBackProject(*form, folder_.filePath(u"now.DRELMProj"_s));
        return readBack_.has_value();
    }

    void check() {
        for (const QString& call : host.calls)
            ASSERT_FALSE(call.startsWith(u"GlobalFailure"_s)) << call.toStdString();
        for (const QString& text : messages.texts())
            for (const char* failure : {"EXCEPTION ERROR", "Calculation Error"})
                ASSERT_FALSE(text.contains(QLatin1String(failure))) << text.toStdString();
        session_->check();
        ASSERT_TRUE(readBack());
        session_->checkShows(*readBack_);
        // Whatever the file would hold differently is marked as a change.
        if (!project().isModified()) {
            ASSERT_TRUE(readBack_->file == lastSaved_)
                << "changed without the modified mark: " << FirstDifference(readBack_->file, lastSaved_);
        }
    }

    std::mt19937 random_;
    QStringList log_;
    std::optional<EditorSession> session_;
    std::optional<ReadBack> readBack_;
    QByteArray lastSaved_;
    QTemporaryDir folder_;
};

TEST_F(SessionTest, RandomSessionsKeepTheEditorsPromisesAndShowTheProjectAsSaved) {
    const int first = SessionSetting("DRELM_SESSION_FIRST_SEED", 1);
    const int count = SessionSetting("DRELM_SESSION_SEEDS", 12);
    const int actions = SessionSetting("DRELM_SESSION_ACTIONS", 40);
    // Every seed runs, so that a long run lists all the failing ones.
    for (int seed = first; seed < first + count; ++seed)
        runSequence(static_cast<unsigned>(seed), actions);
}

} // namespace
} // namespace drelm::test
