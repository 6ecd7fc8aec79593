// Which bodies can be seen from a site tonight: the planets, and the minor
// planets and comets of element catalogues as large as the MPC's, each body
// at its best moment of the dark window (runs/NightBest.h), kept when it
// meets the list's criteria.
//
// A catalogue is streamed (jobs/CatalogueFile.h). Cheap before exact: a
// body whose orbit cannot bring it to the magnitude limit tonight
// (runs/BrightnessBound.h, from H or g and k and the orbit's distances) is
// set aside as its line is read, before any position; the others are
// computed on threads while the file is still being read, by the runs' own
// computation of a minor body (the same elements, validation and rounding
// as --mpc of the line). Setting aside changes nothing but the time: the
// list is the one of every body computed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "astro/SeriesForDates.h"
#include "jobs/CatalogueFile.h"
#include "jobs/JobSettings.h"
#include "jobs/MpcLine.h"
#include "runs/NightBest.h"
#include "runs/NightSky.h"
#include "runs/ObserverTable.h"

// A body of the list and what is known of it before its row is described.
struct TonightBody {
    SkyBody body;             // its name the whole one ("C/2023 A3 (Tsuchinshan-ATLAS)", "Mars")
    std::string designation;  // "(433)", "C/2023 A3", "Mars"
    std::size_t catalogue = 0;  // which catalogue of the request; planets come before every catalogue
    long lineNumber = 0;        // in its catalogue; 0 for a planet
    std::string epoch;          // of the elements, "2025-05-05"; "" when unknown (and for planets)
    std::optional<double> ageDays;  // the dark window's middle less the epoch
    std::string warning;            // "" when the elements are fit for tonight
    NightBest best;
};

// The body of a catalogue line as --mpc reads it (the same validation and
// rounding), named by its whole readable designation, its elements' age
// reckoned at `tonight` (a UT Julian Date); none when the line is refused.
std::optional<TonightBody> tonightBodyOf(std::string_view line, MpcLineKind kind, const JobSettings& jobs,
                                         double tonight);

enum class TonightSort { Time, Magnitude, Altitude };

// The list's order: by the best moment, by magnitude (brightest first) or by
// altitude (highest first), ties by the other two and by where the body
// stands in its catalogue, so every run gives one order.
bool tonightBefore(const TonightBody& a, const TonightBody& b, TonightSort sort);

struct TonightSearch {
    std::string path;  // gzip or plain
    std::size_t catalogue = 0;  // its number among the request's catalogues
    bool strict = false;
    TonightCriteria criteria;
    // At most this many bodies are kept, the first of the list's order.
    std::size_t keep = SIZE_MAX;
    TonightSort sort = TonightSort::Time;
    int threads = 0;  // that compute the bodies; 0: all cores but one
    SeriesPath lanes = SeriesPath::Best;  // the instruction set of the vector lanes the bodies are computed in
    // Computes every body, none set aside: the brute force the bound is
    // checked against.
    bool everyBody = false;
};

struct TonightCatalogue {
    CatalogueRead read;
    MpcLineKind kind = MpcLineKind::MinorPlanet;
    long setAside = 0;  // by the magnitude bound, before any position
    long computed = 0;  // bodies given a best moment
    long listed = 0;    // meeting the criteria, before `keep`
    std::vector<TonightBody> bodies;  // those kept, in the list's order
};

// Which format the catalogue's lines are in, from the first line of either
// format among its first 64 KiB (decompressed); MinorPlanet when none is
// found there (the reading then tells what is wrong).
MpcLineKind catalogueKindOf(const std::string& path);

// The catalogue's bodies that meet the criteria tonight; jobs gives what a
// line leaves to the form, as for --mpc. progress as readCatalogueFile
// calls it.
TonightCatalogue searchTonight(const NightSky& sky, const TonightSearch& search, const JobSettings& jobs,
                               const CatalogueProgress& progress = {});

// The planets, Mercury to Pluto, that meet the criteria tonight, in their order.
std::vector<TonightBody> planetsTonight(const NightSky& sky, const TonightCriteria& criteria);

// A listed body described for its row.
struct TonightRow {
    TonightBody body;
    // Within the dark window, when the body stands above the least altitude
    // about its best moment (UT Julian Dates).
    double aboveFrom = 0, aboveTo = 0;
    BodyDayEvents events;     // rise, transit and set within the window from noon to noon
    double motion = 0;        // on the sky, radians per hour
    double motionAngle = 0;   // position angle of the motion, from the north through the east, 0..2π
    char constellation[4] = "";
};

// The rows of the bodies, in their order; constellation may be empty.
// Computed on threads (0: as many as help).
std::vector<TonightRow> describeTonight(const NightSky& sky, const std::vector<TonightBody>& bodies,
                                        const TonightCriteria& criteria, const ConstellationLookup& constellation,
                                        int threads = 0);

// The moments of the instants (UT), to be shared by every body looked at then.
std::vector<NightMoment> momentsTonight(const NightSky& sky, const std::vector<double>& ut);
// The body's apparent altitude (radians, refracted) at each moment.
std::vector<double> altitudesTonight(const NightSky& sky, const SkyBody& body, const std::vector<NightMoment>& moments);
