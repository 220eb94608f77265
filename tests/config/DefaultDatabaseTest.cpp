// The default database that ships next to the library.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/ConfigInfoEncodedXML.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Loads the shipped printer database from its plain XML and checks the records that come out. One
// test walks through every model and checks rules that hold for each of them, the next ones pin
// exact values of single models, and the last one encodes the same file, reads it back and
// compares. The fixture reads the file in SetUp, so each test starts with a loaded m_config, and
// Model() finds a record in it by name. Changing the data file means changing the counts and
// positions expected here.
class DefaultDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The qualified name calls the reader of the base class directly, because the file on disk
        // is plain XML and not the encoded form. The check is fatal: when SetUp fails this way,
        // GoogleTest does not run the test body.
        ASSERT_TRUE(m_config.CConfigInfoXML::ReadFromFile(std::string(VANTRIX_SOURCE_DIR) +
                                                          "/data/vantorix.xml"));
    }

    // Returns a reference to the record inside m_config. If the name is not found, the failure is
    // recorded with the name and an empty model is returned, so that there is something to bind
    // the reference to.
    const CPrinterModel& Model(const char* name)
    {
        const CPrinterModel* model = m_config.FindPrinterModel(name, false, true);
        EXPECT_NE(model, nullptr) << name;
        // Static, because the reference is used after the function has returned.
        static const CPrinterModel empty;
        return model != nullptr ? *model : empty;
    }

    // GoogleTest builds a new fixture object for each test, so a change made to the records by one
    // test does not reach another.
    CConfigInfoEncodedXML m_config;
};

