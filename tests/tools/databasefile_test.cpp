#include "databasefile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace drelm::drivedb {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

double ValueOf(const std::string& line) {
    double value = 0;
    const char* first = line.data() + 4;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == line.data() + line.size()) << line;
    return value;
}

// A model with two keys and values chosen to hit the formatting edges: a tiny harmonic and a large one.
SimulatedModel SampleModel() {
    SimulatedModel model;
    model.model = {"KV6-480-0075-D3R5", 7.5, 480, 8, false, {100, 100000}};
    for (const double isc : model.model.iscKeys) {
        SimulatedEntry entry{isc, {}};
        entry.steadyState.currentPercent.fill(0.0004);
        entry.steadyState.currentPercent[0] = 100;
        entry.steadyState.currentPercent[4] = 99.9996;
        model.entries.push_back(entry);
    }
    return model;
}

// The loader reads CR LF lines, skips a harmonic line of five characters, refuses values above 100 and
// reads "/" as the start of a comment; "[NOTES]" and "[END]" lines would ask for fit coefficients.
TEST(DatabaseFileTest, WritesLinesTheLoaderReadsAsIntended) {
    const std::vector<std::string> lines = Lines(ModelSectionsText(SampleModel()));
    int harmonicLines = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('/'), std::string::npos) << line;
        EXPECT_NE(line, "[NOTES]");
        EXPECT_NE(line, "[END]");
        const bool harmonic = line.size() > 3 && line[0] == 'H' &&
                              std::isdigit(static_cast<unsigned char>(line[1])) &&
                              std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == '=';
        if (harmonic) {
            ++harmonicLines;
            EXPECT_GT(line.size(), 5U) << line;
            EXPECT_LE(ValueOf(line), 100) << line;
        }
    }
    EXPECT_EQ(harmonicLines, 2 * HarmonicOrders);
}

// Each entry's section names its model, rating, class, type and key. No extended section follows: without a
// fit the program shows the interpolated spectra as they are.
TEST(DatabaseFileTest, EverySectionIsADriveEntryWithoutFit) {
    const std::vector<std::string> lines = Lines(ModelSectionsText(SampleModel()));
    const std::vector<std::string> head(lines.begin(), lines.begin() + 10);
    const std::vector<std::string> expectedHead{
        "[DRIVE-START]", "MDL=KV6-480-0075-D3R5", "HPR=7.5",  "VLT=480", "SID=8", "ISC=100", "BFR=60",
        "DCR=0",         "H01=100.000",           "H02=0.000"};
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[DRIVE-START]"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[DRIVE-END]"), 2);
    EXPECT_EQ(lines.back(), "[DRIVE-END]");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[DRIVE-XSTART]"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ISC=100000"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "H05=100.000"), 2);
}

TEST(DatabaseFileTest, NamesOneFilePerVoltageClass) {
    EXPECT_EQ(DatabaseFileName(208), "DRIVES208.DRELM");
}

} // namespace
} // namespace drelm::drivedb
