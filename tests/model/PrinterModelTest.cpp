/*
 * Checks how a printer record behaves when it is empty, copied, assigned, moved and searched,
 * along with its raster languages and media sources on their own. The tests of a filled record
 * start from MakeModel, which builds two raster languages, two media sources and one print mode of
 * each kind. Switch values are counted, shared objects, so Shares and SharedObject tell a shared
 * value from a fresh one, while ordinary members are compared by value. The expected counts depend
 * on the order in which MakeModel sets and copies its switches, so reordering those steps changes
 * the numbers.
 */
#include "model/PrinterModel.h"

#include "VariantView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A record as the configuration reader would leave it, with long strings so
// that the leak checker sees every one of them.
std::unique_ptr<CPrinterModel> MakeModel()
{
    auto model = std::make_unique<CPrinterModel>();
    model->Name = "KT Ondara 460 with a name long enough to live on the heap";
    model->aliases = {"Ondara 460", "O460"};
    model->Manufacturer = "Kestrel Technologies";
    model->Family = "Ondara";
    model->basicCaps = 0x2;
    model->basicCaps2 = 0x8000;

    TMediaSource roll;
    roll.id = "Roll1";
    roll.type = MEDIASOURCE_ROLL;
    roll.marginsNormal = TMargins{189, 189, 189, 189};
    roll.maxWidth = 113386;
    roll.maxWidthTenthsMm = 3000;
    roll.pjlMediaSourceCommandValue = "ROLL1";
    roll.pclMediaSourceCommandValue = 4;
    // Only the id is set, so this source keeps the defaults of TMediaSource elsewhere.
    TMediaSource automatic;
    automatic.id = "AutoSelect";
    // The order matters: the automatic source takes index 0 and the roll index 1, which is what
    // the default index below and the later reads of mediaSources[1] rely on.
    model->mediaSources = {automatic, roll};
    model->defaultMediaSource = 1;
    model->overspray = TOverspray{10, 20, 30, 40};

    CPrintModeHalftone halftone;
    halftone.mediaTypeId = "Vinyl";
    halftone.inkSet = std::string(100, 'i');
    halftone.ValidRasterFormatIds = {1};
    model->halftonePrintModes.push_back(halftone);
    CPrintModeContone contone;
    contone.mediaTypeId = "Canvas";
    model->contonePrintModes.push_back(contone);
    CPrintModeStandard standard;
    standard.qualityId = "Best";
    model->standardPrintModes.push_back(standard);

    // One local is filled, copied into the record, altered and copied again. Whatever is not
    // reassigned in between is carried over to the second language, including its switch objects.
    TRasterLang lang;
    lang.id = RASTERLANG_PCL3GUI_TESSAR;
    lang.rasterFormats.push_back(rasterFormatCMYK);
    lang.rasterFormatIds.push_back(1);
    lang.switches["FormFeedEndPage"] = true;
    lang.switches["ResetBeforeUEL"] = false;
    // The suffix makes the stored value unsigned, the type GetSwitchUInt is later asked to return.
    lang.switches["NullSequenceToExitRasterRow"] = 600u;
    model->rasterLangs.push_back(lang);
    lang.id = RASTERLANG_RTL_TESSAR;
    // Gives the local a new value object and leaves the first language holding the old one. That
    // is why the first language's FormFeedEndPage has a single share once this function returns,
    // while the untouched switches have two.
    lang.switches["FormFeedEndPage"] = false;
    model->rasterLangs.push_back(lang);
    model->defaultRasterLang = 0;
    return model;
}

// Fixes the starting state other code can count on: empty containers, zero capability words and -1
// for both default indexes, meaning that nothing is selected. Searching for a language in an empty
// record gives null.
TEST(PrinterModel, NewRecordIsEmpty)
{
    const CPrinterModel model;
    EXPECT_TRUE(model.Name.empty());
    EXPECT_TRUE(model.aliases.empty());
    EXPECT_EQ(model.basicCaps, 0u);
    EXPECT_EQ(model.basicCaps2, 0u);
    EXPECT_TRUE(model.mediaSources.empty());
    EXPECT_EQ(model.defaultMediaSource, -1);
    EXPECT_EQ(model.defaultRasterLang, -1);
    EXPECT_TRUE(model.standardPrintModes.empty());
    EXPECT_TRUE(model.halftonePrintModes.empty());
    EXPECT_TRUE(model.contonePrintModes.empty());
    EXPECT_TRUE(model.rasterLangs.empty());
    EXPECT_TRUE(model.generatedHalftoneModes.empty());
    EXPECT_TRUE(model.generatedRasterFormats.empty());
    EXPECT_EQ(model.FindRasterLang(RASTERLANG_PCL3GUI_TESSAR), nullptr);
}

