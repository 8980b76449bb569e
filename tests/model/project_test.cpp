/*
 * Tests the Project model: an edit that changes a value marks the project modified and announces,
 * once, which part it touched, while an edit that leaves every value as it was announces nothing.
 * ProjectTest opens a project of four systems. Announcements records the changed, modifiedChanged
 * and stateChanged signals emitted after it is built, so each test builds it after its own setup
 * and hears only the calls it checks. Further tests cover opening, saving, starting anew and
 * closing, the lasting number of each system, where added or updated systems go by category, the
 * refusal of reorders that break the categories, and reading texts and values by name.
 */
#include "model/project.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace drelm::model {
namespace {

using Part = Project::Part;

/// What the project announced, in order.
struct Announcements {
    // Only signals emitted after construction are recorded, which is why the tests create this
    // after their setup calls.
    explicit Announcements(Project& project) {
        QObject::connect(&project, &Project::changed, [this](Part part) { parts.push_back(part); });
        QObject::connect(&project, &Project::modifiedChanged,
                         [this](bool modified) { marks.push_back(modified); });
        QObject::connect(&project, &Project::stateChanged, [this] { ++states; });
    }
    // True when no signal of any of the three kinds has arrived since construction.
    bool none() const { return parts.empty() && marks.empty() && states == 0; }

    // The Part argument of each changed signal, in the order emitted.
    std::vector<Part> parts;
    // The value of each modifiedChanged signal, so a test can see both that the mark moved and in
    // which direction.
    std::vector<bool> marks;
    // stateChanged carries no argument, so only its count is kept.
    int states = 0;
};

// The power, in HP, lets systems of the same type differ; efficiency 0.95 and quantity one are
// fixed.
TSystemRecord systemOfType(std::int32_t type, float hp = 10) {
    TSystemRecord record;
    record.ApplicationType = type;
    record.PowerHP = hp;
    record.PowerFactorOrEfficiency = 0.95f;
    record.Quantity = 1;
    return record;
}

/// An opened project of a linear load (1), two six-pulse drives (2, 3) and a twelve-pulse drive (4),
/// unchanged.
class ProjectTest : public ::testing::Test {
protected:
    // Systems are numbered 1 to 4 in this order, with powers of 10, 20, 30 and 40 HP; systems 2
    // and 3 take types 1 and 4, both in the six-pulse category.
    ProjectTest() {
        ProjectData data = NewProjectData(false);
        data.Record.ProjectName = u"Mill"_s;
        data.Notes = u"A note"_s;
        const std::int32_t types[] = {apptype::Linear, 1, 4, apptype::TwelvePulse};
        for (int n = 1; n <= 4; ++n)
            data.Systems.push_back({n, systemOfType(types[n - 1], 10.0f * static_cast<float>(n))});
        project.open(data, u"/tmp/mill.DRELMProj"_s);
    }
    // The system numbers in the project's current order, which is the order the placement tests
    // compare.
    std::vector<int> numbers() const {
        std::vector<int> order;
        for (const ProjectSystem& system : project.systems())
            order.push_back(system.Number);
        return order;
    }

