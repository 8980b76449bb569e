/*
 * Tests for how the engine fills system records from drive entries, editor fields and parameters,
 * all through a shared fixture. The spectrum tests add drive entries, set the customer
 * transformer's short-circuit current T, search for a drive, then call Update_Record_Spectrum and
 * read the system record back. They check which entries bracket T, how their harmonics are
 * interpolated and rescaled to the fitted distortion, and the edge cases. The system tests check
 * how editor fields become the record, which changes mark the project modified, and that failures
 * end silently.
 */
#include "engine/driveselection.h"
#include "engine/systemrecord.h"
#include "enginefixture.h"
#include "model/parameterlists.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::EngineTest;

/// Root of the sum of squares of orders 2 to 50.
double distortionOf(const model::THarmonicSpectrum& spectrum) {
    double sum = 0;
    // Starting at order 2 leaves out the fundamental, which the tests expect to stay at 100, so
    // the result is distortion in percent of the fundamental.
    for (int h = 2; h <= model::HarmonicCount; ++h)
        sum += static_cast<double>(spectrum[h]) * spectrum[h];
    return std::sqrt(sum);
}

/// Three entries of one 10 HP six-pulse drive measured at 1000, 5000 and 20000 A; each entry's fit gives
/// a constant current distortion of 10, 20 and 30 %, so the rescaled distortion names the fit used.
class SpectrumTest : public EngineTest {
protected:
    // Returns the index addDrive gives the new entry, so tests can modify that entry afterwards.
    int addMeasurement(float isc, float h5, float h7, float fittedThd) {
        model::TDriveRecord drive = test::Drive("M", 10, 1, isc, test::Spectrum({{5, h5}, {7, h7}}));
        // Only the constant term of the fit is set, so the rescaled distortion equals fittedThd at
        // any T, after limiting.
        drive.IxC = fittedThd;
        return addDrive(drive);
    }
    /// Searches the system's drive and rebuilds its spectrum at the customer transformer's short-circuit
    /// current.
    const model::THarmonicSpectrum& spectrumAt(float T) {
        calc->TransformerResults.UserShortCircuitAmps = T;
        FindDrive(ctx, 480, 60, 1, 10);
        Update_Record_Spectrum(ctx, n);
        // The reference points into the shared record, so the next call to spectrumAt or an update
        // overwrites what it shows.
        return globals->SystemRecords[n].Spectrum;
    }

    // Added when the fixture is built, so every test starts with this one system; n is its index.
    int n = addSystem(test::SystemOf(1, 10, 0.9f));
};

TEST_F(SpectrumTest, InterpolatesBetweenTheKeysThatBracketT) {
    addMeasurement(1000, 40, 30, 10);
    addMeasurement(5000, 30, 20, 20);
    addMeasurement(20000, 15, 5, 30);
    // Between 5000 and 20000 A at 8000 A: order 5 30 + 0.2 x (15 - 30) = 27, order 7 17; then scaled to
    // the 5000 A entry's 20 %.
    const model::THarmonicSpectrum& spectrum = spectrumAt(8000);
    EXPECT_EQ(spectrum[1], 100.0f);
    EXPECT_NEAR(distortionOf(spectrum), 20.0, 1e-5);
    // Rescaling multiplies every order by one factor, so the interpolated ratio 27 / 17 survives
    // it.
    EXPECT_NEAR(spectrum[5] / spectrum[7], 27.0 / 17.0, 1e-6);
}

TEST_F(SpectrumTest, KeyEqualToTCopiesThatEntry) {
    addMeasurement(5000, 30, 20, 20);
    addMeasurement(20000, 15, 5, 30);
    const model::THarmonicSpectrum& spectrum = spectrumAt(5000);
    EXPECT_NEAR(distortionOf(spectrum), 20.0, 1e-5);
    // A key equal to T needs no interpolation: 30 / 20 = 1.5, at that entry's 20 %.
    EXPECT_NEAR(spectrum[5] / spectrum[7], 1.5, 1e-6);
}

