// Random sessions on the real editor: seeded sequences of what a user does in it (editorsession.h), the power
// unit, closing and reopening the window and saving, with the editor's promises checked after every action. A
// failing seed prints the actions that lead to the fault. The whole program's sessions are in the app tests.
//
// CI runs a fixed set of seeds. A longer run:
//   DRELM_SESSION_SEEDS=10000 build/test/bin/drelm_editor_tests --gtest_filter='SessionTest.*'
// (DRELM_SESSION_FIRST_SEED picks the first seed, DRELM_SESSION_ACTIONS the actions per sequence).

#include "editor/systemlist.h"
#include "editorsession.h"
#include "engine/systemrecord.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "systemsfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>
#include <array>
#include <optional>

namespace drelm::test {
namespace {

/// The step-1 edits in the order of the project record's texts.
const std::vector<const char*> CustomerEdits{"ProjectName", "ContactFor", "Companyfor", "Titlefor", "AddressFor",
                                             "CityFor",     "StateFor",   "ZipFor",     "CountryFor", "AreaCodeFor",
                                             "TelFor",      "FaxFor",     "EmailFor"};

class SessionTest : public SystemsTest {
protected:
    /// One sequence: a fresh window over a project of a few systems, then the actions.
    void runSequence(unsigned seed, int actions) {
        session_.reset();
        form.reset();
        const auto drives = globals->Drives;
        model::ResetProgramState(*globals);
        model::DefineParameterLists(globals->Parameters, messages);
        globals->Drives = drives;
        globals->ProjectType = 1;
        globals->ProjectActive = true;
        globals->Options.Pcc1Enabled = true;
        host.calls.clear();
        messages.clear();
        form = std::make_unique<editor::TFANFORM>(*globals, *calc, messages, host);
        form->Beep = [] {};
        random_.seed(seed);
        log_.clear();
        session_.emplace(*form, messages, random_, log_);
        globals->MetricUnits = session_->pick(4) == 0;
        fillSystems(static_cast<int>(session_->pick(4)), Types[session_->pick(Types.size())]);
        for (int n = 1; n <= globals->SystemCount; ++n)
            globals->SystemRecords[n].SystemIdentification = u"%1 %2"_s.arg(n % 2 ? u"Pump"_s : u"Fan"_s).arg(n);
        showEditor();
        // A project read from a file holds each system's spectrum as the program calculated it.
        for (int n = 1; n <= globals->SystemCount; ++n)
            engine::Update_Record_Spectrum(form->context(), n);
        log_.clear();
        save(); // the baseline of "unchanged"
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

    static constexpr std::array<std::int32_t, 4> Types{model::apptype::Linear, model::apptype::SixPulse,
                                                      model::apptype::TwelvePulse, model::apptype::EighteenPulse};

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
        const auto run = [this](void (SessionTest::*action)()) { return [this, action] { (this->*action)(); }; };
        actions.push_back({1, run(&SessionTest::switchUnitsAndBack), false});
        actions.push_back({1, run(&SessionTest::closeWindow), true});
        actions.push_back({1, run(&SessionTest::saveAndReadBack), false});
        const EditorSession::Action& action = session_->pickAction(actions);
        const bool wasModified = globals->ProjectModified;
        action.run();
        // A change the file does not keep leaves the project unmodified, so that closing asks nothing.
        if (action.keepsFile && !wasModified && globals->ProjectModified && saved() == lastSaved_)
            ADD_FAILURE() << "marked modified without a change the file keeps";
    }

    void closeWindow() {
        note(u"close box"_s);
        form->windowHandle()->close();
    }

    /// Switches the power unit in Program Setup (with the editor closed, as its window covers the main
    /// window's), perhaps opens a system and updates it unchanged, and switches back: the motor powers keep
    /// the digits the file stores.
    void switchUnitsAndBack() {
        const QStringList before = storedPowers();
        note(u"close box, switch the power unit, reopen"_s);
        form->windowHandle()->close();
        switchUnit();
        showEditor();
        if (session_->pick(2) && globals->SystemCount > 0) {
            session_->toOverview();
            note(u"  Edit, Update System unchanged"_s);
            messages.answer({model::MessageAnswer::No});
            session_->clickButton(find<QAbstractButton>("Edit"));
            if (shown("SystemAddPage"))
                session_->clickButton(find<QAbstractButton>("BitBtn2"));
        }
        note(u"  close box, switch the power unit back, reopen"_s);
        form->windowHandle()->close();
        switchUnit();
        showEditor();
        ASSERT_EQ(storedPowers().join(u' ').toStdString(), before.join(u' ').toStdString());
    }

    /// What Program Setup does to a confirmed change of the unit; the unit is a program option, so an
    /// unmodified project's file now records the new unit.
    void switchUnit() {
        globals->MetricUnits = !globals->MetricUnits;
        if (!globals->ProjectModified)
            lastSaved_ = saved();
    }

    /// The motor powers in HP as the file stores them, in the tree's order (saving renumbers the records).
    QStringList storedPowers() const {
        QStringList powers;
        for (QTreeWidgetItem* node : systemItems()) {
            const auto k = static_cast<int>(node->data(0, Qt::UserRole).value<quintptr>());
            powers << model::FloatToFixed(2, globals->SystemRecords[k].PowerHP);
        }
        return powers;
    }