    Project project;
};

TEST_F(ProjectTest, AChangeThatLeavesEveryValueAsItWasMarksNothing) {
    // State takes more text than it holds and keeps "Te"; marking and then saving under the same
    // name leaves the project unmodified with that value stored.
    project.setText(Project::Text::State, u"Te"_s);
    project.markModified();
    project.saved(project.fileName());
    // Listening starts only now, so the setup's own signals are not counted.
    const Announcements heard(project);

    project.setText(Project::Text::ProjectName, u"Mill"_s);
    project.setText(Project::Text::State, u"Texas"_s); // cut to "Te", as it is
    project.setNotes(u"A note"_s);
    project.setValue(Project::Value::UserKva, project.record().UserKva);
    project.setTransformerSpecMode(project.record().TransformerSpecMode);
    // An edit command that rewrites a field with its own value is judged by its result, not by
    // having run, so it announces nothing either.
    project.editRecord(Part::Supply, [](TProjectRecord& record) { record.UserKva += 0; });
    // The opened project already holds the values this call sets, so nothing changes.
    project.useDefaultUtilityTransformer();
    project.updateSystem(2, project.system(2)->Record);
    // Number 99 names no system, so updating or removing it is ignored without an announcement.
    project.updateSystem(99, systemOfType(1));
    project.removeSystem(99);
    // The current order is accepted and returns true, though nothing moves.
    EXPECT_TRUE(project.reorderSystems({1, 2, 3, 4}));

    EXPECT_FALSE(project.isModified());
    EXPECT_TRUE(heard.none());
}

// One parameter row: a label used as the test's name, an edit that changes exactly one value, and
// the single Part that edit must announce.
struct ChangeCase {
    const char* name;
    std::function<void(Project&)> change;
    Part part;
};

class ProjectChangeTest : public ProjectTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each edit must announce its own part exactly once, turn the modified mark true exactly once, and
// leave the state signal silent, since the project stays open under the same file.
TEST_P(ProjectChangeTest, MarksTheProjectAndSaysWhatItTouched) {
    const Announcements heard(project);
    GetParam().change(project);
    EXPECT_TRUE(project.isModified());
    EXPECT_EQ(heard.parts, std::vector<Part>{GetParam().part});
    EXPECT_EQ(heard.marks, std::vector<bool>{true});
    EXPECT_EQ(heard.states, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Changes, ProjectChangeTest, ::testing::Values(
    ChangeCase{"Text",       [](Project& p) { p.setText(Project::Text::City, u"Lyon"_s); },                    Part::Texts},
    ChangeCase{"Notes",      [](Project& p) { p.setNotes(u"Another"_s); },                                      Part::Notes},
    ChangeCase{"Value",      [](Project& p) { p.setValue(Project::Value::ExistingIrms, 120); },                Part::Supply},
    ChangeCase{"Mode",       [](Project& p) { p.setTransformerSpecMode(1); },                                   Part::Supply},
    ChangeCase{"Command",    [](Project& p) { p.editRecord(Part::Texts, [](TProjectRecord& r) { r.Zip = u"1"_s; }); }, Part::Texts},
    ChangeCase{"Add",        [](Project& p) { p.addSystem(systemOfType(11)); },                                 Part::Systems},
    ChangeCase{"Update",     [](Project& p) { p.updateSystem(3, systemOfType(5)); },                            Part::Systems},
    ChangeCase{"Remove",     [](Project& p) { p.removeSystem(1); },                                             Part::Systems},
    ChangeCase{"Reorder",    [](Project& p) { p.reorderSystems({1, 3, 2, 4}); },                                Part::Systems}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(ProjectTest, NewOpenSaveAndCloseMarkNothing) {
    EXPECT_TRUE(project.isActive());
    EXPECT_TRUE(project.isLoaded());
    EXPECT_EQ(project.fileName(), u"/tmp/mill.DRELMProj"_s);
    // The project is made modified so that the save below has a mark to clear.
    project.setNotes(u"changed"_s);

    const Announcements heard(project);
    // Saving under a new name clears the mark, heard as one false, and the new file name is
    // announced through one state signal.
    project.saved(u"/tmp/other.DRELMProj"_s);
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(project.fileName(), u"/tmp/other.DRELMProj"_s);
    EXPECT_EQ(heard.marks, std::vector<bool>{false});
    EXPECT_EQ(heard.states, 1);

    project.markModified();
    // startNew replaces the data with NewProjectData of the same unit choice, forgets the file
    // name and clears the mark; its change is announced as the Whole part.
    project.startNew(true);
    EXPECT_FALSE(project.isModified());
    EXPECT_FALSE(project.isLoaded());
    EXPECT_TRUE(project.fileName().isEmpty());
    EXPECT_EQ(project.data(), NewProjectData(true));
    EXPECT_EQ(heard.parts, std::vector<Part>{Part::Whole});

    project.close();
    EXPECT_FALSE(project.isActive());
    EXPECT_FALSE(project.isModified());
    // Together, startNew and close add two state announcements to the one from the save.
    EXPECT_EQ(heard.states, 3);
}

// Each system keeps its number while the project is open, whatever is added, changed or removed; an added
// system takes one more than the highest number in use.
TEST_F(ProjectTest, SystemNumbersStayTheSystemsOwn) {
    // The opened systems use 1 to 4, so the next number is 5.
    EXPECT_EQ(project.nextSystemNumber(), 5);
    EXPECT_EQ(project.addSystem(systemOfType(2)), 5);
    project.removeSystem(2);
    project.updateSystem(3, systemOfType(apptype::EighteenPulse));
    // Added system 5 (type 2) goes to the end of the six-pulse group, before 4; system 3, now
    // eighteen-pulse, leaves that group for the end, after the twelve-pulse 4.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 5, 4, 3}));
    EXPECT_EQ(project.system(5)->Record.ApplicationType, 2);
    EXPECT_EQ(project.system(2), nullptr);
    // positionOf is the zero-based index in the current order: 3 stands fourth, giving 3; a
    // removed number gives -1.
    EXPECT_EQ(project.positionOf(3), 3);
    EXPECT_EQ(project.positionOf(2), -1);
    // The highest number in use is 5, so the next is 6, even though 2 is free.
    EXPECT_EQ(project.addSystem(systemOfType(apptype::Linear)), 6);

    project.startNew(false);
    // A new project has no systems, so numbering starts again at 1.
    EXPECT_EQ(project.addSystem(systemOfType(1)), 1);
}

TEST_F(ProjectTest, AnAddedSystemGoesToTheEndOfItsCategory) {
    const int sixPulse = project.addSystem(systemOfType(7));
    const int linear = project.addSystem(systemOfType(apptype::Linear));
    const int eighteenPulse = project.addSystem(systemOfType(apptype::EighteenPulse));
    // Numbers 5, 6 and 7 are given in the order added but placed by category: the linear load
    // after 1, type 7 after the six-pulse 3, and the eighteen-pulse drive after the twelve-pulse
    // 4.
    EXPECT_EQ(numbers(), (std::vector<int>{1, linear, 2, 3, sixPulse, 4, eighteenPulse}));
}

TEST_F(ProjectTest, AnUpdateOfAnotherCategoryMovesTheSystemToTheEndOfThatCategory) {
    project.updateSystem(2, systemOfType(apptype::TwelvePulse));
    // System 2 becomes twelve-pulse and moves after 4, the last of that category.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 3, 4, 2}));
    project.updateSystem(4, systemOfType(apptype::Linear));
    // System 4 becomes linear and moves after 1, the last linear load.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 4, 3, 2}));
    // Another type of the same category stays where it is.
    project.updateSystem(3, systemOfType(9));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(project.system(3)->Record.ApplicationType, 9);
}

// Each refused order leaves both the order and the announcements as they were; the swap at the end
// stays within the six-pulse group and is accepted.
TEST_F(ProjectTest, ReorderingRefusesWhatBreaksTheCategoriesAndChangesNothing) {
    const Announcements heard(project);
    for (const std::vector<int>& refused : std::vector<std::vector<int>>{
             {2, 1, 3, 4},    // a six-pulse drive before the linear load
             {1, 2, 4, 3},    // a twelve-pulse drive before a six-pulse one
             {1, 2, 3},       // a system left out
             {1, 2, 2, 3, 4}, // one named twice
             {1, 2, 2, 4},
             {1, 2, 3, 9}, // no such system
         })
        EXPECT_FALSE(project.reorderSystems(refused));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(heard.none());

    EXPECT_TRUE(project.reorderSystems({1, 3, 2, 4}));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 3, 2, 4}));
}

TEST_F(ProjectTest, TextsAndValuesAreReadByTheirNames) {
    project.setText(Project::Text::UtilityName, u"City Power"_s);
    project.setValue(Project::Value::SourceFrequency, 50);
    EXPECT_EQ(project.text(Project::Text::ProjectName), u"Mill"_s);
    EXPECT_EQ(project.text(Project::Text::UtilityName), u"City Power"_s);
    EXPECT_EQ(project.record().UtilityName, u"City Power"_s);
    EXPECT_EQ(project.value(Project::Value::SourceFrequency), 50.0f);
    // UserImpedance was never set here, so it reads the 5.75 the new-project defaults gave the
    // opened data.
    EXPECT_EQ(project.value(Project::Value::UserImpedance), 5.75f);
}

} // namespace
} // namespace drelm::model
