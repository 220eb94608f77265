// The media-information intake: the choice of the reader by the model's name,
// the file and buffer forms (which parse alike), the forms with a reconfigure
// mode, and the refusals with their log lines.
#include "config/OndaraPlatform.h"
#include "model/PrinterModel.h"

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "tests/support/TempFolder.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using mediatest::DataFile;
using mediatest::TRun;

// Each test drives a fresh or shared CPrinterModel through its file and buffer intake functions
// and compares the result code, the appended text and the captured log lines. Plain and WithMode
// hide the choice of form, so one table of cases can run through both. The calls go through
// mediatest::Run, which also checks that the caller's string keeps its old content and that a
// failed call appends nothing. The two function names below are what the captured log lines must
// carry, so they tell which intake function wrote a line.
const char kFileFunction[] = "CPrinterModel::GetPrintModeInformationFromMediaSettingsFile";
const char kBufferFunction[] = "CPrinterModel::GetPrintModeInformationFromMediaSettingsBuffer";

// How the media information reaches the intake.
enum TForm
{
    // The path goes to the intake, which opens the file itself.
    FORM_FILE,
    // The file's bytes are read by the test first and handed over with their length.
    FORM_BUFFER
};

// Used in failure messages only, so that a failing loop pass shows which form it ran.
const char* FormName(TForm form)
{
    return form == FORM_FILE ? "file" : "buffer";
}

// A plain-form call with its medium keys.
struct TIntakeRun
{
    // The media object lives on the heap, so moving this struct out of Plain hands over a pointer
    // and does not copy the key array.
    TRun run;
    std::unique_ptr<TMediumKeys> media;
};

// Runs the overload that takes TMediumKeys. Only the model's Name is set, because the name is what
// selects the reader here. A new model and new keys for each call keep one case from leaving
// anything for the next.
TIntakeRun Plain(TForm form, const std::string& modelName, const std::string& path)
{
    CPrinterModel model;
    model.Name = modelName;
    auto media = std::make_unique<TMediumKeys>();
    // Read for both forms, though only the buffer form uses it. The string must outlive the call,
    // since the buffer form gets a bare pointer into it.
    const std::string data = testsupport::ReadFile(path);
    TRun run = mediatest::Run("", [&](std::string& text) {
        return form == FORM_FILE
                   ? model.GetPrintModeInformationFromMediaSettingsFile(path.c_str(), text, *media)
                   : model.GetPrintModeInformationFromMediaSettingsBuffer(
                         data.data(), static_cast<uint32_t>(data.size()), text, *media);
    });
    return {std::move(run), std::move(media)};
}

// Same as Plain, but the last argument is a uint32_t, which selects the overload with the
// reconfigure mode. That overload hands back no medium keys, so a TRun is enough.
TRun WithMode(TForm form, const std::string& modelName, const std::string& path, uint32_t mode)
{
    CPrinterModel model;
    model.Name = modelName;
    const std::string data = testsupport::ReadFile(path);
    return mediatest::Run("", [&](std::string& text) {
        return form == FORM_FILE
                   ? model.GetPrintModeInformationFromMediaSettingsFile(path.c_str(), text, mode)
                   : model.GetPrintModeInformationFromMediaSettingsBuffer(
                         data.data(), static_cast<uint32_t>(data.size()), text, mode);
    });
}

// The only line of a call that succeeded or found no reader: the parsing line.
void ExpectOnlyTheParsingLine(const TRun& run, TForm form, const std::string& path)
{
    // Guards the log[0] accesses below. Inside a helper a failed ASSERT leaves only the helper, so
    // the calling test goes on with its next case.
    ASSERT_EQ(run.log.size(), 1u) << FormName(form);
    EXPECT_EQ(run.log[0].m_level, ktlog::level_info);
    if (form == FORM_FILE) {
        EXPECT_EQ(run.log[0].m_function, kFileFunction);
        EXPECT_EQ(run.log[0].m_text, "Media Flexibility :Parsing Media information File=" + path);
    } else {
        EXPECT_EQ(run.log[0].m_function, kBufferFunction);
        // The text is compared whole, so the blank at its end counts. A buffer has no path that
        // could follow it.
        EXPECT_EQ(run.log[0].m_text, "Media Flexibility :Parsing Media information ");
    }
}

