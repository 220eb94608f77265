// Fuzz target of the job start: the input is a job-info document (as a
// NUL-terminated text, so it ends at the input's first NUL byte) that
// VANTRIX_JobStart reads against the default configuration, copied into a
// folder of its own. Every job that starts is ended at once.
//
// The fuzzed text never chooses code to run: before each run every element
// named PrinterDataProcCallback or InterceptorPlugin in the text is renamed,
// and the harness's own PrinterDataProcCallback element, with its accepting
// callback, goes in as the first child of the root. The edited text is parsed
// the way the library parses it; an input whose first callback element is not
// the harness's, or that still names a plug-in (one made by an entity of its
// document type, for instance), is not run. Every other element is fuzzed.
//
// What each run must show: a known result code; on failure no handle, an
// Error line, no data handed to the host and at most the end-of-data call; a
// good start sends the host nothing; its job end succeeds and ends the data.
#include "FuzzTarget.h"

#include "vantrix.h"
#include "xml/XmlDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct THostCalls
{
    unsigned dataCalls = 0;
    unsigned endCalls = 0;
};

THostCalls hostCalls;

int32_t AcceptingCallback(const uint8_t* data, uint32_t size, void* userData)
{
    FUZZ_CHECK(userData == &hostCalls);
    if (data == nullptr) {
        FUZZ_CHECK(size == 0);
        ++hostCalls.endCalls;
    } else {
        FUZZ_CHECK(hostCalls.endCalls == 0);
        ++hostCalls.dataCalls;
    }
    return 1;
}

// Renames every occurrence of name, so that no element of the text has it.
void Rename(std::string& text, const char* name)
{
    const size_t length = std::strlen(name);
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + length)) {
        text[at + length - 1] = '_';
    }
}

// The end of the markup declaration or processing instruction at i, or npos.
size_t SkipPrologItem(const std::string& text, size_t i)
{
    if (text.compare(i, 4, "<!--") == 0) {
        const size_t end = text.find("-->", i + 4);
        return end == std::string::npos ? end : end + 3;
    }
    if (text.compare(i, 2, "<?") == 0) {
        const size_t end = text.find("?>", i + 2);
        return end == std::string::npos ? end : end + 2;
    }
    // A document type declaration, maybe with an internal subset.
    char quote = 0;
    int depth = 0;
    for (size_t j = i + 2; j < text.size(); ++j) {
        const char c = text[j];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return j + 1;
        }
    }
    return std::string::npos;
}

// Puts element in as the first child of the root; false when no root start
// tag is found (the library then refuses the text before it reads a callback).
bool InsertFirstChild(std::string& text, const std::string& element)
{
    size_t i = 0;
    for (;;) {
        i = text.find('<', i);
        if (i == std::string::npos) {
            return false;
        }
        if (text.compare(i, 2, "<!") != 0 && text.compare(i, 2, "<?") != 0) {
            break;
        }
        i = SkipPrologItem(text, i);
        if (i == std::string::npos) {
            return false;
        }
    }
    char quote = 0;
    size_t j = i + 1;
    for (; j < text.size(); ++j) {
        const char c = text[j];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (j >= text.size()) {
        return false;
    }
    if (text[j - 1] == '/') {
        size_t nameEnd = i + 1;
        while (nameEnd < j - 1 && std::strchr(" \t\r\n/", text[nameEnd]) == nullptr) {
            ++nameEnd;
        }
        const std::string name = text.substr(i + 1, nameEnd - i - 1);
        text.replace(j - 1, 2, ">" + element + "</" + name + ">");
    } else {
        text.insert(j + 1, element);
    }
    return true;
}

class CJobStartFixture
{
public:
    CJobStartFixture()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vantrix-fuzz-jobstart-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        m_folder = pattern;
        fs::copy_file(fs::path(VANTRIX_SOURCE_DIR) / "data" / "vantorix.xml",
                      m_folder / "vantorix.xml");
        VANTRIX_ConfigureRasterFileDataFolderPath(m_folder.string().c_str());

        char address[64];
        char userData[64];
        std::snprintf(address, sizeof address, "%p", reinterpret_cast<void*>(&AcceptingCallback));
        std::snprintf(userData, sizeof userData, "%p", static_cast<void*>(&hostCalls));
        m_address = address;
        m_userData = userData;
        m_callbackElement = "<PrinterDataProcCallback address=\"" + m_address + "\" userData=\"" +
                            m_userData + "\" cadence=\"256\"/>";
    }
    ~CJobStartFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void Run(std::string text)
    {
        Rename(text, "PrinterDataProcCallback");
        Rename(text, "InterceptorPlugin");
        InsertFirstChild(text, m_callbackElement);
        if (!SafeToRun(text)) {
            return;
        }

        // The library initialises (and sets its logger's threshold) first, so
        // that every line of the job start is counted.
        uint32_t models = 0;
        FUZZ_CHECK(VANTRIX_QuerySupportedPrinters(nullptr, &models, nullptr) == 0);
        fuzzsupport::CLogCounter& log = fuzzsupport::LibraryLog();
        log.Reset();
        hostCalls = THostCalls();
        void* handle = reinterpret_cast<void*>(1);
        const VANTRIX_RESULTCODE rc = VANTRIX_JobStart(&handle, text.c_str());
        FUZZ_CHECK(rc <= 0);
        FUZZ_CHECK(rc != VANTRIX_RESULTCODE_JOB_CANCELLED); // the callback accepts everything
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            FUZZ_CHECK(handle == nullptr);
            FUZZ_CHECK(log.ErrorLines() > 0);
            FUZZ_CHECK(hostCalls.dataCalls == 0);
            FUZZ_CHECK(hostCalls.endCalls <= 1);
            return;
        }
        FUZZ_CHECK(handle != nullptr);
        FUZZ_CHECK(hostCalls.dataCalls == 0 && hostCalls.endCalls == 0);
        FUZZ_CHECK(VANTRIX_JobEnd(handle) == VANTRIX_RESULTCODE_SUCCESS);
        FUZZ_CHECK(hostCalls.endCalls == 1);
    }

private:
    // True when the library will read the harness's callback and load no
    // plug-in: the edited text seen as the library sees it.
    bool SafeToRun(const std::string& text) const
    {
        CXmlDocument document;
        CXmlElement* root = nullptr;
        if (text.size() > 0x7FFFFFFF ||
            !document.ParseBuffer(text.data(), static_cast<unsigned>(text.size()), &root, true,
                                  false) ||
            root == nullptr || std::strcmp(root->GetName(), "JobInfo") != 0) {
            return true; // refused before a callback or a plug-in is read
        }
        if (root->FindChild("InterceptorPlugin") != nullptr) {
            return false;
        }
        const CXmlElement* callback = root->FindChild("PrinterDataProcCallback");
        std::string address;
        std::string userData;
        return callback != nullptr && callback->GetAttribute("address", address) &&
               address == m_address && callback->GetAttribute("userData", userData) &&
               userData == m_userData;
    }

    std::filesystem::path m_folder;
    std::string m_address;
    std::string m_userData;
    std::string m_callbackElement;
};

} // namespace

int FuzzJobStart(const uint8_t* data, size_t size)
{
    static CJobStartFixture fixture;
    fixture.Run(std::string(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size)));
    return 0;
}

VANTRIX_FUZZ_TARGET(JobStart)
