// A PCL3GUI language (Tessar or Brisel) with what the tests read of it in view:
// the record of its PJL context, its job name, its page count and the record
// of its current page.
#pragma once

#include "pdls/pjl/PJLContext.h"

#include <cstdint>
#include <string>

template <class TLang> class CPCL3GUILangView : public TLang
{
public:
    using TLang::TLang;
    const CPJLContext::_TPJLContextConfig& GetPJLConfig() const { return this->m_pjlConfig; }
    const std::string& GetJobName() const { return this->m_jobName; }
    uint32_t GetPageCount() const { return this->m_pageCounter; }
    const auto& GetPageConfig() const { return this->m_pageConfig; }
};
