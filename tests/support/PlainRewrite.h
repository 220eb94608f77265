// The configuration rewrite of the media-settings reconfiguration as a plain
// scan of the whole text: line by line up to the first line that holds the
// model's name after its first character, then tag chunk by tag chunk (each
// chunk up to and including the next ">") with fixed start and end anchors.
// It knows nothing of sections, so it agrees with the library only where the
// model's section holds what it expects: the anchors in the usual order, no
// earlier line with the name, and no flavour switches or print modes of other
// kinds in the way. Tests compare the library's rewrite with it on such
// configurations, and show where the library differs elsewhere.
#pragma once

#include <string>

namespace plainrewrite {

constexpr std::size_t npos = std::string::npos;

const std::string kContoneTag =
    "<PrintMode xsi:type=\"vantorix:TPrintModeContone\" type=\"Contone\">";
const std::string kHalftoneTag =
    "<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"Halftone\">";

struct TAnchors
{
    std::string start;
    bool keepStartChunk;
    std::string end;
};

// The anchors of the plain splice by the model's name, and of the splice by mode.
inline TAnchors SpliceAnchors(const std::string& name)
{
    for (const char* fragment : {"V420", "R81", "R61", "V340", "R82", "V480", "V460", "W630"}) {
        if (name.find(fragment) != npos) {
            return {kHalftoneTag, false, "</PrintModes>"};
        }
    }
    for (const char* model :
         {"KT Ondara 460", "KT Ondara 410", "KT Ondara 430", "KT Ondara 470", "KT Ondara 210"}) {
        if (name.find(model) != npos) {
            return {"<PrintModes>", true, "</PrintModes>"};
        }
    }
    return {"<PrintModes>", true, "</RasterFormats>"};
}
inline TAnchors ModeAnchors(unsigned mode)
{
    return mode == 0   ? TAnchors{kContoneTag, false, kHalftoneTag}
           : mode == 1 ? TAnchors{kHalftoneTag, false, "</PrintModes>"}
                       : TAnchors{kContoneTag, false, "</PrintModes>"};
}

// The scan. mergeEnding: the end chunk gives way to "\t\t\t\t" and the end
// anchor, with no line end after it.
inline std::string Splice(const std::string& text, const std::string& name,
                          const std::string& generated, const TAnchors& anchors,
                          bool mergeEnding = false)
{
    std::string out;
    std::size_t pos = 0;
    for (;;) { // lines up to the model line
        const std::size_t lf = text.find('\n', pos);
        if (lf == npos) {
            return text;
        }
        const std::string line = text.substr(pos, lf + 1 - pos);
        out += line;
        pos = lf + 1;
        const std::size_t at = line.find(name);
        if (at != npos && at > 0) {
            break;
        }
    }
    for (;;) { // chunks up to the one with the start anchor
        const std::size_t gt = text.find('>', pos);
        if (gt == npos) {
            return text.substr(0, text.rfind('>') + 1);
        }
        const std::string chunk = text.substr(pos, gt + 1 - pos);
        pos = gt + 1;
        if (chunk.find(anchors.start) == npos) {
            out += chunk;
            continue;
        }
        if (anchors.keepStartChunk) {
            out += chunk;
        }
        out += "\n" + generated;
        break;
    }
    for (;;) { // chunks left out up to the one with the end anchor
        const std::size_t gt = text.find('>', pos);
        if (gt == npos) {
            return out;
        }
        const std::string chunk = text.substr(pos, gt + 1 - pos);
        pos = gt + 1;
        if (chunk.find(anchors.end) == npos) {
            continue;
        }
        const std::size_t last = text.rfind('>');
        if (mergeEnding) {
            out += "\t\t\t\t" + anchors.end;
        } else {
            out += chunk + "\n";
        }
        if (last + 1 == pos) {
            out += text.substr(pos, 1);
        } else {
            out += text.substr(pos, last + 1 - pos);
        }
        return out;
    }
}

// The merge of one medium's print modes: a first pass that drops the
// medium's print modes from the model's lines (a print mode is the medium's
// when its head, its start-tag line up to the next ">", holds the key after its
// first character), then the scan from "<PrintModes>" to the first kept
// contone start tag, or to the end anchor of the model's name.
inline std::string Merge(const std::string& text, const std::string& name,
                         const std::string& generated, const std::string& key)
{
    std::string end = SpliceAnchors(name).end;
    std::string first;
    bool inModel = false;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', pos);
        if (lf == npos) {
            const std::size_t gt = text.find('>', pos);
            if (gt != npos) {
                first += text.substr(pos, gt + 1 - pos);
            }
            break;
        }
        const std::string line = text.substr(pos, lf + 1 - pos);
        const std::size_t at = line.find(name);
        const std::size_t close = line.find("</Printer>");
        if (at != npos && at > 0) {
            inModel = true;
        } else if (close != npos && close > 0 && inModel) {
            inModel = false;
        }
        const std::size_t mode = line.find("<PrintMode ");
        if (!inModel) {
            if (line != "\n") {
                first += line;
            }
            pos = lf + 1;
        } else if (mode != npos && mode > 0) {
            const std::size_t headEnd = text.find('>', lf + 1);
            const std::string head = text.substr(pos, headEnd + 1 - pos);
            const std::size_t k = head.find(key);
            if (k != npos && k > 0) {
                std::size_t e = text.find('<', headEnd + 1);
                for (;;) {
                    const std::size_t gt = text.find('>', e);
                    e = gt == npos ? text.size() : gt + 1;
                    if (gt == npos || text.substr(pos, e - pos).find("</PrintMode>") != npos) {
                        break;
                    }
                }
                const std::size_t next = text.find('\n', e);
                pos = next == npos ? text.size() : next + 1;
            } else {
                first += head;
                end = kContoneTag;
                pos = headEnd + 1;
            }
        } else if (line.find("</PrintModes>") != npos) {
            first += line;
            const std::size_t last = text.rfind('>');
            if (last > lf) {
                first += text.substr(lf + 1, last - lf);
            }
            break;
        } else {
            if (line != "\n") {
                first += line;
            }
            pos = lf + 1;
        }
        if (pos >= text.size()) {
            break;
        }
    }
    return Splice(first, name, generated, {"<PrintModes>", true, end}, true);
}

} // namespace plainrewrite
