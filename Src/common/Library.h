// One shared object loaded at run time: the interceptor plug-in of a job.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>

// Counts its successful loads; the handle is the one of the first load.
class CLibrary
{
public:
    // Not loaded, count 0.
    CLibrary();
    // Releases every load not yet freed.
    virtual ~CLibrary();
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    // Loads the object at path. The first successful load gives the handle; a
    // later one keeps it and only counts. False when the object cannot be
    // loaded; m_lastError then holds the system's reason.
    bool Load(const std::string& path);
    // The exported symbol of that name; NULL when not loaded or not exported.
    void* GetFunction(const std::string& name) const;
    // Releases one load; the handle goes with the last one. False when not loaded.
    bool Free();
    bool IsLoaded() const { return m_hModule != nullptr; }

protected:
    // Why the last failed Load failed.
    std::string m_lastError;

private:
    platform::ModuleHandle m_hModule;
    uint32_t m_loadCount;
};