TEST(MediaIntake, ChoosesTheReaderByTheModelsName)
{
    // One media document for each reader. A row pairs a model name with the document its expected
    // reader understands, so a wrong choice of reader shows up as a different text or result.
    const std::string ilvex = DataFile("media_ilvex.xml");
    const std::string mseries = DataFile("media_mseries.xml");
    const std::string galvor = DataFile("media_galvor.xml");
    const std::string ondara = DataFile("media_ondara.xml");
    const struct
    {
        // Names that fit two groups fix the order of the checks: "KT M161 Galvor" gives the
        // M-series text, so that group is tried before Galvor. The rows with null keep a readable
        // document, so their -1 comes from the name and not from the content.
        const char* model;
        std::string path;
        const char* expected; // fixture of the text, or null for -1
    } cases[] = {
        {"KT Ilvex V420", ilvex, "media_ilvex_halftone_only.txt"},
        {"KT Ilvex R61", ilvex, "media_ilvex_halftone_only.txt"}, // by buffer too
        {"KT W630", ilvex, "media_ilvex_halftone_only.txt"},
        {"KT V420 Galvor", ilvex, "media_ilvex_halftone_only.txt"}, // the first group wins
        {"KT Mseries M150", mseries, "media_mseries_m150.txt"},
        {"KT M161 Galvor", mseries, "media_mseries_m150.txt"},
        {"KT M165", mseries, "media_mseries_m150.txt"},
        {"KT Galvor GX3200", galvor, "media_galvor.txt"},
        {"KT Ondara 460", ondara, "media_ondara.txt"},
        {"KT Ondara 210 XL", ondara, "media_ondara.txt"},
        {"New KT Ondara 460", ondara, nullptr}, // not at the start
        {"kt ondara 460", ondara, nullptr},
        {"KT Plain", ondara, nullptr},
        {"KT V340", ilvex, nullptr}, // no reader of its own in the plain forms
    };
    // Fourteen rows in two forms make 28 calls.
    for (const auto& c : cases) {
        for (TForm form : {FORM_FILE, FORM_BUFFER}) {
            const TIntakeRun intake = Plain(form, c.model, c.path);
            const std::string where = std::string(c.model) + " by " + FormName(form);
            // Finding no reader is reported by the result alone: -1, the info line and no error
            // line.
            if (c.expected == nullptr) {
                EXPECT_EQ(intake.run.result, -1) << where;
                ExpectOnlyTheParsingLine(intake.run, form, c.path);
                continue;
            }
            ASSERT_EQ(intake.run.result, 0) << where;
            EXPECT_EQ(intake.run.text, testsupport::ReadFile(DataFile(c.expected))) << where;
            // The keys are filled for the Ondara rows only; after the other readers both entries
            // must still be empty. The Ondara document yields two keys, OK5 and OK6, so the
            // single-medium flag stays 0 there as well.
            const bool isOndara = c.path == ondara;
            EXPECT_EQ(intake.media->keys[0], isOndara ? "OK5" : "") << where;
            EXPECT_EQ(intake.media->keys[1], isOndara ? "OK6" : "") << where;
            EXPECT_EQ(intake.media->singleMedium, 0) << where;
        }
    }
}

// Each row is well-formed XML, so parsing succeeds and the number comes from the reader. The same
// "<MediumList/>" gives -36 from the M-series reader and -46 from the Ondara reader, which shows
// that the intake does not map the codes to one of its own. The -1 of the Galvor row is the same
// number that a name without a reader gives.
TEST(MediaIntake, PassesTheReadersResultOn)
{
    testsupport::CTempFolder folder;
    const struct
    {
        const char* model;
        const char* xml;
        int result;
    } cases[] = {
        {"KT Mseries M150", "<MediumList/>", -36},
        {"KT Galvor GX3200",
         "<MediumList><EngineOperations:Medium><EngineOperations:supportedPrintmodes>"
         "<printmodeList:printmode><printmodeList:Selectors><printmodeList:Selector "
         "key=\"printmode\" InkSet=\"KCMY\"/></printmodeList:Selectors></printmodeList:printmode>"
         "</EngineOperations:supportedPrintmodes></EngineOperations:Medium></MediumList>",
         -1},
        {"KT Ondara 460", "<MediumList/>", -46},
        {"KT Ilvex V420", "<Other/>", -36},
    };
    for (const auto& c : cases) {
        // The same file name is used again for each row. That works because both forms read the
        // file within the pass that wrote it.
        const std::string path = folder.File("media.xml");
        testsupport::WriteFile(path, c.xml);
        for (TForm form : {FORM_FILE, FORM_BUFFER}) {
            EXPECT_EQ(Plain(form, c.model, path).run.result, c.result)
                << c.model << " by " << FormName(form);
        }
    }
}

