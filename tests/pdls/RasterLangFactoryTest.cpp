// Creation of a language by raster-language id: the ids that need the job's
// printer-model record get no language without it, whatever the id.
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/Galvor/Galvorlang.h"
#include "pdls/IRasterLang.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// Id 1 is missing from the loop because it is the one language that may be created without a
// model.
TEST(CreateRasterLang, NoLanguageWithoutAModelForEveryIdButBrisel)
{
    testsupport::CHostStream host;
    CCallbackDataDump dump(&testsupport::CHostStream::Callback, &host, 64);
    ASSERT_TRUE(dump.Open());
    // Ids 0, 2 and 3 have a language, while 4, -1, 99 and the two int limits have none. Both
    // groups must end in null here.
    for (int32_t id : {0, 2, 3, 4, -1, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        std::unique_ptr<IRasterLang> lang(CreateRasterLang(id, &dump, nullptr, nullptr));
        EXPECT_EQ(nullptr, lang);
    }
    dump.Close();
}

TEST(CreateRasterLang, CreatingSendsNothing)
{
    testsupport::CHostStream host;
    // With a buffer of 0 a write goes to the host at once, so a stray byte would show in m_calls
    // without a flush.
    CCallbackDataDump dump(&testsupport::CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    CPrinterModel model;
    for (int32_t id : {0, 1, 2, 3, 17}) {
        SCOPED_TRACE(id);
        std::unique_ptr<IRasterLang> lang(CreateRasterLang(id, &dump, &model, nullptr));
        // The language is destroyed while the sink is still open, so bytes sent by its destructor
        // would be counted too.
        lang.reset();
        std::unique_ptr<IRasterLang> noModel(CreateRasterLang(id, &dump, nullptr, nullptr));
    }
    EXPECT_TRUE(host.m_calls.empty());
    EXPECT_TRUE(dump.IsOpened());
    dump.Close();
    // Closing makes one call of its own, the end-of-data call, which also shows that the host was
    // connected throughout.
    EXPECT_EQ(1u, host.m_calls.size());
}

} // namespace

namespace {

TEST(CreateRasterLang, PressIdGivesThePressLanguage)
{
    testsupport::CHostStream host;
    CCallbackDataDump dump(&testsupport::CHostStream::Callback, &host, 64);
    ASSERT_TRUE(dump.Open());
    CPrinterModel model;
    std::unique_ptr<IRasterLang> lang(CreateRasterLang(3, &dump, &model, nullptr));
    // dynamic_cast of a null pointer gives null, so this check fails for a missing language as
    // well as for a wrong class.
    EXPECT_NE(nullptr, dynamic_cast<CGalvorlang*>(lang.get()));
    dump.Close();
}

} // namespace
