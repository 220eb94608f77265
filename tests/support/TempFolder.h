// A fresh folder for one test under the test temporary folder, named after the test
// and the process, removed with its content when the test ends.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// Ties a folder on disk to the lifetime of an object: the constructor derives the path, clears it
// and creates it, and the destructor deletes it. Copying is disabled because two owners would
// delete the same folder. ReadFile and WriteFile move whole files in binary mode.
class CTempFolder
{
public:
    CTempFolder()
    {
        // GoogleTest returns null here when no test is running, so create the object inside a
        // test.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("vantrix_") + info->test_suite_name() + "_" + info->name() +
                           "_" + std::to_string(platform::GetCurrentProcessId());
        // Parameterised tests have slashes in their names, which would otherwise make nested
        // folders.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        m_path = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder()
    {
        // The error_code overload reports failures without throwing, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace testsupport
