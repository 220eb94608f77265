// Stand-in for the document work of the job that is not built yet.
//
// The job start (job-ticket parsers, print-mode search, creation of the sink and
// the language) does not read the host's job info yet. Until it does, CRasterJob
// makes its state transition itself and asks the stand-in installed here for what
// that work would fill in. Without a stand-in a job start fails with
// VANTRIX_RESULTCODE_ERROR. Tests install one; the library itself never does.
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
};

// Installs the stand-in that the later job starts ask (NULL:
// none). Not owned. Install it while no job runs.
void SetRasterJobStandIn(IRasterJobStandIn* standIn);
IRasterJobStandIn* GetRasterJobStandIn();
