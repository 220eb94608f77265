/* Interceptor plug-in interface of the Vantrix printer-language library.
 *
 * A host may name, in the "InterceptorPlugin" element of a job-info document,
 * a shared object (by absolute path) that takes over the job: the library
 * loads it, calls its VANTRIX_CreateRasterJobFactory to get a factory, asks
 * the factory for the job object, and forwards every job export of that job
 * to the object. At the job's end the library destroys the job through the
 * factory, the factory through VANTRIX_DestroyRasterJobFactory, and unloads
 * the shared object.
 *
 * The binding contract is the order in which the virtual functions are
 * declared below: a plug-in built against this header with g++ (Itanium C++
 * ABI) gets the vtable layout the library calls. The slot numbers in the
 * comments count the virtual destructor as one entry, as the interface is
 * described; in the Itanium ABI that destructor occupies two vtable entries.
 *
 * The library calls a job's JobStart to EmbedPrintPreview (Reserved excepted),
 * IsValid before every forwarded call (it must be true for the plug-in's jobs)
 * and CleanUpJobMemory after a failed JobStart; it never calls Reserved or a
 * destructor: jobs go through DestroyRasterJob, factories through
 * VANTRIX_DestroyRasterJobFactory. Results travel back to the host unchanged.
 * No exception may leave a plug-in's function.
 */
#ifndef VANTRIX_PLUGIN_H
#define VANTRIX_PLUGIN_H

#include "vantrix.h"

#ifdef __cplusplus

/* One job. Slots in order: 0 destructor, 1 JobStart, 2 PageStart,
 * 3 RasterStart, 4 RasterRow, 5 RasterEnd, 6 PageEnd, 7 JobEnd, 8 JobAbort,
 * 9 JobFlush, 10 Reserved, 11 EmbedPrintPreview, 12 IsValid,
 * 13 CleanUpJobMemory. */
class IRasterJob
{
public:
    virtual ~IRasterJob() {}
    virtual VANTRIX_RESULTCODE JobStart(const char* pJobInfoXML) = 0;
    virtual VANTRIX_RESULTCODE PageStart(const char* pPageInfoXML) = 0;
    virtual VANTRIX_RESULTCODE RasterStart(const char* pRasterFormatXML, const char* pPaletteXML,
                                           uint32_t offX, uint32_t offY, uint32_t srcX,
                                           uint32_t srcY, uint32_t dstX, uint32_t dstY) = 0;
    virtual VANTRIX_RESULTCODE RasterRow(const unsigned char* pRowData) = 0;
    virtual VANTRIX_RESULTCODE RasterEnd() = 0;
    virtual VANTRIX_RESULTCODE PageEnd() = 0;
    virtual VANTRIX_RESULTCODE JobEnd() = 0;
    virtual VANTRIX_RESULTCODE JobAbort() = 0;
    virtual VANTRIX_RESULTCODE JobFlush() = 0;
    /* Not called by the library; the built-in job returns 0. */
    virtual VANTRIX_RESULTCODE Reserved(void* pReserved) = 0;
    virtual VANTRIX_RESULTCODE EmbedPrintPreview(const unsigned char* pPrintPreviewBuffer,
                                                 uint32_t size) = 0;
    /* True for a live job object; checked before every forwarded call. */
    virtual bool IsValid() = 0;
    /* Releases what the job keeps registered with the library; true. */
    virtual bool CleanUpJobMemory() = 0;
};

/* Makes and destroys job objects. Slots: 0 destructor, 1 CreateRasterJob,
 * 2 DestroyRasterJob. */
class IRasterJobFactory
{
public:
    virtual ~IRasterJobFactory() {}
    /* NULL when no job could be made. */
    virtual IRasterJob* CreateRasterJob(const char* pJobInfoXML) = 0;
    /* NULL is ignored. */
    virtual void DestroyRasterJob(IRasterJob* job) = 0;
};

/* The two entry points a plug-in exports with C linkage. */
extern "C" {
typedef IRasterJobFactory* (*VANTRIX_CreateRasterJobFactoryProc)(const char* pJobInfoXML);
typedef void (*VANTRIX_DestroyRasterJobFactoryProc)(IRasterJobFactory* pFactory);
}

#endif /* __cplusplus */

#endif /* VANTRIX_PLUGIN_H */