TEST(MediaIntake, AFileAndABufferOfTheSameTextGiveTheSameText)
{
    // References are decoded in both forms, so each value is escaped once.
    for (const char* model : {"KT Ilvex V420", "KT Ondara 460", "KT Ilvex R61"}) {
        // Picks the document that the model's reader can read; the other two names both lead to
        // the Ilvex reader.
        const char* fixture =
            std::strstr(model, "Ondara") != nullptr ? "media_ondara.xml" : "media_ilvex.xml";
        const std::string path = DataFile(fixture);
        const TIntakeRun byFile = Plain(FORM_FILE, model, path);
        const TIntakeRun byBuffer = Plain(FORM_BUFFER, model, path);
        ASSERT_EQ(byFile.run.result, 0) << model;
        ASSERT_EQ(byBuffer.run.result, 0) << model;
        EXPECT_EQ(byFile.run.text, byBuffer.run.text) << model;
        // If a reference stayed undecoded, "&amp;" from the document would be escaped once more
        // and come out as "&amp;amp;". Searching one text is enough, as the line before has
        // compared it with the other.
        EXPECT_EQ(byBuffer.run.text.find("&amp;amp;"), std::string::npos) << model;
    }
    const TIntakeRun ondara = Plain(FORM_BUFFER, "KT Ondara 460", DataFile("media_ondara.xml"));
    EXPECT_NE(ondara.run.text.find("mediaTypeId=\"Mesh &amp; Film\""), std::string::npos);

    // Modes 0, 1 and 2 go through the other pair of overloads, which need the same agreement
    // between file and buffer.
    for (uint32_t mode = 0; mode <= 2; ++mode) {
        const std::string path = DataFile("media_ilvex.xml");
        const TRun byFile = WithMode(FORM_FILE, "KT Ilvex V420", path, mode);
        const TRun byBuffer = WithMode(FORM_BUFFER, "KT Ilvex V420", path, mode);
        ASSERT_EQ(byFile.result, 0) << mode;
        EXPECT_EQ(byFile.text, byBuffer.text) << mode;
    }
}

TEST(MediaIntake, TheModeFormsUseTheIlvexReaderForEveryModel)
{
    const std::string path = DataFile("media_ilvex.xml");
    // Mode 0 and mode 1 each have a fixture of their own; mode 2 must give both texts, mode 0
    // first, with nothing between them.
    const std::string mode0 = testsupport::ReadFile(DataFile("media_ilvex_mode0.txt"));
    const std::string mode1 = testsupport::ReadFile(DataFile("media_ilvex_mode1.txt"));
    for (const char* model : {"KT Ilvex V420", "KT Mseries M150", "KT Ondara 460", "KT Plain"}) {
        for (TForm form : {FORM_FILE, FORM_BUFFER}) {
            const std::string where = std::string(model) + " by " + FormName(form);
            const TRun zero = WithMode(form, model, path, 0);
            const TRun one = WithMode(form, model, path, 1);
            const TRun two = WithMode(form, model, path, 2);
            ASSERT_EQ(zero.result, 0) << where;
            EXPECT_EQ(zero.text, mode0) << where;
            EXPECT_EQ(one.text, mode1) << where;
            EXPECT_EQ(two.text, mode0 + mode1) << where;
        }
    }
    // The reader's refusal comes back unchanged.
    const TRun refused = WithMode(FORM_BUFFER, "KT V420", DataFile("media_ondara.xml"), 2);
    EXPECT_EQ(refused.result, -36);
}