TEST_F(SpectrumTest, BelowEveryKeyBothUpdatesCopyAndRescaleTheLowestEntry) {
    addMeasurement(5000, 30, 20, 20);
    addMeasurement(20000, 15, 5, 30);
    // Taken by copy, because Update_Record_System below rewrites the record the reference would
    // alias.
    const model::THarmonicSpectrum byCalculation = spectrumAt(2000);
    EXPECT_NEAR(distortionOf(byCalculation), 20.0, 1e-5);
    EXPECT_NEAR(byCalculation[5] / byCalculation[7], 1.5, 1e-6);

    editor.applicationType = 1;
    parameter(model::paramlist::MotorPower) = 10;
    // With the editor set to the same type and power, and T still set from spectrumAt, the system
    // update rebuilds the same spectrum.
    Update_Record_System(ctx, n);
    EXPECT_EQ(globals->SystemRecords[n].Spectrum, byCalculation);
}

TEST_F(SpectrumTest, AboveEveryKeyCopiesAndRescalesTheHighestEntry) {
    addMeasurement(1000, 40, 30, 10);
    addMeasurement(20000, 15, 5, 30);
    // Entries are added out of key order, so the choice of the highest entry does not depend on
    // insertion order: 15 / 5 = 3 at its 30 %.
    addMeasurement(5000, 30, 20, 20);
    const model::THarmonicSpectrum& spectrum = spectrumAt(30000);
    EXPECT_NEAR(distortionOf(spectrum), 30.0, 1e-5);
    EXPECT_NEAR(spectrum[5] / spectrum[7], 3.0, 1e-6);
}

TEST_F(SpectrumTest, SingleCandidateIsCopiedUnscaled) {
    const int drive = addMeasurement(1000, 40, 30, 10);
    // With one candidate the 10 % fit is not applied, and the entry's catalogue number and DC link
    // flag go to the record with its spectrum.
    globals->Drives.DriveTable.modify(drive, [](model::TDriveRecord& entry) { entry.DcLinkFlag = true; });
    const model::THarmonicSpectrum& spectrum = spectrumAt(31377);
    EXPECT_EQ(spectrum, globals->Drives.DriveTable[drive].Spectrum);
    EXPECT_EQ(globals->SystemRecords[n].CatalogNumber, u"M"_s);
    EXPECT_TRUE(globals->SystemRecords[n].DcLinkFlag);
}

TEST_F(SpectrumTest, FittedDistortionIsLimitedToZeroAndOneHundred) {
    addMeasurement(1000, 40, 30, -3);
    addMeasurement(5000, 30, 20, -3);
    // A fit of -3 is limited to 0, so every harmonic scales to zero while the fundamental stays
    // 100.
    const model::THarmonicSpectrum& none = spectrumAt(2000);
    EXPECT_EQ(none[5], 0.0f);
    EXPECT_EQ(none[7], 0.0f);
    EXPECT_EQ(none[1], 100.0f);

    // Index 1 is the 1000 A entry, the first one added; its fit of 140 is limited to 100 at T
    // equal to its key.
    globals->Drives.DriveTable.modify(1, [](model::TDriveRecord& entry) { entry.IxC = 140; });
    EXPECT_NEAR(distortionOf(spectrumAt(1000)), 100.0, 1e-4);
}

