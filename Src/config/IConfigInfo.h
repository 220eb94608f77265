// The printer-model database: the comment settings of the configuration's
// printer-independent section and one record per printer model.
#pragma once

#include <list>
#include <string>

#include "model/PrinterModel.h"

class IConfigInfo
{
public:
    IConfigInfo() = default;
    IConfigInfo(const IConfigInfo&) = delete;
    IConfigInfo& operator=(const IConfigInfo&) = delete;

    // The text of every Comment element, in document order.
    std::list<std::string> m_comments;
    // Which generated lines the job comments carry.
    bool m_bLibraryVersion = false;
    bool m_bPrinterModel = false;
    bool m_bHostNumCPUs = false;
    bool m_bHostCPUArchitecture = false;
    bool m_bHostOperatingSystem = false;
    // One record per Printer element, in document order. A linked list: records
    // never move, so pointers from FindPrinterModel stay valid until the object
    // is destroyed or a new read empties the list.
    std::list<CPrinterModel> m_printerModels;

    virtual ~IConfigInfo() = default;
    virtual bool ReadFromFile(const std::string& path) = 0;
    // Parses len bytes of configuration XML (no terminator needed).
    virtual bool ReadFromData(const char* data, unsigned len) = 0;

    // The first record whose name, or (with alsoAliases) one of whose aliases,
    // equals name: byte for byte, or ignoring ASCII case when caseSensitive is
    // false. A record's name is tried before its aliases. NULL when none matches.
    CPrinterModel* FindPrinterModel(const std::string& name, bool caseSensitive, bool alsoAliases);
    const CPrinterModel* FindPrinterModel(const std::string& name, bool caseSensitive,
                                          bool alsoAliases) const;
};
