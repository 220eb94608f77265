// A test fixture that drives the exports as a host does: it writes a
// configuration into a fresh folder, points the library there and collects the
// log lines of the calls.
#pragma once

#include "TestConfiguration.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "vantrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class ExportTest : public ::testing::Test
{
protected:
    // Writes vantorix.xml (and a logging configuration that logs everything to a
    // file of the folder) and names the folder to the library.
    void UseConfiguration(const std::vector<testconfig::TPrinter>& printers)
    {
        testsupport::WriteFile(m_folder.File("vantorix.xml"), testconfig::Configuration(printers));
        WriteLogging();
        Configure();
    }
    void WriteLogging(const std::string& level = "Verbose")
    {
        testsupport::WriteFile(m_folder.File("vantorix.lcf"),
                               testconfig::LoggingConfiguration(LogFile(), level));
    }
    VANTRIX_RESULTCODE Configure()
    {
        return VANTRIX_ConfigureRasterFileDataFolderPath(m_folder.Path().string().c_str());
    }
    std::string LogFile() const { return m_folder.File("vantrix.log"); }
    std::string Folder() const { return m_folder.Path().string() + "/"; }

    // True when a line of that level and function holds text exactly.
    bool Logged(ktlog::level level, const std::string& function, const std::string& text) const
    {
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_level == level && line.m_function == function && line.m_text == text) {
                return true;
            }
        }
        return false;
    }
    bool LoggedText(const std::string& text) const
    {
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_text == text) {
                return true;
            }
        }
        return false;
    }
    bool LoggedAnything(const std::string& function) const
    {
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_function == function) {
                return true;
            }
        }
        return false;
    }

    testsupport::CTempFolder m_folder;
    testsupport::CLogCapture m_capture;
};

// The 32 PJL lines of a folder finishing mask, setting 0 first.
inline std::string FolderFinishingLines(uint32_t mask)
{
    std::string lines;
    for (int i = 0; i < 32; ++i) {
        lines += "@PJL SET FOLDERFINISHINGSETTING = Setting[" + std::to_string(i) +
                 "] = " + ((mask >> i) & 1 ? "ON" : "OFF") + "\n";
    }
    return lines;
}
