// Reader of the plain configuration XML ("vantorix.xml").
#pragma once

#include <string>
#include <vector>

#include "config/IConfigInfo.h"

class CConfigInfoXML : public IConfigInfo
{
public:
    // Words and other fixed-buffer attribute values (a plane's layout among
    // them) are read into a buffer of this size and cut to its size less one.
    static constexpr unsigned kWordBufferSize = 1024;

    CConfigInfoXML() = default;
    ~CConfigInfoXML() override = default;

    // Reads the whole file and parses it with CConfigInfoXML::ReadFromData.
    bool ReadFromFile(const std::string& path) override;
    // Parses the text and fills the database. The first failed rule ends the
    // read with false; the object then holds what was read up to that point and
    // must not be used (a later successful read replaces all of it).
    bool ReadFromData(const char* data, unsigned len) override;
    // Does nothing and returns true.
    virtual bool WriteToFile(const std::string& path, std::string, std::string);
    // Does nothing and returns true; no caller uses it.
    virtual bool Reserved4(void*, unsigned);

protected:
    // Reads a whole file into buffer with one read, logging under function:
    // "File %s not available" (Info) when it cannot be opened, "Unable to
    // allocate memory for pBuff" or "Unable to read bytes" (Error) otherwise. A
    // file that is empty, whose size cannot be taken or that is 4 GiB or more
    // reads as "Unable to read bytes".
    static bool ReadWholeFile(const std::string& path, const char* function,
                              std::vector<char>& buffer);
};
