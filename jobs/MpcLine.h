// Orbital elements pasted in the Minor Planet Center's one-line formats: the
// export format of minor-planet orbits (MPCORB) and the format of comet
// element lists (CometEls). Columns are 1-based, as the MPC counts them; a
// line is taken as pasted, trailing blanks may be missing.
//
// The parsers read the line and check each value against what the set-up
// forms accept, by the settings' own table: they either put the elements into
// a job or return them, or give a refusal that names the columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/JobSettings.h"
#include "jobs/SettingSchema.h"

enum class MpcLineKind { MinorPlanet, Comet, Unknown };

// Which format a line is in, told by its fields (a packed epoch in columns
// 21-25, or a perihelion year and month in columns 15-21).
MpcLineKind classifyMpcLine(std::string_view line);

struct MpcDate {
    int year;
    int month;   // 1..12
    double day;  // with its fraction, TT
};

// Elements of a minor planet, J2000.0 ecliptic and equinox. An empty name
// or an absent magnitude keeps the form's default.
struct MpcMinorPlanet {
    std::string name;  // at most 19 characters
    MpcDate epoch;     // 0h TT
    double meanAnomaly;    // degrees
    double perihelionArg;  // degrees
    double node;           // degrees
    double inclination;    // degrees
    double eccentricity;
    double semiMajorAxis;  // AU
    std::optional<double> magnitudeH;
    std::optional<double> magnitudeG;
};

// Elements of a comet, in this program's terms: g is the MPC's H and k is
// 2.5 times the MPC's K, since the magnitude law here multiplies log r by k.
struct MpcComet {
    std::string name;  // at most 19 characters
    MpcDate perihelionDate;
    double perihelionDistance;  // q, AU
    double eccentricity;
    double perihelionArg;  // degrees
    double node;           // degrees
    double inclination;    // degrees
    std::optional<double> magnitudeG;
    std::optional<double> magnitudeK;
};

// Either the elements or, when the line is refused, a one-line reason that
// names the columns ("columns 93-103 (semi-major axis a) ...").
template <typename Elements>
struct MpcParse {
    bool accepted = false;
    Elements elements{};
    std::string refusal;
    // The line was read, but a value lies outside what the form takes (and,
    // for a catalogue, what the run computes): the refusal says which.
    bool outOfRange = false;
};

// How the values of a line are checked. Forms: against the set-up forms'
// fields, as a pasted line is. Catalogue: the same, but a semi-major axis or
// perihelion distance beyond the forms' 100 AU (the trans-Neptunian bodies
// of MPCORB.DAT) is taken as it is, since the field's limit is one of its
// width, not of the orbits the run computes.
enum class MpcRanges { Forms, Catalogue };

// Why a line that classifyMpcLine calls Unknown is neither format.
std::string unknownMpcLineRefusal(std::string_view line);

MpcParse<MpcMinorPlanet> parseMinorPlanetLine(std::string_view line, MpcRanges ranges = MpcRanges::Forms);
MpcParse<MpcComet> parseCometLine(std::string_view line, MpcRanges ranges = MpcRanges::Forms);

// The elements of a line put into a job, each through its setting (checked
// and rounded to its field once); an empty name or an absent magnitude keeps
// what the job holds. On a refusal the job stays as it was.
struct MpcFill {
    bool accepted = false;
    std::string refusal;
    std::vector<GivenSetting> given;  // the settings the line set
};
MpcFill fillFromMinorPlanetLine(std::string_view line, JobSettings& jobs);
MpcFill fillFromCometLine(std::string_view line, JobSettings& jobs);
// A catalogue's line of either kind, with the catalogue's ranges.
MpcFill fillFromCatalogueLine(std::string_view line, MpcLineKind kind, JobSettings& jobs);

// A packed date of the MPC (century I, J or K; two digits of the year; month
// 1-9 or A-C; day 1-9 or A-V). False when the five characters are not one.
// The day is not checked against the month ("K252V", February 31, unpacks):
// the line parser refuses such an epoch with its own reason.
bool unpackMpcDate(std::string_view packed, MpcDate& date);

// The days of a month (1-12) of the Gregorian calendar, the calendar of every
// date the MPC's lines give.
int gregorianDaysInMonth(int year, int month);

// The readable form of a packed designation, minor planet ("00433" -> "(433)",
// "K07Tf8A" -> "2007 TA418", "PLS2040" -> "2040 P-L") or comet provisional
// ("J95O010" -> "1995 O1"); the text as it stands when it is neither.
std::string unpackMinorPlanetDesignation(std::string_view packed);
std::string unpackCometDesignation(std::string_view packed);
