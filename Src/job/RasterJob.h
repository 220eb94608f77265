// The built-in raster job: one object per job, holding its state, its parsed
// job ticket, its page record and the output objects that job start creates.
#pragma once

#include "job/JobSettings.h"
#include "model/PrintMode.h"
#include "pdls/IRasterLang.h"
#include "vantrix_plugin.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CDataDump;
class IConfigInfo;

enum TRasterJobState : uint32_t
{
    RASTERJOB_STATE_IDLE = 0,
    RASTERJOB_STATE_IN_JOB = 1,
    RASTERJOB_STATE_IN_PAGE = 2,
    RASTERJOB_STATE_IN_RASTER = 3
};

// How the rows of the open raster block are cut, set when the block starts:
// the bytes of each transmitted plane in row order and their sum, which is
// what the host's row holds.
struct TBlockRowLayout
{
    std::vector<uint32_t> planeBytes;
    uint32_t rowBytes = 0;
    // The language takes each row whole, in one call (the press language).
    bool wholeRow = false;
};

class CRasterJob : public IRasterJob
{
public:
    CRasterJob();
    ~CRasterJob() override;
    CRasterJob(const CRasterJob&) = delete;
    CRasterJob& operator=(const CRasterJob&) = delete;

    // Each stage has a file of its own: JobStart.cpp, PageStart.cpp,
    // RasterStart.cpp and RowFlow.cpp (RasterRow); the rest is in RasterJob.cpp.
    VANTRIX_RESULTCODE JobStart(const char* pJobInfoXML) override;
    VANTRIX_RESULTCODE PageStart(const char* pPageInfoXML) override;
    VANTRIX_RESULTCODE RasterStart(const char* pRasterFormatXML, const char* pPaletteXML,
                                   uint32_t offX, uint32_t offY, uint32_t srcX, uint32_t srcY,
                                   uint32_t dstX, uint32_t dstY) override;
    VANTRIX_RESULTCODE RasterRow(const unsigned char* pRowData) override;
    VANTRIX_RESULTCODE RasterEnd() override;
    VANTRIX_RESULTCODE PageEnd() override;
    VANTRIX_RESULTCODE JobEnd() override;
    VANTRIX_RESULTCODE JobAbort() override;
    VANTRIX_RESULTCODE JobFlush() override;
    VANTRIX_RESULTCODE Reserved(void* pReserved) override;
    VANTRIX_RESULTCODE EmbedPrintPreview(const unsigned char* pPrintPreviewBuffer,
                                         uint32_t size) override;
    bool IsValid() override;
    bool CleanUpJobMemory() override;
    // Deletes the page's print-mode copies of the three kinds; an object of
    // another class is left alone. True.
    virtual bool DeletePrintModes(CPrintMode* standard, CPrintMode* halftone, CPrintMode* contone);

    // Resets the state, the settings and the page record; forgets (does not
    // free) the output objects.
    void Init();
    // Frees the language, closes and frees the sink, closes the dump file,
    // clears the settings and the page record, then Init.
    void ReleaseResources();
    // Closes the language's open block; -10 when the host has refused data.
    VANTRIX_RESULTCODE EndRasterBlock(bool lastBlock);
    // Fills the page record of the job's raster language (made for the id of
    // the job's raster-language record) for the page being started. A record
    // of another language's type is left as it is.
    void FillRasterLangConfig(IRasterLang::_IRasterLangConfig* pConfig);

    // The first step of a job start, under one hold of the library lock:
    // initialises the library when it is not initialised (its failure is the
    // result), takes the current database as the job's own and enters the job
    // in the job memory map, which keeps that database alive until the job
    // leaves it. A job registers once; a later call changes nothing.
    VANTRIX_RESULTCODE RegisterInJobMemoryMap();
    // Copies the job's JobUUID into its map entry, once the job ticket is read.
    void UpdateJobMemoryEntry();

    std::string m_printerModelName;
    PrinterDataProcCallback pPrinterDataProcCallbackAddress;
    void* pPrinterDataProcCallbackUserData;
    uint32_t printerDataProcCallbackCadence;
    uint32_t m_size;
    TRasterJobState m_state;
    IConfigInfo* m_pConfigInfo; // the database the job runs on; kept alive by the job memory map
    TJobSettings m_jobSettings;
    TRasterJobData m_rasterJobData;
    IRasterLang* m_pRasterLang;
    CDataDump* m_pDataDump;
    std::FILE* m_pDumpFile;
    // The job's own print-mode match state: the Ondara group of its model and
    // whether the request asked for any media type.
    TPrintModeMatchContext m_matchContext;
    TBlockRowLayout m_rowLayout;
    // The job has an entry in the job memory map. CleanUpJobMemory removes it;
    // the destructor does when nothing else did.
    bool m_inJobMemoryMap;
};

class CRasterJobFactory : public IRasterJobFactory
{
public:
    IRasterJob* CreateRasterJob(const char* pJobInfoXML) override;
    void DestroyRasterJob(IRasterJob* job) override;
};

// The built-in factory's entry points, used when no plug-in is named.
IRasterJobFactory* CreateRasterJobFactory(const char* pJobInfoXML);
void DestroyRasterJobFactory(IRasterJobFactory* pFactory);