// Follows the share counts through two copies, then edits one copy and checks that the original
// record keeps its values.
TEST(PrinterModel, CopySharesSwitchValuesAndOwnsEverythingElse)
{
    const std::unique_ptr<CPrinterModel> database = MakeModel();
    // These references point at entries inside the record, so the counts read through them follow
    // later copies. They would dangle if the record's languages were reallocated during the test.
    const variant_t& formFeed = database->rasterLangs[0].switches.at("FormFeedEndPage");
    const variant_t& nullSequence =
        database->rasterLangs[0].switches.at("NullSequenceToExitRasterRow");
    ASSERT_EQ(Shares(formFeed), 1u);
    // Both languages of the record hold this one (it was copied before the second was added).
    ASSERT_EQ(Shares(nullSequence), 2u);

    CPrinterModel copy(*database);
    {
        // Kept in an inner scope so that its destruction can be observed: the count must drop from
        // 3 back to 2 when the block ends.
        const CPrinterModel secondCopy(*database);
        // One more share per copy, the same object in each.
        EXPECT_EQ(Shares(formFeed), 3u);
        // Each record holds this object twice, once per language, so three records give 2 * 3 = 6
        // shares.
        EXPECT_EQ(Shares(nullSequence), 6u);
        EXPECT_EQ(SharedObject(secondCopy.rasterLangs[0].switches.at("FormFeedEndPage")),
                  SharedObject(formFeed));
    }
    EXPECT_EQ(Shares(formFeed), 2u);
    // Compares object identity rather than value, for both languages, since equal values in
    // separate objects would pass a plain comparison.
    for (size_t i = 0; i < database->rasterLangs.size(); ++i) {
        for (const auto& entry : database->rasterLangs[i].switches) {
            EXPECT_EQ(SharedObject(copy.rasterLangs[i].switches.at(entry.first)),
                      SharedObject(entry.second))
                << entry.first;
        }
    }

    // Changing the copy leaves the database's record as it was.
    copy.halftonePrintModes.front().inkSet = "CMYK";
    copy.halftonePrintModes.front().ValidRasterFormatIds.push_back(2);
    copy.standardPrintModes.clear();
    copy.mediaSources[1].maxWidth = 1;
    copy.rasterLangs[0].rasterFormats.front().planes[0].letter = 'Z';
    // Assigning replaces the copy's object instead of writing into the shared one. The original
    // therefore still reads true, and its count falls from 2 to 1.
    copy.rasterLangs[0].switches["FormFeedEndPage"] = false;
    copy.aliases.push_back("another");

    EXPECT_EQ(database->halftonePrintModes.front().inkSet, std::string(100, 'i'));
    EXPECT_EQ(database->halftonePrintModes.front().ValidRasterFormatIds.size(), 1u);
    EXPECT_EQ(database->standardPrintModes.size(), 1u);
    EXPECT_EQ(database->mediaSources[1].maxWidth, 113386u);
    EXPECT_EQ(database->rasterLangs[0].rasterFormats.front().planes[0].letter, 'C');
    EXPECT_TRUE(database->rasterLangs[0].GetSwitchBool("FormFeedEndPage"));
    EXPECT_EQ(Shares(formFeed), 1u);
    EXPECT_EQ(database->aliases.size(), 2u);
}