    model::TProjectEditorFields fields() const {
        const auto t = [this](const char* name) { return text(name); };
        return {find<QComboBox>("KVA_ISC")->currentIndex(), t("A101"), t("A102"), t("A103"), t("A104"), t("A105"),
                t("A106D"), t("A107"), t("A108"), t("A111D"), t("A114"), t("A115"), t("A116"), t("NotesDummy")};
    }

    /// The file the project would be saved as now.
    QByteArray saved() {
        const QString file = folder_.filePath(u"now.DRELMProj"_s);
        form->Update_Record_Project();
        const bool modified = globals->ProjectModified;
        EXPECT_TRUE(model::SaveProjectFile(*globals, fields(), [this] { form->systemList().BuildSystemOrder(); },
                                           messages, file));
        globals->ProjectModified = modified;
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    }

    void save() {
        lastSaved_ = saved();
        globals->ProjectModified = false;
    }

    /// Saving from the main window, which the editor's window covers while it is open: the window closes first.
    void saveAndReadBack() {
        note(u"close box, save from the main window and read back"_s);
        form->windowHandle()->close();
        save();
        const QString file = folder_.filePath(u"now.DRELMProj"_s);
        model::ProgramState read;
        model::ResetProgramState(read);
        model::DefineParameterLists(read.Parameters, messages);
        struct : model::ProjectReaderHost {
            void setNotes(const QString&) override {}
            void showPowerUnit(bool) override {}
            void storePowerUnit(bool) override {}
        } readerHost;
        ASSERT_TRUE(model::LoadProjectFile(read, readerHost, messages, file, model::ProjectLoadMode));
        ASSERT_EQ(read.SystemCount, globals->SystemCount);
        const std::vector<QTreeWidgetItem*> items = systemItems();
        for (int n = 1; n <= read.SystemCount; ++n) {
            const auto k = static_cast<int>(items[static_cast<std::size_t>(n - 1)]->data(0, Qt::UserRole).value<quintptr>());
            EXPECT_EQ(read.SystemRecords[n].SystemIdentification.text(), globals->SystemRecords[k].SystemIdentification.text());
            EXPECT_EQ(read.SystemRecords[n].ApplicationType, globals->SystemRecords[k].ApplicationType);
            EXPECT_EQ(read.SystemRecords[n].Quantity, globals->SystemRecords[k].Quantity);
        }
        for (int n = 1; n <= read.SystemCount; ++n) {
            const auto k = static_cast<int>(items[static_cast<std::size_t>(n - 1)]->data(0, Qt::UserRole).value<quintptr>());
            EXPECT_EQ(model::FloatToFixed(2, read.SystemRecords[n].PowerHP).toStdString(),
                      model::FloatToFixed(2, globals->SystemRecords[k].PowerHP).toStdString());
        }
        EXPECT_EQ(read.MetricUnits, globals->MetricUnits);
        // The file holds what the pages show.
        const model::TProjectRecord& project = read.ProjectEdit;
        const std::array<QString, 13> texts{project.ProjectName, project.Contact,  project.Company, project.Title,
                                            project.Address,     project.City,     project.State,   project.Zip,
                                            project.Country,     project.AreaCode, project.Telephone, project.Fax,
                                            project.Email};
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], text(CustomerEdits[i])) << CustomerEdits[i];
        EXPECT_EQ(project.UtilityName.text(), text("UtilityName"));
        EXPECT_EQ(project.TransformerSpecMode, find<QComboBox>("KVA_ISC")->currentIndex());
        const std::array<std::pair<float, const char*>, 12> values{{{project.UtilityKva, "A101"},
                                                                     {project.UtilityVoltage, "A102"},
                                                                     {project.UtilityImpedance, "A103"},
                                                                     {project.UtilityIsc, "A104"},
                                                                     {project.UserKva, "A105"},
                                                                     {project.UserVoltage, "A106D"},
                                                                     {project.UserImpedance, "A107"},
                                                                     {project.UserIsc, "A108"},
                                                                     {project.SourceFrequency, "A111D"},
                                                                     {project.ExistingVthd, "A114"},
                                                                     {project.ExistingIthd, "A115"},
                                                                     {project.ExistingIrms, "A116"}}};
        for (const auto& [value, name] : values)
            EXPECT_EQ(value, text(name).toFloat()) << name << " shows " << text(name).toStdString();
    }

    void check() {
        for (const QString& call : host.calls)
            ASSERT_FALSE(call.startsWith(u"GlobalFailure"_s)) << call.toStdString();
        session_->check();
        // Whatever the file would hold differently is marked as a change.
        if (!globals->ProjectModified) {
            const QByteArray now = saved();
            ASSERT_TRUE(now == lastSaved_) << "changed without the modified mark: " << FirstDifference(now, lastSaved_);
        }
    }

    std::mt19937 random_;
    QStringList log_;
    std::optional<EditorSession> session_;
    QByteArray lastSaved_;
    QTemporaryDir folder_;
};

TEST_F(SessionTest, RandomSessionsKeepTheEditorsPromises) {
    const int first = SessionSetting("DRELM_SESSION_FIRST_SEED", 1);
    const int count = SessionSetting("DRELM_SESSION_SEEDS", 12);
    const int actions = SessionSetting("DRELM_SESSION_ACTIONS", 40);
    // Every seed runs, so that a long run lists all the failing ones.
    for (int seed = first; seed < first + count; ++seed)
        runSequence(static_cast<unsigned>(seed), actions);
}

} // namespace
} // namespace drelm::test
