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

TEST(ReportAttachmentPath, IsThePdfOfTheBaseNameInTheGivenFolder) {
    EXPECT_EQ(ReportAttachmentPath("/run/user/1000/drelm", "/data/Plant A.DRELMProj"),
              "/run/user/1000/drelm/Plant A.pdf");
    EXPECT_EQ(ReportAttachmentPath("/run/user/1000/drelm", ""), "/run/user/1000/drelm/Quelvane Project.pdf");
}

} // namespace
} // namespace drelm::reports
