// Creation of the raster language of a job by raster-language id. Each
// language is added at its own place in NewRasterLang and nowhere else.
#include "pdls/IRasterLang.h"

#include "model/PrinterModel.h"
#include "pdls/Galvor/Galvorlang.h"
#include "pdls/ktgl2/KTGL2TessarLang.h"
#include "pdls/pcl3gui/PCL3GUIBriselLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <new>

namespace {

// Ids whose language copies the job's printer-model record.
bool NeedsPrinterModel(int32_t rasterLangId)
{
    return rasterLangId != RASTERLANG_PCL3GUI_BRISEL;
}

IRasterLang* NewRasterLang(int32_t rasterLangId, CDataDump* dump, const CPrinterModel* model,
                           const TPrintModeMatchContext* matchContext)
{
    switch (rasterLangId) {
    case RASTERLANG_PCL3GUI_BRISEL:
        // PCL3GUI Brisel language (dump): it takes no model.
        return new CPCL3GUIBriselLang(dump);
    case RASTERLANG_RTL_TESSAR:
        // KT-GL/2 Tessar language (dump, model, the job's match state).
        return new CKTGL2TessarLang(dump, model, matchContext);
    case RASTERLANG_RASTER_GALVOR:
        return new CGalvorlang(dump, model);
    default:
        // PCL3GUI Tessar language, for id 0 and every id that names no other
        // language.
        return new CPCL3GUITessarLang(dump, model, matchContext);
    }
}

} // namespace

IRasterLang* CreateRasterLang(int32_t rasterLangId, CDataDump* dump, const CPrinterModel* model,
                              const TPrintModeMatchContext* matchContext)
{
    if (model == nullptr && NeedsPrinterModel(rasterLangId)) {
        return nullptr;
    }
    try {
        return NewRasterLang(rasterLangId, dump, model, matchContext);
    } catch (const std::bad_alloc&) {
        // A language's members (its model copy, its contexts) could not be had.
        return nullptr;
    }
}
