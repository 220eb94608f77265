// Stand-in for the document work of the job that is not built yet, and for the
// job start's work in the tests of the job's states.
//
// The page start (page info and page configuration) and the raster start
// (raster-format and palette documents) do not read the host's documents yet.
// Until they do, CRasterJob makes their state transitions and language calls
// itself and asks the stand-in installed here for what that work would fill in.
// The job start reads the job info itself (ReadJobInfoAndStartOutput) unless a
// stand-in is installed, which then does that work in its place. Tests install
// one; the library itself never does.
#pragma once

#include "pdls/RasterLangTypes.h"
#include "vantrix.h"

class CRasterJob;

class IRasterJobStandIn
{
public:
    virtual ~IRasterJobStandIn() = default;

    // Called after Init and the job's registration. Fills the job settings (the
    // capability words of printerInfo, the model record, the JobUUID, ...), the
    // callback fields and the output objects: m_pDataDump opened and
    // m_pRasterLang started, each owned by the job from the moment it is stored.
    // A result other than 0 fails the job start; the job then releases what was
    // stored. The job start also fails when no language or no sink was stored.
    virtual VANTRIX_RESULTCODE JobStart(CRasterJob& job, const char* pJobInfoXML) = 0;

    // Called in job state, after the page was counted and the page record reset.
    // Fills the page record (page size, resolution). A result other than 0
    // refuses the page; the job stays in job state.
    virtual VANTRIX_RESULTCODE PageStart(CRasterJob& job, const char* pPageInfoXML);

    // Called in page state, after the page's previous block was closed, with the
    // block's sizes, offsets and compression level already in info. Fills the
    // rest of info (format, palette) and the page record's block values
    // (pRasterFormat, minHres, minVres). A result other than 0 refuses the block
    // before the language sees it.
    virtual VANTRIX_RESULTCODE RasterStart(CRasterJob& job, const char* pRasterFormatXML,
                                           const char* pPaletteXML, TRasterInfo& info);
};

// Installs the stand-in that the later job, page and raster starts ask (NULL:
// none). Not owned. Install it while no job runs.
void SetRasterJobStandIn(IRasterJobStandIn* standIn);
IRasterJobStandIn* GetRasterJobStandIn();
