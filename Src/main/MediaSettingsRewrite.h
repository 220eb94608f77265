// The rewrite of the encoded configuration file "vantorix.dat" by the
// media-settings reconfiguration, around the text stage of
// config/ConfigurationRewrite.h.
//
// Each form reads "vantorix.dat" of the configuration folder, decodes it, has
// the model's print modes replaced in the text (which must then still read as
// a configuration), encodes the result, saves the old file image as
// "vantorix_backup.dat" and writes the new image over "vantorix.dat". Both
// files are written only with platform::ReplaceFile, so each of them is, at
// every moment, whole: the old file or the new one. A failure before the
// backup changes no file, and so does a failed backup: it stops the rewrite,
// since the old configuration would otherwise be kept nowhere.
// pPrinterModel is the model record's own Name. Results: 0; -9 for a file
// that is missing, unreadable or empty, or a text without the model's section
// or the region to replace; -36 for a file that does not decode or a result
// that would not read; -3 for no memory, an encoding failure, a backup that
// cannot be written or a "vantorix.dat" that cannot be replaced; -2 for a
// splice by mode that the model or the mode does not allow. Logs under
// "VANTRIX_ProcessMediaSettingsData".
#pragma once

#include "config/OndaraPlatform.h"
#include "vantrix.h"

#include <string>

// The plain splice: the region that the model's platform fixes.
VANTRIX_RESULTCODE VANTRIX_ProcessMediaSettingsData(const char* pPrinterModel,
                                                    std::string generated);

// The splice by reconfigure mode (Ilvex platform group).
VANTRIX_RESULTCODE VANTRIX_ProcessMediaSettingsData(const char* pPrinterModel,
                                                    std::string generated,
                                                    VANTRIX_RECONFIGUREMODE eReconfigureMode);

// The merge of one medium's print modes: the medium of media.keys[0].
VANTRIX_RESULTCODE VANTRIX_ProcessMediaSettingsData(const char* pPrinterModel,
                                                    std::string generated,
                                                    const TMediumKeys& media);

// The folder of the configuration files: the one that the host set, else the
// library's own. Also stored in configDataFolder.
std::string ResolveConfigurationFolder();
