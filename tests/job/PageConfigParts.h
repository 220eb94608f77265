// What a language's page record is filled from, each part free to change: the
// shared fixture of the page-record tests.
#pragma once

#include "job/PageConfig.h"

#include <cstdint>
#include <memory>

// TRecord is the language's page record, FillRecord its fill, TMode the class
// of the print mode the job selected.
template <typename TRecord, void (*FillRecord)(const pageconfig::TPageSource&, TRecord&),
          typename TMode = CPrintModeStandard>
struct TPageParts
{
    TJobSettings settings;
    TRasterJobData page;
    CPrinterModel model;
    TRasterLang lang;
    TMediaSource media;
    std::unique_ptr<CPrintMode> mode = std::make_unique<TMode>();

    TPageParts()
    {
        page.pageWidth = page.printableWidth = 96000;
        page.pageHeight = page.printableHeight = 48000;
        page.pageResolution = 600;
    }
    CPrintModeStandard& Standard() { return dynamic_cast<CPrintModeStandard&>(*mode); }
    CPrintModeHalftone& Halftone() { return dynamic_cast<CPrintModeHalftone&>(*mode); }
    void Switch(const char* name, bool value = true) { lang.switches[name] = value; }
    void Caps(uint32_t basicCaps, uint32_t basicCaps2)
    {
        settings.printerInfo.capabilities.basicCaps = basicCaps;
        settings.printerInfo.capabilities.basicCaps2 = basicCaps2;
    }
    pageconfig::TPageSource Source() const
    {
        return pageconfig::TPageSource{settings, page,  model,
                                       lang,     media, pageconfig::PrintModeValuesOf(*mode)};
    }
    TRecord Fill() const
    {
        TRecord record;
        FillRecord(Source(), record);
        return record;
    }
};