// Destroys the source record before reading the copy, so a member that still pointed into the
// source would show up here, most clearly under a memory checker.
TEST(PrinterModel, CopyOutlivesTheDatabase)
{
    std::unique_ptr<CPrinterModel> database = MakeModel();
    // MakeModel leaves the two generated maps empty, so they are filled here to have their copying
    // covered as well.
    database->generatedHalftoneModes["Vinyl/8"] = database->halftonePrintModes.front();
    database->generatedRasterFormats["2/600/600"] = TGeneratedRasterFormat{2, 7, 600, 600};
    const CPrinterModel copy(*database);
    database.reset();

    EXPECT_EQ(copy.Name, "KT Ondara 460 with a name long enough to live on the heap");
    EXPECT_EQ(copy.aliases.back(), "O460");
    EXPECT_EQ(copy.Family, "Ondara");
    EXPECT_EQ(copy.basicCaps2, 0x8000u);
    EXPECT_EQ(copy.defaultMediaSource, 1);
    EXPECT_EQ(copy.overspray.bottom, 40u);
    EXPECT_EQ(copy.mediaSources[1].pjlMediaSourceCommandValue, "ROLL1");
    EXPECT_EQ(copy.mediaSources[1].maxWidthTenthsMm, 3000u);
    EXPECT_EQ(copy.mediaSources[1].marginsNormal.left, 189);
    EXPECT_EQ(copy.halftonePrintModes.front().inkSet, std::string(100, 'i'));
    EXPECT_EQ(copy.contonePrintModes.front().mediaTypeId, "Canvas");
    ASSERT_EQ(copy.rasterLangs.size(), 2u);
    EXPECT_TRUE(copy.rasterLangs[0].rasterFormats.front() == rasterFormatCMYK);
    EXPECT_EQ(copy.rasterLangs[0].GetSwitchUInt("NullSequenceToExitRasterRow"), 600u);
    // The destroyed record has given up its share, which leaves the copy as the sole holder.
    EXPECT_EQ(Shares(copy.rasterLangs[0].switches.at("FormFeedEndPage")), 1u);
    EXPECT_EQ(copy.generatedHalftoneModes.at("Vinyl/8").mediaTypeId, "Vinyl");
    EXPECT_EQ(copy.generatedRasterFormats.at("2/600/600").rasterFormatId, 7u);
}

// A copy assignment adds one share, while a move hands the existing share over, so the count stays
// at 2 through both moves.
TEST(PrinterModel, AssignmentAndMoveKeepTheSharing)
{
    const std::unique_ptr<CPrinterModel> database = MakeModel();
    const variant_t& formFeed = database->rasterLangs[0].switches.at("FormFeedEndPage");

    CPrinterModel assigned;
    assigned = *database;
    EXPECT_EQ(Shares(formFeed), 2u);

    CPrinterModel moved(std::move(assigned));
    EXPECT_EQ(Shares(formFeed), 2u);
    EXPECT_EQ(SharedObject(moved.rasterLangs[0].switches.at("FormFeedEndPage")),
              SharedObject(formFeed));

    // Assigning into the object that was moved from above also shows that it can be used again as
    // a target.
    assigned = std::move(moved);
    EXPECT_EQ(Shares(formFeed), 2u);
    EXPECT_EQ(assigned.Name, database->Name);
}

// The first language is appended again, giving the ids at index 0 and 2 the same value. The search
// must return the address of entry 0, inside the record itself and not a copy. Ids that no entry
// has, RASTERLANG_UNSET among them, give null.
TEST(PrinterModel, FindRasterLangTakesTheFirstWithTheId)
{
    const std::unique_ptr<CPrinterModel> model = MakeModel();
    model->rasterLangs.push_back(model->rasterLangs[0]);
    EXPECT_EQ(model->FindRasterLang(RASTERLANG_PCL3GUI_TESSAR), &model->rasterLangs[0]);
    EXPECT_EQ(model->FindRasterLang(RASTERLANG_RTL_TESSAR), &model->rasterLangs[1]);
    EXPECT_EQ(model->FindRasterLang(RASTERLANG_RASTER_GALVOR), nullptr);
    EXPECT_EQ(model->FindRasterLang(RASTERLANG_UNSET), nullptr);
}

