// The raster language of a job: turns the raster job's calls into the complete
// printer byte stream of one raster language, written to the job's sink.
#pragma once

#include "pdls/RasterLangTypes.h"

#include <string>

class CDataDump;
class CPrinterModel;
struct TPrintModeMatchContext;

// The order of the virtual functions is fixed: destructor, StartJob, EndJob,
// StartPage, EndPage, StartRaster, SendRasterRow, EndRaster, AbortJob,
// IsCancelled, EmbedPrintPreview.
class IRasterLang
{
public:
    // Base of the per-page records of the languages. The raster job creates
    // the record of the job's language, fills it, hands it to StartPage and
    // deletes it right after; the language copies what it needs.
    struct _IRasterLangConfig
    {
        virtual ~_IRasterLangConfig() = default;
    };

    // Destroys the language and what it owns (contexts, compressors); never
    // the job's sink.
    virtual ~IRasterLang() = default;

    // Called once, right after creation: stores the job name and prepares the
    // job. Sends nothing.
    virtual bool StartJob(const std::string& jobName) = 0;
    // Appends the job trailer.
    virtual bool EndJob() = 0;
    // Copies the page record (of the language's own type), counts the page,
    // sends the job header before the first page and then the page set-up.
    virtual bool StartPage(const _IRasterLangConfig& config) = 0;
    // Appends the page end.
    virtual bool EndPage() = 0;
    // Opens a raster block; the language keeps its own copy of the description.
    virtual bool StartRaster(const TRasterInfo& info) = 0;
    // One call per transmitted plane of a row, plane 0 first (the press
    // language: one call per row, the whole row, plane = the plane count).
    // The data is valid only during the call.
    virtual void SendRasterRow(const unsigned char* data, unsigned plane) = 0;
    // Closes the open raster block: false when another block of the page
    // follows, true at the page's end. With no block open it sends nothing.
    virtual bool EndRaster(bool endOfPage) = 0;
    // Appends the abort bytes of the language.
    virtual void AbortJob() = 0;
    // True once the host callback has refused data (the sink's cancelled flag).
    virtual bool IsCancelled() = 0;
    // Embeds a front-panel preview image into the output.
    virtual bool EmbedPrintPreview(const unsigned char* data, unsigned size) = 0;
};

// Creates the language of a raster-language id (RasterLangTable.h) on an
// opened sink: 1 gives the Brisel language (no model needed), 2 the KT-GL/2
// language, 3 the press language, every other id the PCL3GUI Tessar language.
// Every id but 1 needs the model record; without it, or when memory runs out,
// the result is NULL. The languages that choose media-type commands read the
// job's match state (whether any media type was requested); NULL reads as
// "not any". A test may put a creator of its own in place (PDLTestHelper.h).
IRasterLang* CreateRasterLang(int32_t rasterLangId, CDataDump* dump, const CPrinterModel* model,
                              const TPrintModeMatchContext* matchContext);
