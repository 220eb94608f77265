// The job handle that VANTRIX_JobStart hands to the host: it binds the job to
// the factory that made it and to the interceptor plug-in whose entry points
// made the factory.
#pragma once

#include "common/Library.h"
#include "vantrix_plugin.h"

class IJobInfo
{
public:
    virtual ~IJobInfo() = default;
};

class CJobInfo : public IJobInfo
{
public:
    // No job, no factory, no entry points, no plug-in loaded.
    CJobInfo();
    // Frees a plug-in that is still loaded; the job and the factory are
    // destroyed before, by DestroyJobInfo.
    ~CJobInfo() override;
    CJobInfo(const CJobInfo&) = delete;
    CJobInfo& operator=(const CJobInfo&) = delete;

    IRasterJob* pRasterJob;
    IRasterJobFactory* m_pRasterJobFactory;
    // The plug-in's entry points, or the built-in factory's.
    VANTRIX_CreateRasterJobFactoryProc m_pfnCreateRasterJobFactory;
    VANTRIX_DestroyRasterJobFactoryProc m_pfnDestroyRasterJobFactory;
    CLibrary m_pluginLibrary; // not loaded when the job info names no plug-in
};

// Tears a handle down in this order: the job through its factory, the factory
// through the destruction entry, one load of the plug-in; then deletes the
// handle. What the handle does not hold is skipped; NULL is ignored.
void DestroyJobInfo(CJobInfo* pJob);
