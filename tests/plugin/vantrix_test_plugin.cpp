// An interceptor plug-in that notes every call it receives, with its arguments,
// and answers what the test sets. Besides the two entry points it exports a few
// functions through which the test reads the notes and sets the answers.
#include "vantrix_plugin.h"

#include <cstdio>
#include <new>
#include <string>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string calls;
VANTRIX_RESULTCODE results[14] = {};
bool factoryFails = false;
bool jobFails = false;
int liveObjects = 0;

// Notes one call. The plug-in runs inside the tests of allocation failures too,
// so a note that cannot be made is dropped: nothing leaves the plug-in.
template <typename TMake> void Note(TMake&& make) noexcept
{
    try {
        calls += make();
        calls += ';';
    } catch (...) {
    }
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "NULL";
}

std::string Pointer(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

class CPluginJob : public IRasterJob
{
public:
    CPluginJob() { ++liveObjects; }
    ~CPluginJob() override { --liveObjects; }

    VANTRIX_RESULTCODE JobStart(const char* pJobInfoXML) override
    {
        Note([&] { return std::string("JobStart " + Text(pJobInfoXML)); });
        return results[1];
    }
    VANTRIX_RESULTCODE PageStart(const char* pPageInfoXML) override
    {
        Note([&] { return std::string("PageStart " + Text(pPageInfoXML)); });
        return results[2];
    }
    VANTRIX_RESULTCODE RasterStart(const char* pRasterFormatXML, const char* pPaletteXML,
                                   uint32_t offX, uint32_t offY, uint32_t srcX, uint32_t srcY,
                                   uint32_t dstX, uint32_t dstY) override
    {
        Note([&] {
            return std::string("RasterStart " + Text(pRasterFormatXML) + " " + Text(pPaletteXML) +
                               " " + std::to_string(offX) + " " + std::to_string(offY) + " " +
                               std::to_string(srcX) + " " + std::to_string(srcY) + " " +
                               std::to_string(dstX) + " " + std::to_string(dstY));
        });
        return results[3];
    }
    VANTRIX_RESULTCODE RasterRow(const unsigned char* pRowData) override
    {
        Note([&] { return std::string("RasterRow " + Pointer(pRowData)); });
        return results[4];
    }
    VANTRIX_RESULTCODE RasterEnd() override
    {
        Note([&] { return std::string("RasterEnd"); });
        return results[5];
    }
    VANTRIX_RESULTCODE PageEnd() override
    {
        Note([&] { return std::string("PageEnd"); });
        return results[6];
    }
    VANTRIX_RESULTCODE JobEnd() override
    {
        Note([&] { return std::string("JobEnd"); });
        return results[7];
    }
    VANTRIX_RESULTCODE JobAbort() override
    {
        Note([&] { return std::string("JobAbort"); });
        return results[8];
    }
    VANTRIX_RESULTCODE JobFlush() override
    {
        Note([&] { return std::string("JobFlush"); });
        return results[9];
    }
    VANTRIX_RESULTCODE Reserved(void*) override
    {
        Note([&] { return std::string("Reserved"); });
        return results[10];
    }
    VANTRIX_RESULTCODE EmbedPrintPreview(const unsigned char* pPrintPreviewBuffer,
                                         uint32_t size) override
    {
        Note([&] {
            return std::string("EmbedPrintPreview " + Pointer(pPrintPreviewBuffer) + " " +
                               std::to_string(size));
        });
        return results[11];
    }
    bool IsValid() override
    {
        Note([&] { return std::string("IsValid"); });
        return true;
    }
    bool CleanUpJobMemory() override
    {
        Note([&] { return std::string("CleanUpJobMemory"); });
        return true;
    }
};

class CPluginFactory : public IRasterJobFactory
{
public:
    CPluginFactory() { ++liveObjects; }
    ~CPluginFactory() override { --liveObjects; }

    IRasterJob* CreateRasterJob(const char* pJobInfoXML) override
    {
        Note([&] { return std::string("CreateRasterJob " + Text(pJobInfoXML)); });
        return jobFails ? nullptr : new (std::nothrow) CPluginJob();
    }
    void DestroyRasterJob(IRasterJob* job) override
    {
        Note([&] { return std::string("DestroyRasterJob"); });
        delete job;
    }
};

} // namespace

PLUGIN_EXPORT IRasterJobFactory* VANTRIX_CreateRasterJobFactory(const char* pJobInfoXML)
{
    Note([&] { return std::string("CreateRasterJobFactory " + Text(pJobInfoXML)); });
    return factoryFails ? nullptr : new (std::nothrow) CPluginFactory();
}

PLUGIN_EXPORT void VANTRIX_DestroyRasterJobFactory(IRasterJobFactory* pFactory)
{
    Note([&] { return std::string("DestroyRasterJobFactory"); });
    delete pFactory;
}

// The test's controls.

// The calls received since the last reset, each followed by ';'.
PLUGIN_EXPORT const char* TestPlugin_Calls()
{
    return calls.c_str();
}

// Forgets the calls; every slot answers 0 again and nothing fails.
PLUGIN_EXPORT void TestPlugin_Reset()
{
    calls.clear();
    for (VANTRIX_RESULTCODE& result : results) {
        result = 0;
    }
    factoryFails = jobFails = false;
}

// The answer of a job slot (1 JobStart ... 11 EmbedPrintPreview).
PLUGIN_EXPORT void TestPlugin_SetResult(int slot, VANTRIX_RESULTCODE result)
{
    results[slot] = result;
}

PLUGIN_EXPORT void TestPlugin_SetFailures(bool factory, bool job)
{
    factoryFails = factory;
    jobFails = job;
}

// Factories and jobs not yet destroyed.
PLUGIN_EXPORT int TestPlugin_LiveObjects()
{
    return liveObjects;
}
