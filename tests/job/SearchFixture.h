// A job ready for the print-mode search: a model record built in memory with
// every capability, a request that one of its print modes serves, every
// optional setting given, a host callback that records its calls and a fake
// raster language.
#pragma once

#include "JobContextFixture.h"

#include "common/LibraryData.h"
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/PDLTestHelper.h"
#include "tests/support/HostStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace searchtest {

// A raster language that only records how it was made and started.
class CFakeLang : public IRasterLang
{
public:
    // Constructor and destructor keep a running count of living objects, which lets a test see a
    // language that was never deleted.
    CFakeLang() { ++Live(); }
    ~CFakeLang() override { --Live(); }
    bool StartJob(const std::string& jobName) override
    {
        // The name is recorded before the answer, so a refused start still shows which name it was
        // given.
        StartedName() = jobName;
        return !RefuseStart();
    }
    bool EndJob() override { return true; }
    bool StartPage(const _IRasterLangConfig&) override { return true; }
    bool EndPage() override { return true; }
    bool StartRaster(const TRasterInfo&) override { return true; }
    void SendRasterRow(const unsigned char*, unsigned) override {}
    bool EndRaster(bool) override { return true; }
    void AbortJob() override {}
    bool IsCancelled() override { return false; }
    bool EmbedPrintPreview(const unsigned char*, unsigned) override { return true; }

    // The counter and the two settings below are function statics: one instance serves the whole
    // program and outlasts each test. The fixture resets the other two but not this one, so a
    // leaked language also fails later checks for zero.
    static int& Live()
    {
        static int live = 0;
        return live;
    }
    static bool& RefuseStart()
    {
        static bool refuse = false;
        return refuse;
    }
    static std::string& StartedName()
    {
        static std::string name;
        return name;
    }
};

// What the last creation was asked for.
struct TCreation
{
    int count = 0;
    // No creation has been asked for while this still reads -99.
    int32_t id = -99;
    // This pointer and the two after it are borrowed. The record keeps nothing alive, so once the
    // job has released its objects they are good for comparing addresses, not for reading through.
    CDataDump* dump = nullptr;
    const CPrinterModel* model = nullptr;
    const TPrintModeMatchContext* matchContext = nullptr;
    bool fail = false;
};

inline TCreation& Creation()
{
    static TCreation creation;
    return creation;
}

// Stands in for the real factory while a SearchTest lives. Its arguments are written to Creation()
// before the outcome is chosen, so a creation told to fail is counted and recorded too.
inline IRasterLang* CreateFakeLang(int32_t id, CDataDump* dump, const CPrinterModel* model,
                                   const TPrintModeMatchContext* matchContext)
{
    TCreation& c = Creation();
    ++c.count;
    c.id = id;
    c.dump = dump;
    c.model = model;
    c.matchContext = matchContext;
    // The new object belongs to the caller; the record keeps no pointer to it.
    return c.fail ? nullptr : new CFakeLang;
}

// Spreads twelve distinct margins from one base, so that a wrong source or margin type shows in
// the number. Base 200 gives 201 to 204 for small, 211 to 214 for normal and 221 to 224 for
// extended; bases 100 apart never overlap.
inline TMediaSource Source(const std::string& id, TMediaSourceType type, int32_t base)
{
    TMediaSource s;
    s.id = id;
    s.type = type;
    s.marginsSmall = {base + 1, base + 2, base + 3, base + 4};
    s.marginsNormal = {base + 11, base + 12, base + 13, base + 14};
    s.marginsExtended = {base + 21, base + 22, base + 23, base + 24};
    return s;
}

// Gives both resolutions the same dpi and both media ids the same text; the settings left unset
// here express no choice of the mode.
inline CPrintModeHalftone Halftone(const std::string& media, uint32_t passes, uint32_t dpi)
{
    CPrintModeHalftone h;
    h.mediaTypeId = h.mediaTypeUniqueId = media;
    h.passesNumber = passes;
    h.direction = DIRECTION_BIDIR;
    h.extraPasses = ONOFF_UNSET;
    h.glossEnhancer = GLOSS_UNSET;
    h.econoMode = ONOFF_UNSET;
    h.printerResolution = dpi;
    h.VertResolution = dpi;
    h.Bpp = "1";
    h.InkLevel = INKLEVEL_HIGH;
    return h;
}

