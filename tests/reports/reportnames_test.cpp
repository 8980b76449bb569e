/*
 * Checks the naming helpers with case tables. ExportBaseName drops the project file's extension
 * and falls back to a default project name when nothing is left. SafeFileName reduces a name to
 * characters a command line keeps whole. ReportAttachmentPath joins a folder with the safe base
 * name and .pdf.
 */
#include "reports/reportnames.h"

#include <gtest/gtest.h>

namespace drelm::reports {
namespace {

TEST(ExportBaseName, IsTheProjectFileNameWithoutItsExtension) {
    // clang-format off
    const std::vector<std::pair<QString, QString>> cases{
        {"/home/user/Plant A.DRELMProj",  "Plant A"},
        {"/home/user/plant.v2.DRELMProj", "plant.v2"},
        {"/home/user/no extension",       "no extension"},
        {"/home/user/.DRELMProj",         "Quelvane Project"},
        {"",                              "Quelvane Project"},
    };
    // clang-format on
    for (const auto& [file, name] : cases)
        EXPECT_EQ(ExportBaseName(file), name) << file.toStdString();
}

// As the table expects, each run of other characters, accented letters and spaces included,
// becomes one underscore (the two spaces in the mill name give one). Leading dots and dashes are
// dropped, and a name with nothing left becomes the default name with an underscore.
TEST(SafeFileName, KeepsOnlyCharactersNoCommandLineTakesApart) {
    // clang-format off
    const std::vector<std::pair<QString, QString>> cases{
        {"Plant_A-2.v3",                    "Plant_A-2.v3"},
        {"St Mary's Hospital",              "St_Mary_s_Hospital"},
        {"a,b;c'd\"e$f`g\\h",               "a_b_c_d_e_f_g_h"},
        {QString::fromUtf8("Ölmühle  Süd"), "_lm_hle_S_d"},
        {"..-hidden",                       "hidden"},
        {"'''",                             "Quelvane_Project"},
    };
    // clang-format on
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(SafeFileName(name), safe) << name.toStdString();
}

TEST(ReportAttachmentPath, IsThePdfOfTheSafeBaseNameInTheGivenFolder) {
    EXPECT_EQ(ReportAttachmentPath("/run/user/1000/drelm", "/data/St Mary's Hospital.DRELMProj"),
              "/run/user/1000/drelm/St_Mary_s_Hospital.pdf");
    EXPECT_EQ(ReportAttachmentPath("/run/user/1000/drelm", ""), "/run/user/1000/drelm/Quelvane_Project.pdf");
}

} // namespace
} // namespace drelm::reports