// The fit 1e-8 T^2 - 1e-3 T + 40 of a drive measured from 1000 to 50000 A is evaluated at T inside that
// span and at the nearest key outside it, where the unlimited quadratic would turn and climb to 100 %.
TEST_F(SpectrumTest, QuadraticFitIsEvaluatedAtTWithinTheKeySpan) {
    for (const float key : {1000.0f, 50000.0f}) {
        globals->Drives.DriveTable.modify(addMeasurement(key, 40, 30, 0), [](model::TDriveRecord& fitted) {
            fitted.IxA = 1e-8f;
            fitted.IxB = -1e-3f;
            fitted.IxC = 40;
        });
    }
    struct Case {
        float T;
        double distortion;
    };
    const Case cases[] = {
        {10000, 31.0},  // 1e-8 x 10000^2 - 1e-3 x 10000 + 40
        {1000, 39.01},  // the smallest key itself
        {1, 39.01},     // below the smallest key: the fit at 1000 A
        {50000, 15.0},  // the largest key itself
        {60000, 15.0},  // above the largest key: the fit at 50000 A (unlimited 16 %)
        {150000, 15.0}, // unlimited 115 %, limited to 100 %
    };
    // Streaming T names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_NEAR(distortionOf(spectrumAt(c.T)), c.distortion, 1e-3) << c.T;
}

TEST_F(SpectrumTest, KeysAllAboveTheLimitGiveNoSpectrum) {
    addMeasurement(2.0e9f, 40, 30, 10);
    addMeasurement(3.0e9f, 30, 20, 20);
    const model::THarmonicSpectrum& spectrum = spectrumAt(31377);
    // T lies below both keys, yet the spectrum stays empty while the catalogue number is still
    // taken.
    EXPECT_EQ(spectrum, model::THarmonicSpectrum{});
    EXPECT_EQ(globals->SystemRecords[n].CatalogNumber, u"M"_s);
}

TEST_F(SpectrumTest, RescalingNoHarmonicsEndsSilentlyWithTheCopiedSpectrum) {
    addMeasurement(1000, 0, 0, 10);
    addMeasurement(5000, 0, 0, 10);
    editor.applicationType = 1;
    editor[u"SystemIndentification"_s].text = u"Renamed"_s;
    parameter(model::paramlist::MotorPower) = 10;
    calc->TransformerResults.UserShortCircuitAmps = 1000;
    FindDrive(ctx, 480, 60, 1, 10);
    // Two entries bracket T, so rescaling is attempted on a spectrum with no harmonics. The update
    // stops after storing the spectrum and the new name, before the change test runs.
    Update_Record_System(ctx, n);
    EXPECT_EQ(globals->SystemRecords[n].Spectrum, test::Spectrum({}));
    EXPECT_EQ(globals->SystemRecords[n].SystemIdentification, u"Renamed"_s);
    EXPECT_FALSE(globals->ProjectModified); // the change test did not run
    EXPECT_TRUE(messages.texts().empty());
}

class UpdateRecordSystemTest : public EngineTest {
protected:
    UpdateRecordSystemTest() {
        // Seven systems make index 7 valid; its caption pads to three digits, as in 007.
        for (int i = 1; i <= 7; ++i)
            addSystem(test::SystemOf(model::apptype::Linear, 100, 0.92f, 1));
        parameter(model::paramlist::MotorPower) = 100;
        parameter(model::paramlist::SystemQuantity) = 1;
        parameter(model::paramlist::Efficiency) = 0.92f;
        editor[u"SystemIndentification"_s].text = u"Pumps"_s;
        // The editor, the parameters and record 7 agree, so an update with nothing changed is no
        // modification.
        globals->SystemRecords[7].SystemIdentification = u"Pumps"_s;
    }
    model::TSystemRecord& record() { return globals->SystemRecords[7]; }
};

TEST_F(UpdateRecordSystemTest, EmptyIdentificationBecomesTheSystemsCaption) {
    editor[u"SystemIndentification"_s].text.clear();
    editor.applicationType = model::apptype::TwelvePulse;
    Update_Record_System(ctx, 7);
    EXPECT_EQ(record().SystemIdentification, u"Load System: 007"_s);
    EXPECT_EQ(label("SystemIndentification"), u"Load System: 007"_s);
    EXPECT_EQ(record().ApplicationType, model::apptype::TwelvePulse);
    // The editor log shows that the fields are set before the application type.
    const std::vector<QString> calls{u"set_fields 1"_s, u"Set_Application_Type 10"_s};
    EXPECT_EQ(editor.log, calls);
    EXPECT_TRUE(globals->ProjectModified);
}