TEST(MediaIntake, RefusesMissingOrIllFormedMediaInformation)
{
    testsupport::CTempFolder folder;
    const std::string illFormed = folder.File("ill-formed.xml");
    // The inner element is never closed, so the file can be opened but not parsed.
    testsupport::WriteFile(illFormed, "<MediumList><EngineOperations:Medium></MediumList>");
    const std::string empty = folder.File("empty.xml");
    testsupport::WriteFile(empty, "");
    // This path is never written, so opening it must fail.
    const std::string missing = folder.File("missing.xml");

    const std::string fileMissing =
        "Media Flexibility : The Media Information file is NULL or not valid data";
    const struct
    {
        // Null stands for a caller without a file name. The other pointers come from the strings
        // above, which must stay alive and unchanged while the table is used.
        const char* path;
        std::string errorLine;
        // True when the intake gets as far as logging its info line before it fails. A null or
        // empty path is refused before that, so it leaves the error line alone.
        bool parsingLine;
    } files[] = {
        {nullptr, fileMissing, false},
        {"", fileMissing, false},
        {missing.c_str(),
         "Media Flexibility :Parsing Media information File " + missing + " is not valid XML File",
         true},
        {empty.c_str(),
         "Media Flexibility :Parsing Media information File " + empty + " is not valid XML File",
         true},
        {illFormed.c_str(),
         "Media Flexibility :Parsing Media information File " + illFormed +
             " is not valid XML File",
         true},
    };
    CPrinterModel model;
    model.Name = "KT Ilvex V420";
    for (const auto& f : files) {
        const char* what = f.path != nullptr ? f.path : "(null)";
        // Mode -1 stands for the plain form with medium keys; 0 to 2 are passed on as reconfigure
        // modes. Both overloads must refuse alike, which makes four calls for each row.
        for (int mode = -1; mode <= 2; ++mode) {
            const TRun run = mediatest::Run("", [&](std::string& text) {
                TMediumKeys media;
                return mode < 0
                           ? model.GetPrintModeInformationFromMediaSettingsFile(f.path, text, media)
                           : model.GetPrintModeInformationFromMediaSettingsFile(
                                 f.path, text, static_cast<uint32_t>(mode));
            });
            EXPECT_EQ(run.result, -36) << what << " mode " << mode;
            // With the parsing line there are two entries and the error is the last one, which is
            // why the checks below look at back().
            ASSERT_EQ(run.log.size(), f.parsingLine ? 2u : 1u) << what;
            const auto& error = run.log.back();
            EXPECT_EQ(error.m_level, ktlog::level_error) << what;
            EXPECT_EQ(error.m_function, kFileFunction) << what;
            EXPECT_EQ(error.m_text, f.errorLine) << what;
        }
    }

    const std::string document = testsupport::ReadFile(DataFile("media_ilvex.xml"));
    // A zero byte followed by a well-formed document. sizeof counts the literal's own closing zero
    // too, so the length passed is 15 - 1 = 14. The content after the first byte must not rescue
    // the buffer.
    const char zeroFirst[] = "\0<MediumList/>";
    // Both texts are compared exactly, including the double blank here and the blank at the end of
    // the next one.
    const char bufferMissing[] =
        "Media Flexibility : The Media Information data  is NULL or not valid data";
    const char bufferInvalid[] =
        "Media Flexibility :Parsing Media information is not valid XML Data ";
    const struct
    {
        const char* what;
        const char* data;
        uint32_t length;
        // -37 means there was no usable data, -36 that the data did not parse. The file forms give
        // -36 for both.
        int result;
        const char* errorLine;
    } buffers[] = {
        {"null", nullptr, 10, -37, bufferMissing},
        {"no bytes", document.data(), 0, -37, bufferMissing},
        {"first byte 0", zeroFirst, sizeof(zeroFirst) - 1, -37, bufferMissing},
        {"ill-formed", "<MediumList><a></MediumList>", 28, -36, bufferInvalid},
        // Only length bytes are parsed: half a document is ill-formed.
        {"cut short", document.data(), static_cast<uint32_t>(document.size() / 2), -36,
         bufferInvalid},
        {"no element", "<?xml version=\"1.0\"?>", 21, -36, bufferInvalid},
    };
    for (const auto& b : buffers) {
        // Again -1 selects the plain form.
        for (int mode = -1; mode <= 2; ++mode) {
            const TRun run = mediatest::Run("", [&](std::string& text) {
                TMediumKeys media;
                return mode < 0 ? model.GetPrintModeInformationFromMediaSettingsBuffer(
                                      b.data, b.length, text, media)
                                : model.GetPrintModeInformationFromMediaSettingsBuffer(
                                      b.data, b.length, text, static_cast<uint32_t>(mode));
            });
            EXPECT_EQ(run.result, b.result) << b.what << " mode " << mode;
            // A result of -37 comes before the parsing line and leaves one entry; -36 comes after
            // it and leaves two.
            ASSERT_EQ(run.log.size(), b.result == -37 ? 1u : 2u) << b.what;
            const auto& error = run.log.back();
            EXPECT_EQ(error.m_level, ktlog::level_error) << b.what;
            EXPECT_EQ(error.m_function, kBufferFunction) << b.what;
            EXPECT_EQ(error.m_text, b.errorLine) << b.what;
        }
    }
}

// Run captures every level down to verbose, so a single captured line means that neither the
// intake nor the Galvor reader logged anything else.
TEST(MediaIntake, LogsOnlyTheParsingLineWhenTheReaderSucceeds)
{
    const std::string path = DataFile("media_galvor.xml");
    for (TForm form : {FORM_FILE, FORM_BUFFER}) {
        const TIntakeRun intake = Plain(form, "KT Galvor GX3200", path);
        ASSERT_EQ(intake.run.result, 0);
        ExpectOnlyTheParsingLine(intake.run, form, path);
    }
}

} // namespace
