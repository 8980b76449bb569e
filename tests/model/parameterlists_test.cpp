#include "model/parameterlists.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <memory>

namespace drelm::model {
namespace {

class ParameterListsTest : public ::testing::Test {
protected:
    bool define(std::uint16_t list, float def, float min, float max, float scale, std::uint8_t editType = 0) {
        return DefineParameter(*lists, messages, list, 'A', '1', list, def, min, max, scale, editType);
    }

    std::unique_ptr<TParameterLists> lists = std::make_unique<TParameterLists>();
    test::ScriptedMessageService messages;
};

TEST_F(ParameterListsTest, BuiltInListsAreDefined) {
    ASSERT_TRUE(DefineParameterLists(*lists, messages));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(lists->ParameterCount, 19);
    const TParameterRecord& list7 = lists->ParameterTable[7];
    EXPECT_EQ(list7.ListNo, 7);
    EXPECT_EQ(list7.Group, 'A');
    EXPECT_EQ(list7.SubGroup, '1');
    EXPECT_EQ(list7.Number, 7);
    EXPECT_EQ(list7.Value, 5.75f);
    EXPECT_EQ(list7.MinValue, 0.01f);
    EXPECT_EQ(list7.Scale, 100.0f);
    // List 13 exists although no edit shows it.
    EXPECT_EQ(lists->ParameterTable[13].Value, 0.97f);
    EXPECT_EQ(lists->ParameterTable[12].Value, 0.92f);
    EXPECT_EQ(lists->ParameterTable[16].MaxValue, 10000.0f);
    EXPECT_EQ(lists->ParameterTable[9].MinValue, 5.0f);
}

struct DefinitionErrorCase {
    float def, min, max, scale;
    std::uint8_t editType;
    const char* message;
};

class DefineParameterErrorTest : public ParameterListsTest,
                                 public ::testing::WithParamInterface<DefinitionErrorCase> {};

TEST_P(DefineParameterErrorTest, ShowsTheErrorAndEndsTheProgram) {
    const DefinitionErrorCase& c = GetParam();
    EXPECT_FALSE(define(7, c.def, c.min, c.max, c.scale, c.editType));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(messages.endProgramCalls(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Checks, DefineParameterErrorTest, ::testing::Values(
    DefinitionErrorCase{5,  5, 5,   1,    0, "PARAMETER LIST ERROR MIN>=MAX LIST NO. :7"},
    DefinitionErrorCase{5,  6, 5,   1,    0, "PARAMETER LIST ERROR MIN>=MAX LIST NO. :7"},
    DefinitionErrorCase{5,  0, 10,  0,    0, "RANGE STEP LIST ERROR LIST NO. :7"},
    DefinitionErrorCase{5,  0, 10,  0.5f, 0, "RANGE STEP LIST ERROR LIST < 1 NO. :7"},
    DefinitionErrorCase{5,  0, 10,  -1,   0, "RANGE STEP LIST ERROR LIST < 1 NO. :7"},
    DefinitionErrorCase{11, 0, 10,  1,    0, "DEFAULT VALUE VF not in Range LIST NO :7"},
    DefinitionErrorCase{-1, 0, 10,  1,    0, "DEFAULT VALUE VF not in Range LIST NO :7"},
    DefinitionErrorCase{5,  0, 10,  1,    3, "EDIT TYPE is not 0/1 LIST NO :7"},
    // The first failing check wins: min>=max before the scale.
    DefinitionErrorCase{5,  9, 1,   0,    9, "PARAMETER LIST ERROR MIN>=MAX LIST NO. :7"}));
// clang-format on

TEST_F(ParameterListsTest, DefaultsAtTheLimitsAndEditTypesUpToTwoAreAccepted) {
    EXPECT_TRUE(define(1, 0, 0, 10, 1));
    EXPECT_TRUE(define(2, 10, 0, 10, 10, 2));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(lists->ParameterTable[2].Value, 10.0f);
    EXPECT_EQ(lists->ParameterTable[2].EditType, 2);
}

TEST_F(ParameterListsTest, ARedefinitionReplacesTheList) {
    EXPECT_TRUE(define(4, 1, 0, 10, 1));
    EXPECT_TRUE(define(4, 7, 0, 20, 1));
    EXPECT_EQ(lists->ParameterTable[4].Value, 7.0f);
    EXPECT_EQ(lists->ParameterTable[4].MaxValue, 20.0f);
    EXPECT_EQ(lists->ParameterCount, 2);
}

TEST_F(ParameterListsTest, The301stDefinitionEndsTheProgramBeforeAnyOtherCheck) {
    for (std::uint16_t list = 1; list <= 300; ++list)
        ASSERT_TRUE(define(list, 1, 0, 10, 1));
    // Invalid in every other respect too: the count is checked first.
    EXPECT_FALSE(define(300, 50, 9, 1, 0, 7));
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("Maximum number of parameters exceeded !")});
    EXPECT_EQ(messages.endProgramCalls(), 1);
}

} // namespace
} // namespace drelm::model
