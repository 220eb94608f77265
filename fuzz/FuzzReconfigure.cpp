// Fuzz target of the media-settings reconfiguration up to the file steps. The
// input is media information as a host hands it over in a buffer; for each
// model of the default configuration that can be reconfigured, it goes through
// the intake's buffer forms and, when a reader accepts it, through the text
// stage on the default configuration text: the plain forms to the splice (or,
// for a single Ondara medium, the merge), the forms with a reconfigure mode
// (Ilvex platform group) in modes 0 to 2. Each result must be refused, or read
// as a configuration and leave the text outside the model's section as it was.
#include "FuzzTarget.h"

#include "config/ConfigInfoXML.h"
#include "config/ConfigurationRewrite.h"
#include "config/OndaraPlatform.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TDefault
{
    std::string text;
    CConfigInfoXML database;
    std::vector<const CPrinterModel*> models; // those with media flexibility
};

const TDefault& Default()
{
    static const std::unique_ptr<TDefault> loaded = [] {
        auto d = std::make_unique<TDefault>();
        std::ifstream in(std::string(VANTRIX_SOURCE_DIR) + "/data/vantorix.xml", std::ios::binary);
        d->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        FUZZ_CHECK(d->database.ReadFromData(d->text.data(), static_cast<unsigned>(d->text.size())));
        for (const CPrinterModel& model : d->database.m_printerModels) {
            if ((model.basicCaps2 & 0x200) != 0) {
                d->models.push_back(&model);
            }
        }
        FUZZ_CHECK(!d->models.empty());
        return d;
    }();
    return *loaded;
}

// The text up to the "<Printer>" of the model's section, and from its
// "</Printer>" up to the last ">", found by the name alone.
struct TOutside
{
    std::string before;
    std::string after;
};

TOutside Outside(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find("<Name>" + name + "</Name>");
    FUZZ_CHECK(at != std::string::npos);
    const std::size_t begin = text.rfind("<Printer>", at);
    const std::size_t end = text.find("</Printer>", at);
    FUZZ_CHECK(begin != std::string::npos && end != std::string::npos);
    return {text.substr(0, begin), text.substr(end, text.rfind('>') + 1 - end)};
}

void CheckRewrite(const TConfigurationRewrite& request)
{
    const TDefault& d = Default();
    std::string rewritten = "stale";
    const int result = RewriteConfigurationText(request, d.text, rewritten);
    if (result != 0) {
        FUZZ_CHECK(result == -9 || result == -36);
        FUZZ_CHECK(rewritten.empty());
        FUZZ_CHECK(fuzzsupport::LibraryLog().ErrorLines() > 0);
        return;
    }
    FUZZ_CHECK(ConfigurationTextLoads(rewritten));
    const TOutside old = Outside(d.text, request.modelName);
    FUZZ_CHECK(rewritten.size() >= old.before.size() + old.after.size());
    FUZZ_CHECK(rewritten.compare(0, old.before.size(), old.before) == 0);
    FUZZ_CHECK(
        rewritten.compare(rewritten.size() - old.after.size(), old.after.size(), old.after) == 0);
}

} // namespace

int FuzzReconfigure(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    fuzzsupport::LibraryLog();
    const char* buffer = reinterpret_cast<const char*>(data);
    const uint32_t length = static_cast<uint32_t>(size);

    for (const CPrinterModel* model : Default().models) {
        TMediumKeys media;
        TConfigurationRewrite request;
        request.modelName = model->Name;
        if (model->GetPrintModeInformationFromMediaSettingsBuffer(buffer, length, request.generated,
                                                                  media) == 0) {
            request.kind = media.singleMedium != 0 ? REWRITE_MERGE : REWRITE_SPLICE;
            request.mediumKey = media.keys[0];
            fuzzsupport::LibraryLog().Reset();
            CheckRewrite(request);
        }
        if (!IsIlvexPlatformGroupModel(model->Name)) {
            continue;
        }
        for (uint32_t mode = 0; mode <= 2; ++mode) {
            TConfigurationRewrite byMode;
            byMode.kind = REWRITE_SPLICE_BY_MODE;
            byMode.modelName = model->Name;
            byMode.mode = mode;
            if (model->GetPrintModeInformationFromMediaSettingsBuffer(
                    buffer, length, byMode.generated, mode) == 0) {
                fuzzsupport::LibraryLog().Reset();
                CheckRewrite(byMode);
            }
        }
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(Reconfigure)
