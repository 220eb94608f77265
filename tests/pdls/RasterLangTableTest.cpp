// The raster-language table: the configuration word of each language, and the
// row that an id without a language of its own falls back to.
#include "pdls/RasterLangTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <typeinfo>

namespace {

// The language class of the row that the dispatch takes for the id.
const std::type_info& RowOf(int32_t id)
{
    // The row's type carries the language class as TLang, so typeid names it without creating a
    // language. The return type is spelled out because a deduced one would be a copy, and
    // std::type_info can't be copied.
    return WithRasterLang(id, [](auto row) -> const std::type_info& {
        return typeid(typename decltype(row)::TLang);
    });
}

TEST(RasterLangTable, EveryWordNamesItsLanguage)
{
    const struct
    {
        const char* name;
        TRasterLangId id;
        const std::type_info& lang;
    } rows[] = {
        {"PCL3GUI_TESSAR", RASTERLANG_PCL3GUI_TESSAR, typeid(CPCL3GUITessarLang)},
        {"PCL3GUI_BRISEL", RASTERLANG_PCL3GUI_BRISEL, typeid(CPCL3GUIBriselLang)},
        {"RTL_TESSAR", RASTERLANG_RTL_TESSAR, typeid(CKTGL2TessarLang)},
        {"RASTER_GALVOR", RASTERLANG_RASTER_GALVOR, typeid(CGalvorlang)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Starting from the unset id shows that a successful lookup writes the result.
        TRasterLangId id = RASTERLANG_UNSET;
        EXPECT_TRUE(RasterLangIdOfName(r.name, &id));
        EXPECT_EQ(r.id, id);
        EXPECT_TRUE(IsRasterLangId(id));
        EXPECT_TRUE(RowOf(id) == r.lang);
    }
}

TEST(RasterLangTable, OnlyTheExactWordIsAName)
{
    // Wrong case, a trailing blank, a leading blank, a mere prefix, an empty text and a null
    // pointer must all fail to match.
    const char* const texts[] = {"pcl3gui_tessar", "RTL_TESSAR ", " RTL_TESSAR", "RASTER", "",
                                 nullptr};
    for (const char* text : texts) {
        SCOPED_TRACE(text != nullptr ? text : "NULL");
        // The id starts as a valid language, so a failed lookup that reset or overwrote it would
        // be noticed.
        TRasterLangId id = RASTERLANG_RTL_TESSAR;
        EXPECT_FALSE(RasterLangIdOfName(text, &id));
        EXPECT_EQ(RASTERLANG_RTL_TESSAR, id);
    }
}

// The two dispatches differ for such ids: WithRasterLang falls back to a row, while
// WithKnownRasterLang returns false and leaves the callback uncalled.
TEST(RasterLangTable, IdsWithoutALanguageTakeThePCL3GUITessarRow)
{
    for (const int32_t id : {-1, 4, 7, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsRasterLangId(id));
        EXPECT_TRUE(RowOf(id) == typeid(CPCL3GUITessarLang));
        bool called = false;
        EXPECT_FALSE(WithKnownRasterLang(id, [&called](auto) { called = true; }));
        EXPECT_FALSE(called);
    }
    // The fallback row's own id counts as known, so the callback runs for it. The row alone can't
    // tell a real id from a fallback.
    bool called = false;
    EXPECT_TRUE(WithKnownRasterLang(RASTERLANG_PCL3GUI_TESSAR, [&called](auto) { called = true; }));
    EXPECT_TRUE(called);
}

} // namespace