// Counts how many sources of a model have the given type; the test below needs at least one roll
// and one sheet.
int CountType(const CPrinterModel& model, TMediaSourceType type)
{
    int count = 0;
    for (const TMediaSource& source : model.mediaSources) {
        count += source.type == type ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(DefaultDatabase, EveryModelHasTheThreeKindsOfSourceAndValidDefaults)
{
    EXPECT_GE(m_config.m_printerModels.size(), 4u);
    // Both sets collect over the whole loop and are checked after it, since a single model uses
    // only part of the languages and methods.
    std::set<int> langIds;
    std::set<int> methods;
    for (const CPrinterModel& model : m_config.m_printerModels) {
        // Adds the model's name to the failures reported inside the loop, which would otherwise
        // not tell which model they belong to.
        SCOPED_TRACE(model.Name);
        EXPECT_FALSE(model.Manufacturer.empty());
        EXPECT_FALSE(model.Family.empty());
        // The default is an index into mediaSources, so it has to lie from 0 to size - 1. The same
        // rule is checked for the raster languages below.
        ASSERT_GE(model.defaultMediaSource, 0);
        ASSERT_LT(model.defaultMediaSource, static_cast<int>(model.mediaSources.size()));
        // The automatic source comes first in every model. The tests of single models count on
        // this when they take the entry at index 1 as the first real source.
        EXPECT_EQ(model.mediaSources.front().id, "AutoSelect");
        EXPECT_EQ(model.mediaSources.front().type, MEDIASOURCE_AUTOSELECT);
        EXPECT_GE(CountType(model, MEDIASOURCE_ROLL), 1);
        EXPECT_GE(CountType(model, MEDIASOURCE_SHEET), 1);
        for (const TMediaSource& source : model.mediaSources) {
            // Strictly less: a source whose smallest and largest width are equal would fail.
            EXPECT_LT(source.minWidth, source.maxWidth);
            EXPECT_LT(source.minLength, source.maxLength);
        }
        ASSERT_GE(model.defaultRasterLang, 0);
        ASSERT_LT(model.defaultRasterLang, static_cast<int>(model.rasterLangs.size()));
        for (const TRasterLang& lang : model.rasterLangs) {
            langIds.insert(lang.id);
            // Formats and their ids are kept in two lists that go by position: the id at position
            // i belongs to the format at position i. Lists of different length would give formats
            // the wrong id.
            EXPECT_EQ(lang.rasterFormats.size(), lang.rasterFormatIds.size());
            for (const TRasterFormat& format : lang.rasterFormats) {
                methods.insert(format.compression.method);
                EXPECT_TRUE(format.IsValid());
            }
        }
        // Every valid id of a print mode names a format of some language of the model.
        std::set<int32_t> formatIds;
        for (const TRasterLang& lang : model.rasterLangs) {
            // The ids of all the model's languages go into one set, because a print mode lists ids
            // without naming the language they belong to.
            formatIds.insert(lang.rasterFormatIds.begin(), lang.rasterFormatIds.end());
        }
        // Takes the common base type, so one check serves the standard, halftone and contone
        // records.
        auto checkIds = [&](const CPrintMode& mode) {
            // A mode without ids would pass the loop below unseen, so the empty list is refused
            // first.
            EXPECT_FALSE(mode.ValidRasterFormatIds.empty());
            for (int32_t id : mode.ValidRasterFormatIds) {
                EXPECT_EQ(formatIds.count(id), 1u) << mode.mediaTypeId << " id " << id;
            }
        };
        for (const auto& mode : model.standardPrintModes) {
            checkIds(mode);
        }
        for (const auto& mode : model.halftonePrintModes) {
            checkIds(mode);
        }
        for (const auto& mode : model.contonePrintModes) {
            checkIds(mode);
        }
        // Each of the three lists may be empty, as long as one of them has a mode.
        EXPECT_FALSE(model.standardPrintModes.empty() && model.halftonePrintModes.empty() &&
                     model.contonePrintModes.empty());
    }
    // Compares for equality, so both a language that no model uses and an unknown fifth id fail.
    EXPECT_EQ(langIds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(methods.size(), 10u); // every compression method is named
}

TEST_F(DefaultDatabase, EntryLevelTessarine)
{
    const CPrinterModel& r15 = Model("KT Tessarine R15 36in");
    // Looks the model up again by a name in lower case and without the closing "in". Comparing
    // addresses shows that the same record was found, not just one with equal contents.
    EXPECT_EQ(&r15, m_config.FindPrinterModel("kt tessarine r15 36", false, true));
    EXPECT_EQ(r15.Family, "Kestrin");
    // HasCutter, MediaTypeInPrintModeOptional, HasDryTime, grayscale and black
    // and white, device RGB and sRGB, accounting, job source, econo mode.
    EXPECT_EQ(r15.basicCaps, 0x40440755u);
    EXPECT_EQ(r15.basicCaps2, 0x00800400u); // crop marks, collate scope
    ASSERT_EQ(r15.mediaSources.size(), 3u);
    EXPECT_EQ(r15.defaultMediaSource, 0);
    const TMediaSource& roll = r15.mediaSources[1];
    EXPECT_EQ(roll.id, "Roll");
    // 36 x 25.4 mm is 914.4 mm, kept in tenths to stay a whole number.
    EXPECT_EQ(roll.maxWidthTenthsMm, 9144u);  // 36 inches
    EXPECT_EQ(roll.maxWidth, 345600u);        // 36 x 9600
    // Margins count in 1/9600 inch like the widths: 5 / 25.4 x 9600 is 1889.76, rounded to 1890.
    EXPECT_EQ(roll.marginsNormal.left, 1890); // 5 mm
    EXPECT_EQ(roll.pjlMediaSourceCommandValue, "ROLL1");
    EXPECT_EQ(r15.overspray.left, 0);

    // The print mode that a job of an R15 model gets when it names none.
    bool found = false;
    // Searches by media type and quality instead of by position, so the check does not depend on
    // where the mode stands in the list.
    for (const CPrintModeStandard& mode : r15.standardPrintModes) {
        if (mode.mediaTypeId == "1000" && mode.qualityId == "Normal_Graphics") {
            found = true;
            // The unset values matter: they differ from "off" and mean that the database says
            // nothing about the setting for this mode.
            EXPECT_EQ(mode.extraPasses, ONOFF_UNSET);
            EXPECT_EQ(mode.glossEnhancer, GLOSS_UNSET);
            EXPECT_EQ(mode.econoMode, ONOFF_UNSET);
            EXPECT_EQ(mode.extendedPM, "");
        }
    }
    EXPECT_TRUE(found);

    ASSERT_EQ(r15.rasterLangs.size(), 2u);
    // The default is an index into rasterLangs, so it is looked up there before its id is
    // compared.
    EXPECT_EQ(r15.rasterLangs[r15.defaultRasterLang].id, RASTERLANG_PCL3GUI_TESSAR);
    const TRasterLang& pcl = r15.rasterLangs[0];
    EXPECT_EQ(pcl.switches.size(), 39u);
    EXPECT_TRUE(pcl.GetSwitchBool("ResetBeforeUEL"));
    EXPECT_TRUE(pcl.GetSwitchBool("FormFeedEndPage"));
    EXPECT_FALSE(pcl.GetSwitchBool("NoPJLBetweenPages"));
    EXPECT_EQ(pcl.GetSwitchUInt("NullSequenceToExitRasterRow"), 0u);
    // The third format, reached by stepping from the beginning. Its position in the data file is
    // part of what is tested.
    const TRasterFormat& kta = *std::next(pcl.rasterFormats.begin(), 2);
    EXPECT_EQ(kta.compression.method, COMPRESSION_KTA);
    EXPECT_EQ(kta.compression.filterThresholdMin, 2u);
    EXPECT_EQ(kta.compression.filterThresholdMax, 12u);
    EXPECT_TRUE(kta.HasSamePlanes(rasterFormatBGR));
    EXPECT_EQ(r15.rasterLangs[1].id, RASTERLANG_RTL_TESSAR);
    EXPECT_EQ(r15.rasterLangs[1].switches.size(), 31u);
}

TEST_F(DefaultDatabase, IlvexContoneAheadOfHalftone)
{
    const CPrinterModel& ilvex = Model("KT Ilvex V480");
    // Tests single bits with a mask, so other capabilities of the model can change without
    // breaking this test.
    EXPECT_NE(ilvex.basicCaps2 & 0x200u, 0u);  // media flexibility
    EXPECT_NE(ilvex.basicCaps2 & 0x8000u, 0u); // contone media flexibility
    EXPECT_NE(ilvex.basicCaps & 0x2u, 0u);     // media type required
    // Unlike the model above, whose default is entry 0, this one starts with a real roll and not
    // with the automatic source.
    EXPECT_EQ(ilvex.mediaSources[ilvex.defaultMediaSource].id, "Roll1");
    EXPECT_EQ(ilvex.mediaSources[1].maxWidthTenthsMm, 16256u); // 64 inches
    // In 1/9600 inch, 3 / 25.4 x 9600 is 1133.86, rounded to 1134.
    EXPECT_EQ(ilvex.overspray.left, 1134);                     // 3 mm
    EXPECT_EQ(ilvex.contonePrintModes.size(), 6u);
    EXPECT_EQ(ilvex.halftonePrintModes.size(), 9u);
    const CPrintModeHalftone& fine = *std::next(ilvex.halftonePrintModes.begin(), 2);
    EXPECT_EQ(fine.printerResolution, 1200u);
    EXPECT_EQ(fine.direction, DIRECTION_UNIDIR);
    EXPECT_EQ(fine.Bpp, "2");
    ASSERT_EQ(ilvex.rasterLangs.size(), 1u);
    const TRasterLang& rtl = ilvex.rasterLangs[0];
    EXPECT_EQ(rtl.id, RASTERLANG_RTL_TESSAR);
    const TRasterFormat& twoBit = rtl.rasterFormats.back();
    // The last id goes with the last format, because the two lists run in parallel.
    EXPECT_EQ(rtl.rasterFormatIds.back(), 29);
    EXPECT_EQ(twoBit.multiPlane, 1);
    ASSERT_EQ(twoBit.planes.size(), 6u);
    EXPECT_EQ(twoBit.planes[0].bits, 2u);
    EXPECT_EQ(twoBit.planes[0].bitSplit, 0u);
    // With bitSplit at 0 the two bits of a colour stay together, so six plane records count as six
    // planes.
    EXPECT_EQ(twoBit.GetNumberOfPlanes(), 6u);
}

TEST_F(DefaultDatabase, BriselPhotoPrinter)
{
    const CPrinterModel& brisel = Model("KT Brisel P24 Photo");
    ASSERT_EQ(brisel.rasterLangs.size(), 1u);
    const TRasterLang& lang = brisel.rasterLangs[0];
    EXPECT_EQ(lang.id, RASTERLANG_PCL3GUI_BRISEL);
    EXPECT_EQ(lang.switches.size(), 16u);
    EXPECT_EQ(lang.GetSwitchUInt("NullSequenceToExitRasterRow"), 32u);
    EXPECT_TRUE(lang.GetSwitchBool("PCLPMLBornOnDaySupport"));
    EXPECT_EQ(lang.rasterFormats.front().compression.method, COMPRESSION_BERT);
    EXPECT_TRUE(lang.rasterFormats.front().HasSamePlanes(rasterFormatBGRX));
    EXPECT_EQ(brisel.standardPrintModes.size(), 5u);
    // The same unit as the margins: 2.5 / 25.4 x 9600 is 944.88, rounded to 945.
    EXPECT_EQ(brisel.overspray.top, 945);
}

TEST_F(DefaultDatabase, GalvorPress)
{
    const CPrinterModel& galvor = Model("KT Galvor GX3200");
    EXPECT_EQ(galvor.Family, "Galvor");
    EXPECT_NE(galvor.basicCaps2 & 0x1u, 0u); // extended print mode
    const TMediaSource& roll = galvor.mediaSources[1];
    EXPECT_EQ(roll.maxWidthTenthsMm, 32000u); // 3.2 m
    // A negative command value has to come through the reader with its sign.
    EXPECT_EQ(roll.pclMediaSourceCommandValue, -1234);
    ASSERT_EQ(galvor.rasterLangs.size(), 1u);
    const TRasterLang& lang = galvor.rasterLangs[0];
    EXPECT_EQ(lang.id, RASTERLANG_RASTER_GALVOR);
    EXPECT_TRUE(lang.GetSwitchBool("Halftone1BitPixelIsComponentPlaneMajor"));
    const TRasterFormat& white = *std::next(lang.rasterFormats.begin(), 1);
    EXPECT_EQ(white.compression.method, COMPRESSION_GALVOR);
    ASSERT_EQ(white.planes.size(), 5u);
    // White is the fifth plane, behind the four others, and has its bits split.
    EXPECT_EQ(white.planes[4].letter, 'W');
    EXPECT_EQ(white.planes[4].bitSplit, 1u);
    EXPECT_EQ(galvor.halftonePrintModes.size(), 8u);
    EXPECT_EQ(galvor.halftonePrintModes.front().extendedPM, "XPM0");
    EXPECT_EQ(galvor.halftonePrintModes.front().inkSet, "CMYK");
}

TEST_F(DefaultDatabase, OndaraContoneModesCarryEfficiencyAndInkDensity)
{
    const CPrinterModel& ondara = Model("KT Ondara 460");
    EXPECT_NE(ondara.basicCaps2 & 0x8000000u, 0u);
    EXPECT_NE(ondara.basicCaps2 & 0x10000000u, 0u);
    EXPECT_EQ(ondara.contonePrintModes.size(), 9u);
    const CPrintModeContone& efficient = *std::next(ondara.contonePrintModes.begin(), 1);
    // The record keeps the setting twice: as a value of its own and, in the two pjl fields below,
    // as the text of the command. Both have to agree.
    EXPECT_EQ(efficient.EfficiencyMode, ONOFF_ON);
    EXPECT_EQ(efficient.InkDensity, "90");
    EXPECT_EQ(efficient.pjlEfficiencyModeCommandValue, "ON");
    EXPECT_EQ(efficient.pjlInkDensityCommandValue, "90");
    EXPECT_EQ(efficient.passesNumber, 4u);
    EXPECT_EQ(efficient.ValidRasterFormatIds.size(), 8u);
    const TRasterLang& lang = ondara.rasterLangs[0];
    // Zero is an ordinary format id here and does not mean "none".
    EXPECT_EQ(lang.rasterFormatIds.front(), 0);
    EXPECT_EQ(lang.rasterFormats.front().compression.method, COMPRESSION_KTA2);
}

TEST_F(DefaultDatabase, MSeriesHalftoneModes)
{
    const CPrinterModel& m161 = Model("KT M161 Poster");
    EXPECT_EQ(m161.halftonePrintModes.size(), 4u);
    // Checks the first and the last mode, which pins the order of the list from high to low ink.
    EXPECT_EQ(m161.halftonePrintModes.front().InkLevel, INKLEVEL_HIGH);
    EXPECT_EQ(m161.halftonePrintModes.back().InkLevel, INKLEVEL_LOW);
    ASSERT_EQ(m161.rasterLangs.size(), 1u);
    EXPECT_EQ(m161.rasterLangs[0].rasterFormats.back().planes.size(), 6u);
}

TEST_F(DefaultDatabase, ReadsThroughItsEncodedFormToTheSameRecords)
{
    // The raw bytes of the file are encoded, not the records, so encoding and reading are both
    // part of the comparison.
    const std::string text =
        testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/data/vantorix.xml");
    unsigned char* image = nullptr;
    unsigned imageLen = 0;
    // EncodeData allocates the image and leaves it to the caller, who frees it with delete[].
    ASSERT_TRUE(m_config.EncodeData(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<unsigned>(text.size()), &image, &imageLen));
    CConfigInfoEncodedXML encoded;
    // The result is kept in a variable and checked after the delete[], because a fatal check
    // leaves the test at once and would leak the image.
    const bool read = encoded.ReadFromData(image, imageLen, nullptr, false);
    // The records are compared after the buffer is gone, so they must not point into it.
    delete[] image;
    ASSERT_TRUE(read);
    // The loop below moves a along with b and has no end check of its own for a, so equal counts
    // must be settled first.
    ASSERT_EQ(encoded.m_printerModels.size(), m_config.m_printerModels.size());
    auto a = m_config.m_printerModels.begin();
    for (const CPrinterModel& b : encoded.m_printerModels) {
        // Names and capability words are compared by value, the lists by their length.
        EXPECT_EQ(a->Name, b.Name);
        EXPECT_EQ(a->basicCaps, b.basicCaps);
        EXPECT_EQ(a->basicCaps2, b.basicCaps2);
        EXPECT_EQ(a->mediaSources.size(), b.mediaSources.size());
        EXPECT_EQ(a->halftonePrintModes.size(), b.halftonePrintModes.size());
        EXPECT_EQ(a->rasterLangs.size(), b.rasterLangs.size());
        ++a;
    }
    EXPECT_EQ(encoded.m_comments, m_config.m_comments);
}