TEST_F(UpdateRecordSystemTest, LinearLoadKeepsTheTypedCatalogNumberAndNoSpectrum) {
    editor[u"CatNumber"_s].text = u"A catalogue number longer than twenty"_s;
    Update_Record_System(ctx, 7);
    // Longer text is cut to its first 20 characters.
    EXPECT_EQ(record().CatalogNumber, u"A catalogue number l"_s);
    EXPECT_EQ(record().Spectrum, model::THarmonicSpectrum{});
}

TEST_F(UpdateRecordSystemTest, ZeroQuantityIsStoredAsOne) {
    parameter(model::paramlist::SystemQuantity) = 0;
    Update_Record_System(ctx, 7);
    EXPECT_EQ(record().Quantity, 1);
    EXPECT_EQ(parameter(model::paramlist::SystemQuantity), 1.0f);
    // Rounding takes half to the even neighbour, so 2.5 gives 2, not 3.
    parameter(model::paramlist::SystemQuantity) = 2.5f; // halves to the even neighbour
    Update_Record_System(ctx, 7);
    EXPECT_EQ(record().Quantity, 2);
}

TEST_F(UpdateRecordSystemTest, OnlyIdentityTypePowerAndEfficiencyMarkTheProjectModified) {
    parameter(model::paramlist::SystemQuantity) = 4;
    Update_Record_System(ctx, 7);
    // Quantity is not among the fields the change test compares.
    EXPECT_FALSE(globals->ProjectModified);
    parameter(model::paramlist::Efficiency) = 0.95f;
    Update_Record_System(ctx, 7);
    EXPECT_TRUE(globals->ProjectModified);
}

TEST_F(UpdateRecordSystemTest, MetricPowerIsStoredInKwAndConvertedToHp) {
    globals->MetricUnits = true;
    parameter(model::paramlist::MotorPower) = 74.6f;
    Update_Record_System(ctx, 7);
    EXPECT_EQ(record().PowerkW, 74.6f);
    // 74.6 kW / 0.746 kW per HP = 100 HP.
    EXPECT_FLOAT_EQ(record().PowerHP, 100.0f);
}

TEST_F(UpdateRecordSystemTest, AnyFailureInsideEitherUpdateEndsItSilently) {
    // Each pass makes a different editor call fail; neither update shows a message or marks the
    // project modified.
    for (const char* failing : {"set_fields", "SystemIndentification"}) {
        editor.failingCall = QString::fromLatin1(failing);
        editor[u"SystemIndentification"_s].text.clear();
        Update_Record_System(ctx, 7);
        Update_Record_Spectrum(ctx, 7);
        EXPECT_TRUE(messages.texts().empty()) << failing;
        EXPECT_FALSE(globals->ProjectModified) << failing;
    }
    // Written before the window failed: the caption the record took.
    EXPECT_EQ(record().SystemIdentification, u"Load System: 007"_s);
}

TEST(SystemCaption, NamesOnlyExistingSystems) {
    auto globals = std::make_unique<model::ProjectGlobals>();
    globals->SystemCount = 12;
    globals->SystemRecords[3].SystemIdentification = u"Fans"_s;
    EXPECT_EQ(GetSystemCaption(*globals, 3), u"Fans"_s);
    // A valid index without an identification gets the numbered caption. Indices run from 1 to
    // SystemCount, so 0, 13 and -1 are rejected.
    EXPECT_EQ(GetSystemCaption(*globals, 12), u"Load System: 012"_s);
    EXPECT_EQ(GetSystemCaption(*globals, 13), std::nullopt);
    EXPECT_EQ(GetSystemCaption(*globals, 0), std::nullopt);
    EXPECT_FALSE(IsValidSystemIndex(*globals, -1));
}

} // namespace
} // namespace drelm::engine
