// The night's list as the tonight command writes it: aligned text with a
// heading that says the site, the dark window and the Moon, CSV with the
// units in the column names, or JSON; and the line said instead of a list
// when the night has no dark window.
#pragma once

#include <string>
#include <vector>

#include "observer/Site.h"
#include "runs/NightBest.h"
#include "runs/NightSky.h"
#include "runs/TonightList.h"
#include "shell/ObserverOptions.h"
#include "shell/TimeZone.h"

// What a catalogue gave the list.
struct TonightCatalogueSummary {
    std::string path;
    bool comets = false;
    long bodies = 0;    // read
    long setAside = 0;  // by the brightness bound
    long computed = 0;
};

struct TonightReport {
    const NightSky* sky = nullptr;
    std::string siteName;
    Site site{};
    const TimeZone* zone = nullptr;
    DateText date;
    TonightCriteria criteria;   // radians
    bool minorBodies = false;   // a catalogue was searched
    bool planets = false;       // the planets were looked at
    TonightSort sort = TonightSort::Time;
    std::vector<TonightRow> rows;
    long listed = 0;            // bodies that meet the criteria, before --limit
    std::vector<TonightCatalogueSummary> catalogues;
};

// The heading's lines: the site, the night and its zone; the dark window and
// the Sun; the Moon; what is listed and in which order.
std::vector<std::string> tonightHeading(const TonightReport& report);

std::string tonightText(const TonightReport& report);
std::string tonightCsv(const TonightReport& report);
std::string tonightJson(const TonightReport& report);

// "no dark window at SITE on the night of DATE: the Sun stays above -12° all night ..."
std::string noDarkWindowText(const TonightReport& report);

// The site as the list names it: "berlin (52.520000,13.405000,34)", or
// the coordinates alone when they were given.
std::string siteShown(const TonightReport& report);

// What the darkness is, in words ("astronomical darkness: the Sun below -18°").
std::string darknessText(Darkness darkness);

// An instant as the list shows it: "20:06" in the zone (or UT), and in CSV
// and JSON with its date, "2024-10-14 20:06".
std::string tonightClock(const TimeZone& zone, double ut);
