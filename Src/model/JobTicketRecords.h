// Sub-records of a parsed job ticket that the raster job keeps in its settings
// and hands to the raster languages through the page records.
#pragma once

#include <cstdint>
#include <string>

// Folder names (FolderName, FolderMethodName, FolderFinishingSettingName) or
// folding lengths (FanfoldingLength, CrossfoldingLength, FoldingMargin), by use.
struct TFolderInfo
{
    std::string FolderName;
    std::string FolderMethodName;
    std::string FolderFinishingSettingName;
};

// Colour-level texts of the job ticket.
struct TColorLevelInfo
{
    std::string RedBrightness;
    std::string GreenBrightness;
    std::string BlueBrightness;
    std::string Lightness;
    std::string GrayHighLightLevel;
    std::string GrayHighLightX;
    std::string GrayHighLightY;
    std::string GrayMidToneLevel;
    std::string GrayMidToneX;
    std::string GrayMidToneY;
    std::string GrayShadowLevel;
    std::string GrayShadowX;
    std::string GrayShadowY;
};

// Accounting texts. JobUUID also names the job in the log lines of the job
// memory map.
struct TAccountingInfo
{
    std::string JobUUID;
    std::string AccountableUserName;
    std::string AccountID;
    std::string PartnerID; // always ends with the default partner identifier
    std::string UserDefined;
    std::string ApplicationVersion;
};

// Media-management values; numbers are kept as decimal texts.
struct TMediaManagementInfo
{
    std::string inputTension;
    bool navigableByTirel = false;
    std::string advanceFactor;
    std::string vacuum;
    std::string dryTemp;
    std::string cureTemp;
    std::string dryWarmUpOffsetTemp;
    std::string cureWarmUpOffsetTemp;
    std::string dryCoolDownOffsetTemp;
    std::string cureCoolDownOffsetTemp;
    std::string dryPowerMin;
    std::string heatAirFlow;
    std::string mediaName;
    std::string mediaKey;
    std::string bowCompensation;
    std::string interSwathDelayOffset;
    int32_t dnx = -1; // -1 not given, 0 false, 1 true
    bool bowCompensationGiven = false;
    bool interSwathDelayOffsetGiven = false;
};

// Ink texts of the halftone request.
struct TInkSettings
{
    std::string WhiteInk;
    std::string InkSet;
};
