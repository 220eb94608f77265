// A plug-in library with the reason of its last failed load in view.
#pragma once

#include "common/Library.h"

#include <string>

class CLibraryView : public CLibrary
{
public:
    // Why the last failed Load failed.
    const std::string& LastError() const { return m_lastError; }
};