// A switch that is absent reads as false or 0, and so does one stored with the other type. No
// conversion is made between the two: the number 12 does not read as true, nor does the flag true
// read as 1.
TEST(RasterLang, DefaultCopyAndSwitchReads)
{
    // Being const, this also shows that reading a missing switch needs no insertion into the map.
    const TRasterLang empty;
    EXPECT_EQ(empty.id, RASTERLANG_UNSET);
    EXPECT_TRUE(empty.rasterFormats.empty());
    EXPECT_TRUE(empty.rasterFormatIds.empty());
    EXPECT_TRUE(empty.switches.empty());
    EXPECT_FALSE(empty.GetSwitchBool("FormFeedEndPage"));
    EXPECT_EQ(empty.GetSwitchUInt("NullSequenceToExitRasterRow"), 0u);

    TRasterLang lang;
    lang.id = RASTERLANG_RASTER_GALVOR;
    lang.rasterFormats = {rasterFormatBGR, rasterFormatRGB};
    lang.rasterFormatIds = {3, 3};
    lang.switches["OneRasterBlockPerPage"] = true;
    lang.switches["NullSequenceToExitRasterRow"] = 12u;
    EXPECT_TRUE(lang.GetSwitchBool("OneRasterBlockPerPage"));
    EXPECT_EQ(lang.GetSwitchUInt("OneRasterBlockPerPage"), 0u); // a flag is not a number
    EXPECT_FALSE(lang.GetSwitchBool("NullSequenceToExitRasterRow"));
    EXPECT_EQ(lang.GetSwitchUInt("NullSequenceToExitRasterRow"), 12u);
    EXPECT_FALSE(lang.GetSwitchBool("oneRasterBlockPerPage")); // names are case-sensitive

    TRasterLang assigned;
    assigned = lang;
    EXPECT_EQ(assigned.id, RASTERLANG_RASTER_GALVOR);
    EXPECT_EQ(assigned.rasterFormatIds, lang.rasterFormatIds);
    ASSERT_EQ(assigned.rasterFormats.size(), 2u);
    EXPECT_TRUE(assigned.rasterFormats.back() == rasterFormatRGB);
    EXPECT_EQ(SharedObject(assigned.switches.at("OneRasterBlockPerPage")),
              SharedObject(lang.switches.at("OneRasterBlockPerPage")));
}

// The numbers within each group of margins and sizes differ, so a field that is skipped or swapped
// in a copy shows up. The -9 checks that a margin keeps its sign.
TEST(MediaSource, CopyAndAssignEveryField)
{
    TMediaSource source;
    source.id = "Sheet1";
    source.type = MEDIASOURCE_SHEET;
    source.marginsSmall = TMargins{1, 2, 3, 4};
    source.marginsNormal = TMargins{5, 6, 7, 8};
    source.marginsExtended = TMargins{-9, 10, 11, 12};
    source.minWidth = 9600;
    source.minLength = 9601;
    source.maxWidth = 113386;
    source.maxLength = 200000;
    source.maxWidthTenthsMm = 3000;
    source.pjlMediaSourceCommandValue = "TRAY1";
    source.pclMediaSourceCommandValue = 1;

    // Shared by the copy constructor and the assignment checks, so both are held to the same list
    // of fields.
    const auto expectSame = [](const TMediaSource& copy) {
        EXPECT_EQ(copy.id, "Sheet1");
        EXPECT_EQ(copy.type, MEDIASOURCE_SHEET);
        EXPECT_EQ(copy.marginsSmall.bottom, 4);
        EXPECT_EQ(copy.marginsNormal.left, 5);
        EXPECT_EQ(copy.marginsExtended.left, -9);
        EXPECT_EQ(copy.marginsExtended.bottom, 12);
        EXPECT_EQ(copy.minWidth, 9600u);
        EXPECT_EQ(copy.minLength, 9601u);
        EXPECT_EQ(copy.maxWidth, 113386u);
        EXPECT_EQ(copy.maxLength, 200000u);
        EXPECT_EQ(copy.maxWidthTenthsMm, 3000u);
        EXPECT_EQ(copy.pjlMediaSourceCommandValue, "TRAY1");
        EXPECT_EQ(copy.pclMediaSourceCommandValue, 1);
    };
    const TMediaSource copy(source);
    expectSame(copy);
    TMediaSource assigned;
    assigned = source;
    expectSame(assigned);
}

// Pins the numeric values and the sizes, so that inserting or reordering an enumerator, or
// widening a member of TOverspray, fails here.
TEST(MediaSource, EnumerationValues)
{
    EXPECT_EQ(static_cast<int32_t>(MEDIASOURCE_AUTOSELECT), 0);
    EXPECT_EQ(static_cast<int32_t>(MEDIASOURCE_SHEET), 1);
    EXPECT_EQ(static_cast<int32_t>(MEDIASOURCE_ROLL), 2);
    EXPECT_EQ(static_cast<int32_t>(RASTERLANG_RASTER_GALVOR), 3);
    EXPECT_EQ(sizeof(TRasterLangId), 4u);
    EXPECT_EQ(sizeof(TOverspray), 8u);
}

} // namespace
