// Creation of the raster language of a job by raster-language id, from the
// raster-language table.
#include "pdls/IRasterLang.h"

#include "pdls/PDLTestHelper.h"
#include "pdls/RasterLangTable.h"

#include <atomic>
#include <new>

namespace {

// A test's creator; NULL: the table's.
std::atomic<CPDLTestHelper::TRasterLangCreator> testCreator{nullptr};

} // namespace

IRasterLang* CreateRasterLang(int32_t rasterLangId, CDataDump* dump, const CPrinterModel* model,
                              const TPrintModeMatchContext* matchContext)
{
    if (const CPDLTestHelper::TRasterLangCreator creator = testCreator.load()) {
        return creator(rasterLangId, dump, model, matchContext);
    }
    return WithRasterLang(rasterLangId, [&](auto row) -> IRasterLang* {
        using TLang = typename decltype(row)::TLang;
        if (model == nullptr && TLang::kNeedsPrinterModel) {
            return nullptr;
        }
        try {
            return TLang::Create(dump, model, matchContext);
        } catch (const std::bad_alloc&) {
            // A language's members (its model copy, its contexts) could not be had.
            return nullptr;
        }
    });
}

CPDLTestHelper::TRasterLangCreator CPDLTestHelper::SetRasterLangCreator(TRasterLangCreator creator)
{
    return testCreator.exchange(creator);
}
