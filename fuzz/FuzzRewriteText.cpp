// Fuzz target of the reconfiguration's text stage on the configuration text
// itself: the input is the decoded "vantorix.dat" text, as a file on disk may
// hold it. The element positions that the stage edits by must be the tags of
// the text, well nested; a request (the splice of a platform's reader text, the
// merge of one medium or a splice by mode) on the models the text names must
// be refused with a known code, an Error line and no text, or give a text that
// reads as a configuration and keeps everything before the model's section as
// it was.
#include "FuzzTarget.h"

#include "config/ConfigInfoXML.h"
#include "config/ConfigurationRewrite.h"
#include "model/PrinterModel.h"
#include "tests/support/PrinterSection.h"
#include "xml/XmlElementSpans.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadSource(const char* name)
{
    std::ifstream in(std::string(VANTRIX_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Generated print-mode texts of the media readers, as the tests keep them.
struct TGenerated
{
    std::string ilvexHalftone = ReadSource("tests/data/media_ilvex_halftone_only.txt");
    std::string ilvexContone = ReadSource("tests/data/media_ilvex_mode0.txt");
    std::string ilvexBoth = ilvexContone + ReadSource("tests/data/media_ilvex_mode1.txt");
    std::string ondara = ReadSource("tests/data/media_ondara.txt");
    std::string mseries = ReadSource("tests/data/media_mseries_m150.txt");
    std::string galvor = ReadSource("tests/data/media_galvor.txt");
};

const TGenerated& Generated()
{
    static const TGenerated generated;
    FUZZ_CHECK(!generated.ilvexHalftone.empty() && !generated.ondara.empty() &&
               !generated.mseries.empty() && !generated.galvor.empty());
    return generated;
}

// Each span lies in the text, starts with "<" and ends with ">", its end tag
// follows its start tag, and the spans nest in document order.
void CheckSpans(const std::string& text, const std::vector<TXmlElementSpan>& spans)
{
    std::vector<const TXmlElementSpan*> open;
    for (const TXmlElementSpan& span : spans) {
        FUZZ_CHECK(span.startBegin < span.startEnd && span.startEnd <= span.endBegin &&
                   span.endBegin <= span.endEnd && span.endEnd <= text.size());
        FUZZ_CHECK(text[span.startBegin] == '<' && text[span.startEnd - 1] == '>');
        FUZZ_CHECK(span.endBegin == span.endEnd ||
                   (text[span.endBegin] == '<' && text[span.endEnd - 1] == '>'));
        while (!open.empty() && open.back()->endEnd <= span.startBegin) {
            open.pop_back();
        }
        FUZZ_CHECK(open.empty() || span.endEnd <= open.back()->endBegin);
        open.push_back(&span);
    }
}

void CheckRewrite(const TConfigurationRewrite& request, const std::string& config)
{
    fuzzsupport::LibraryLog().Reset();
    std::string rewritten = "stale";
    const int result = RewriteConfigurationText(request, config, rewritten);
    if (result != 0) {
        FUZZ_CHECK(result == -2 || result == -9 || result == -36);
        FUZZ_CHECK(rewritten.empty());
        FUZZ_CHECK(fuzzsupport::LibraryLog().ErrorLines() > 0);
        return;
    }
    FUZZ_CHECK(ConfigurationTextLoads(rewritten));
    TPrinterSection section;
    FUZZ_CHECK(testsupport::FindPrinterSection(config, request.modelName, section));
    FUZZ_CHECK(rewritten.compare(0, section.begin, config, 0, section.begin) == 0);
}

// One of the eight requests, chosen by the input: the splice of each
// platform's reader text, the merge of one medium, the splices by mode.
TConfigurationRewrite Request(const std::string& name, size_t choice)
{
    const TGenerated& generated = Generated();
    TConfigurationRewrite request;
    request.modelName = name;
    const std::string* splices[] = {&generated.ilvexHalftone, &generated.ondara, &generated.mseries,
                                    &generated.galvor};
    const std::string* byMode[] = {&generated.ilvexContone, &generated.ilvexHalftone,
                                   &generated.ilvexBoth};
    if (choice < 4) {
        request.kind = REWRITE_SPLICE;
        request.generated = *splices[choice];
    } else if (choice == 4) {
        request.kind = REWRITE_MERGE;
        request.generated = generated.ondara;
        request.mediumKey = "OK1";
    } else {
        request.kind = REWRITE_SPLICE_BY_MODE;
        request.mode = static_cast<uint32_t>(choice - 5);
        request.generated = *byMode[request.mode];
    }
    return request;
}

} // namespace

int FuzzRewriteText(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzzsupport::LibraryLog();
    const std::string config(reinterpret_cast<const char*>(data), size);

    std::vector<TXmlElementSpan> spans;
    if (ListXmlElementSpans(config.data(), config.size(), spans)) {
        CheckSpans(config, spans);
    } else {
        FUZZ_CHECK(spans.empty());
    }

    // The models the text names, when it reads as a configuration, and those
    // of the test configuration that it holds; the input's length chooses the
    // request, so that the fuzzer reaches each of them.
    std::vector<std::string> names;
    for (const char* name : {"KT Ilvex V480", "KT Ondara 460", "KT M161 Poster"}) {
        if (config.find(name) != std::string::npos) {
            names.push_back(name);
        }
    }
    CConfigInfoXML database;
    if (database.ReadFromData(config.data(), static_cast<unsigned>(config.size()))) {
        for (const CPrinterModel& model : database.m_printerModels) {
            if (names.size() < 6) {
                names.push_back(model.Name);
            }
        }
    }
    for (const std::string& name : names) {
        CheckRewrite(Request(name, size % 8), config);
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(RewriteText)
