/*
 * Starts a job handle empty and takes it apart so that the plug-in's code stays loaded until the
 * job and factory made by it are gone.
 */
#include "main/JobInfo.h"

CJobInfo::CJobInfo()
    : pRasterJob(nullptr), m_pRasterJobFactory(nullptr), m_pfnCreateRasterJobFactory(nullptr),
      m_pfnDestroyRasterJobFactory(nullptr)
{}

CJobInfo::~CJobInfo() = default;

void DestroyJobInfo(CJobInfo* pJob)
{
    if (pJob == nullptr) {
        return;
    }
    if (pJob->pRasterJob != nullptr && pJob->m_pRasterJobFactory != nullptr) {
        // The factory must still exist here, as it destroys the job.
        pJob->m_pRasterJobFactory->DestroyRasterJob(pJob->pRasterJob);
        pJob->pRasterJob = nullptr;
    }
    if (pJob->m_pRasterJobFactory != nullptr && pJob->m_pfnDestroyRasterJobFactory != nullptr) {
        pJob->m_pfnDestroyRasterJobFactory(pJob->m_pRasterJobFactory);
        pJob->m_pRasterJobFactory = nullptr;
    }
    if (pJob->m_pluginLibrary.IsLoaded()) {
        pJob->m_pluginLibrary.Free();
    }
    delete pJob;
}
