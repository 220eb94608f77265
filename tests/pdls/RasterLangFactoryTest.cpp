// Creation of a language by raster-language id: the ids that need the job's
// printer-model record get no language without it, whatever the id.
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/Galvor/Galvorlang.h"
#include "pdls/IRasterLang.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

int32_t Accept(const uint8_t*, uint32_t, void*)
{
    return 1;
}

TEST(CreateRasterLang, NoLanguageWithoutAModelForEveryIdButBrisel)
{
    CCallbackDataDump dump(&Accept, nullptr, 64);
    ASSERT_TRUE(dump.Open());
    for (int32_t id : {0, 2, 3, 4, -1, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        std::unique_ptr<IRasterLang> lang(CreateRasterLang(id, &dump, nullptr, nullptr));
        EXPECT_EQ(nullptr, lang);
    }
    dump.Close();
}

TEST(CreateRasterLang, CreatingSendsNothing)
{
    int calls = 0;
    auto count = [](const uint8_t*, uint32_t, void* user) -> int32_t {
        ++*static_cast<int*>(user);
        return 1;
    };
    CCallbackDataDump dump(count, &calls, 0);
    ASSERT_TRUE(dump.Open());
    CPrinterModel model;
    for (int32_t id : {0, 1, 2, 3, 17}) {
        SCOPED_TRACE(id);
        std::unique_ptr<IRasterLang> lang(CreateRasterLang(id, &dump, &model, nullptr));
        lang.reset();
        std::unique_ptr<IRasterLang> noModel(CreateRasterLang(id, &dump, nullptr, nullptr));
    }
    EXPECT_EQ(0, calls);
    EXPECT_TRUE(dump.IsOpened());
    dump.Close();
    EXPECT_EQ(1, calls);
}

} // namespace

namespace {

TEST(CreateRasterLang, PressIdGivesThePressLanguage)
{
    CCallbackDataDump dump(&Accept, nullptr, 64);
    ASSERT_TRUE(dump.Open());
    CPrinterModel model;
    std::unique_ptr<IRasterLang> lang(CreateRasterLang(3, &dump, &model, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CGalvorlang*>(lang.get()));
    dump.Close();
}

} // namespace