// Fixed at 600 by 600 with 8 bits, so two of these modes for one medium differ in their passes
// alone.
inline CPrintModeContone Contone(const std::string& media, uint32_t passes)
{
    CPrintModeContone c;
    c.mediaTypeId = c.mediaTypeUniqueId = media;
    c.Bpp = "8";
    c.color = COLOR;
    c.direction = DIRECTION_UNIDIR;
    c.econoMode = ONOFF_UNSET;
    c.EfficiencyMode = ONOFF_OFF;
    c.InkDensity = "100";
    c.printerResolution = 600;
    c.passesNumber = passes;
    c.printQuality = PRINTQUALITY_NORMAL;
    c.speed = "";
    c.VertResolution = 600;
    return c;
}

inline CPrintModeStandard Standard(const std::string& media, const std::string& quality)
{
    CPrintModeStandard s;
    s.mediaTypeId = s.mediaTypeUniqueId = media;
    s.qualityId = quality;
    s.extraPasses = ONOFF_UNSET;
    s.glossEnhancer = GLOSS_UNSET;
    s.econoMode = ONOFF_UNSET;
    return s;
}

// Every capability bit but the two media-type rules, the generic media and the
// media flexibility, which change what a job is.
constexpr uint32_t kAllCaps = ~(0x2u | 0x8u);
// The two excluded bits make 0x220, which leaves 0xFFFFFDDF.
constexpr uint32_t kAllCaps2 = ~(0x20u | 0x200u);

} // namespace searchtest

