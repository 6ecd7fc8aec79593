// What `velorbis tonight` is asked beside the observer's options (the site,
// the date, the zone, the air, the output's form): the catalogues, the
// planets, the list's criteria, its order and length, and the files of its
// charts and its plot. Each value is read and checked alone here; the
// command line checks the whole request once it is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runs/TonightList.h"

struct TonightRequest {
    std::vector<std::string> catalogues;  // --catalogue FILE, each gzip or plain, in the order given
    bool planets = false;                 // --planets (the list's bodies when no catalogue is given)
    std::optional<double> minAltitude;    // degrees; default 20
    std::optional<double> moonDistance;   // degrees
    TonightSort sort = TonightSort::Time;
    std::string chartsFolder;             // --charts DIR
    std::string plotPath;                 // --plot FILE.svg|.png
};

// Whether a --plot name asks for a PNG (.png in any case); else an SVG.
bool isPngName(std::string_view name);

enum class TonightOption { Catalogue, MinAltitude, MoonDistance, Sort, Charts, Plot };

// Puts a value into request: empty when it is accepted, else why not and
// what is accepted, to follow `velorbis tonight: --option "value": `.
std::string readTonightOption(TonightOption option, std::string_view value, TonightRequest& request);

inline constexpr double TONIGHT_DEFAULT_MIN_ALTITUDE = 20.0;   // degrees
inline constexpr double TONIGHT_DEFAULT_BRIGHTER = 12.0;       // magnitude
