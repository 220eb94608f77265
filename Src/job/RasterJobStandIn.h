// Stand-in for the job start's work in the tests of the job's states.
//
// The job start reads the job info itself (ReadJobInfoAndStartOutput) unless a
// stand-in is installed, which then does that work in its place. Tests install
// one; the library itself never does.
#pragma once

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