// Prepares a request that succeeds as it stands. A test changes the model, the data or the job
// after construction and then calls Search(), so each test states just its own deviation.
class SearchTest : public JobContextTest
{
public:
    SearchTest()
    {
        using namespace searchtest;
        // The creator is a global hook; the previous one is kept for the destructor to put back.
        m_previousCreator = CPDLTestHelper::SetRasterLangCreator(&CreateFakeLang);
        // These records outlive a test, so what an earlier one left must go before this one
        // starts.
        Creation() = TCreation();
        CFakeLang::RefuseStart() = false;
        CFakeLang::StartedName().clear();
        m_previousDumpName = libraryData.m_logOutputFileName;
        libraryData.m_logOutputFileName.clear();

        m_model.Name = "KT Test 100";
        m_model.Manufacturer = "KT Imaging";
        m_model.Family = "Kestrin";
        m_model.basicCaps = kAllCaps;
        m_model.basicCaps2 = kAllCaps2;
        m_model.mediaSources = {Source("AutoSelect", MEDIASOURCE_AUTOSELECT, 100),
                                Source("Roll", MEDIASOURCE_ROLL, 200),
                                Source("Sheet", MEDIASOURCE_SHEET, 300)};
        m_model.defaultMediaSource = 0;
        m_model.standardPrintModes = {Standard("1004", "Fast"), Standard("1004", "Normal")};
        // The first mode differs from the request in passes and resolution, while the other two
        // match it in both and differ from each other in medium alone.
        m_model.halftonePrintModes = {Halftone("10000", 4, 300), Halftone("10000", 8, 600),
                                      Halftone("10060", 8, 600)};
        m_model.contonePrintModes = {Contone("1020", 2), Contone("1020", 4)};
        TRasterLang tessar;
        tessar.id = RASTERLANG_PCL3GUI_TESSAR;
        TRasterLang rtl;
        rtl.id = RASTERLANG_RTL_TESSAR;
        m_model.rasterLangs = {tessar, rtl};
        m_model.defaultRasterLang = 0;
        // The settings point at the fixture's own model, so later changes to m_model reach the
        // search. A failed search clears this pointer, and a second search in the same test would
        // have to set it again.
        Settings().pPrinterModel = &m_model;

        // The request: a halftone mode of the model, "any" medium.
        m_halftone = Halftone("any", 8, 600);
        // Also a pointer: editing m_halftone afterwards changes the request.
        m_requested = &m_halftone;

        // Every optional setting given, each one supported.
        for (bool* given : {&m_data.mediaTypeGiven,
                            &m_data.customMediaGiven,
                            &m_data.extraPassesGiven,
                            &m_data.glossEnhancerGiven,
                            &m_data.econoModeGiven,
                            &m_data.inkLevelGiven,
                            &m_data.extendedPMGiven,
                            &m_data.bppGiven,
                            &m_data.cropMarksGiven,
                            &m_data.cutterGiven,
                            &m_data.mediaMisMatchActionGiven,
                            &m_data.dualSidePrintingGiven,
                            &m_data.mediaDestinationGiven,
                            &m_data.colorLevelGiven,
                            &m_data.foldingMethodTypeGiven,
                            &m_data.collateScopeGiven,
                            &m_data.printingOrderGiven,
                            &m_data.privacyLevelGiven,
                            &m_data.privacyPinGiven,
                            &m_data.userMaxDetailGiven,
                            &m_data.userEconoModeGiven,
                            &m_data.dryTimeGiven,
                            &m_data.inkVolumeGiven,
                            &m_data.cmykSwColorTransformationGiven,
                            &m_data.accountingGiven,
                            &m_data.mediaManagementGiven,
                            &m_data.commentsGiven,
                            &m_data.jobSourceGiven,
                            &m_data.copiesGiven,
                            &m_data.sendCommandGiven,
                            &m_data.unInkLimitedNativeGiven}) {
            *given = true;
        }
        // These two flags live in the settings, not in m_data, so the loop above does not reach
        // them.
        Settings().mediaManagementInfo.bowCompensationGiven = true;
        Settings().mediaManagementInfo.interSwathDelayOffsetGiven = true;
        Settings().marginType = 1;         // Small
        Settings().marginLayoutMethod = 1; // Included
        Settings().contoneCMYKPath = 0;    // Regular
        // Differs from the default "Untitled", so that ExpectReleased() can tell a reset from
        // settings left alone.
        Settings().jobName = "Poster 7";
        m_rgbColorMode = "Color";
        m_rgbColorManagement = "AdobeRGB";
        m_printAreaMode = "InkedArea";

        // The callback is static and finds its host through the user data, which is why the two
        // are set together.
        m_job.pPrinterDataProcCallbackAddress = &testsupport::CHostStream::Callback;
        m_job.pPrinterDataProcCallbackUserData = &m_host;
        // The sink's buffer takes its size from this cadence.
        m_job.printerDataProcCallbackCadence = 4096;
    }
    ~SearchTest() override
    {
        // The derived members m_model and m_host are destroyed before the inherited m_job, so the
        // job must let go of its resources here, while both still exist.
        m_job.ReleaseResources();
        CPDLTestHelper::SetRasterLangCreator(m_previousCreator);
        libraryData.m_logOutputFileName = m_previousDumpName;
    }

    // Returns the search's result code, with 0 for success; what was found is read from the
    // settings and from Creation().
    int Search() { return JobStartData::SearchValidPrintmodes(m_data); }

    // The job after a failure: idle, without output objects, settings reset.
    void ExpectReleased()
    {
        EXPECT_EQ(m_job.m_state, RASTERJOB_STATE_IDLE);
        EXPECT_EQ(m_job.m_pRasterLang, nullptr);
        EXPECT_EQ(m_job.m_pDataDump, nullptr);
        EXPECT_EQ(m_job.m_pDumpFile, nullptr);
        // Just the reference is dropped; m_model itself belongs to the fixture and stays intact.
        EXPECT_EQ(Settings().pPrinterModel, nullptr);
        EXPECT_EQ(Settings().pPrintMode, nullptr);
        EXPECT_EQ(Settings().genericPrintMode, nullptr);
        EXPECT_EQ(Settings().jobName, "Untitled");
        // A null m_pRasterLang alone would not show that the object was deleted; the count does.
        EXPECT_EQ(searchtest::CFakeLang::Live(), 0);
    }

    CPrinterModel m_model;
    testsupport::CHostStream m_host;
    CPDLTestHelper::TRasterLangCreator m_previousCreator = nullptr;
    std::string m_previousDumpName;
};
