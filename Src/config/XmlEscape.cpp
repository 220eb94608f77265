// Escaping of the texts that the media-information readers put into generated
// configuration XML.
#include "model/PrinterModel.h"

void CPrinterModel::ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty pattern matches everywhere and would never advance.
    if (from.empty()) {
        return;
    }
    std::string::size_type position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

std::string CPrinterModel::EscapeXmlString(std::string text)
{
    // The ampersand goes first, so the references inserted later stay as they are.
    ReplaceAll(text, "&", "&amp;");
    ReplaceAll(text, "<", "&lt;");
    ReplaceAll(text, ">", "&gt;");
    ReplaceAll(text, "\"", "&quot;");
    ReplaceAll(text, "'", "&apos;");
    return text;
}
