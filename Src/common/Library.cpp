/*
 * Loads a shared object, counts the successful loads and frees the first load's handle once for
 * each, forgetting it when the count returns to 0.
 */
#include "common/Library.h"

CLibrary::CLibrary() : m_hModule(nullptr), m_loadCount(0) {}

CLibrary::~CLibrary()
{
    // Free clears the handle when the count reaches 0, which ends this loop.
    while (IsLoaded()) {
        Free();
    }
}

bool CLibrary::Load(const std::string& path)
{
    platform::ModuleHandle module = platform::LoadSharedLibrary(path.c_str(), &m_lastError);
    if (module == nullptr) {
        return false;
    }
    if (m_hModule == nullptr) {
        m_hModule = module;
    }
    ++m_loadCount;
    return true;
}

void* CLibrary::GetFunction(const std::string& name) const
{
    return platform::GetSharedLibrarySymbol(m_hModule, name.c_str());
}

bool CLibrary::Free()
{
    if (!IsLoaded()) {
        return false;
    }
    platform::FreeSharedLibrary(m_hModule);
    if (--m_loadCount == 0) {
        m_hModule = nullptr;
    }
    return true;
}
