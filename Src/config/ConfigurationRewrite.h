// The text stage of the media-settings reconfiguration: puts the configuration
// text that a media reader generated into the decoded configuration text, in
// the section of one printer model, and checks that the result still loads.
// It finds the section, the print modes and the raster language as the
// configuration reader reads them, however the XML is written, and edits the
// text at the places of their tags, so that everything it does not replace
// stays byte for byte; the file steps around it (reading, decoding, encoding,
// backing up and writing "vantorix.dat") belong to the reconfiguration
// exports.
#pragma once

#include <cstdint>
#include <string>

// How the generated text goes into the model's section.
enum TConfigurationRewriteKind
{
    // The region that the model's platform fixes is replaced: the halftone
    // print modes (Ilvex platform group), the whole print-mode list (Ondara),
    // or the print modes up to the end of the first raster language's raster
    // formats (every other model; the flavour switches of that raster language
    // are carried over into the generated one).
    REWRITE_SPLICE,
    // The print modes that the reconfigure mode names are replaced: 0 the
    // contone ones, 1 the halftone ones, 2 both. Ilvex platform group only.
    REWRITE_SPLICE_BY_MODE,
    // The print modes of one medium are replaced by the generated ones, which
    // go to the head of the list; the print modes of other media stay.
    REWRITE_MERGE
};

struct TConfigurationRewrite
{
    TConfigurationRewriteKind kind = REWRITE_SPLICE;
    std::string modelName; // the model record's own Name: it names the section
    std::string generated; // the reader's text
    uint32_t mode = 0;     // REWRITE_SPLICE_BY_MODE: the reconfigure mode
    std::string mediumKey; // REWRITE_MERGE: the medium's key as read (not escaped)
};

// Rewrites config into rewritten. Only the model's section changes, and
// whatever follows the last ">" of the text is dropped. Results, each but 0
// with an Error line under "VANTRIX_ProcessMediaSettingsData":
//  0   rewritten holds the new text, which the configuration reader reads;
//  -9  the text has no section of the model, the section lacks a start or
//      end of the region to replace, or the print modes to replace do not
//      stand together in the list (standard, contone, halftone) or other
//      elements stand among them;
//  -2  a splice by mode above 2 or for a model outside the Ilvex platform
//      group;
//  -36 the text is not well-formed XML (or elements of it come from entities
//      of its document type), or the new text does not read as a
//      configuration.
// rewritten is left empty on failure. May throw std::bad_alloc.
int RewriteConfigurationText(const TConfigurationRewrite& request, const std::string& config,
                             std::string& rewritten);

// True when text reads as a configuration with the plain configuration reader.
bool ConfigurationTextLoads(const std::string& text);
