// The finder charts of the night's list (strchart's library) and the page
// that shows the night with each chart beside its row.
//
// A chart is drawn for the body's best moment, seen from the site: its track
// through the dark window when it moves more than a degree in it (the
// hours marked along it), else over three days on either side (a record at
// 0h TT each day); the stars and the sky's lines; the horizon and the least
// altitude at that moment, the cardinal points on the horizon and the Moon
// where it stands (tools/strchart/SiteLayer.h); the body ringed where it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/TonightFormat.h"
#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/StarSource.h"
#include "tools/sky/ZoneStarCatalogue.h"

// The stars and the sky's lines of every chart of the run, loaded once.
struct ChartSky {
    strtools::SkyData sky;
    strtools::ZoneStarCatalogue deeper;
    bool haveSky = false, haveDeeper = false;
    std::vector<std::string> notes;  // for standard error: what is missing and what the charts show instead
    std::vector<std::string> paths;  // the files read

    strtools::StarSource stars() const {
        return strtools::StarSource(sky.has(strtools::SkyPart::Stars) ? &sky.stars : nullptr,
                                    haveDeeper ? &deeper : nullptr);
    }
};

// From the data folders (the sky files) and stellarium-data's deeper stars
// when installed; a chart without them shows what it has.
void loadChartSky(ChartSky& sky);

// The file name of each row's chart in the folder, from its designation:
// "433.svg", "C_2023_A3.svg", "Mars.svg"; a second of one name "433-2.svg".
std::vector<std::string> chartFileNames(const std::vector<TonightRow>& rows);

// The page and the night's altitude chart that the folder holds beside the charts.
inline constexpr const char* TONIGHT_INDEX = "index.html";
inline constexpr const char* TONIGHT_INDEX_PLOT = "night.svg";

// Whether the folder may give a file this name: a chart's name (letters,
// digits, '-' and '_' before ".svg") or the page's.
bool isTonightChartsName(std::string_view name);

std::string tonightChartSvg(const TonightReport& report, const TonightRow& row, const ChartSky& sky);

// The page: the heading, the night's altitude chart (plotName), and a row a
// body with its chart (chartNames[i], a picture linked to itself).
std::string tonightIndexHtml(const TonightReport& report, const std::vector<std::string>& chartNames,
                             const std::string& plotName);
