// One line of an element catalogue (the MPC's MPCORB.DAT, CometEls.txt, or any
// file of lines in either one-line format), read for a run of one kind.
//
// Pure: the line in, what it is out. The elements come from the MPC line
// parsers themselves, so a body read from a catalogue has exactly the elements
// that a pasted line (--mpc) of it gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "jobs/MpcLine.h"

enum class CatalogueLineKind {
    Blank,        // nothing but blanks: the MPC separates groups of orbits so
    Separator,    // a line of dashes: MPCORB.DAT ends its header with one
    Body,         // a line of the wanted kind whose elements the run takes
    OutOfRange,   // a line of the wanted kind with a value the run does not take; reason says which
    Unreadable,   // anything else; reason says why
};

struct CatalogueLine {
    CatalogueLineKind kind = CatalogueLineKind::Blank;
    // MpcMinorPlanet or MpcComet, as wanted, when kind is Body.
    std::variant<std::monostate, MpcMinorPlanet, MpcComet> elements;
    // Unreadable: the parser's reason, naming the columns; for a line of the
    // other kind, the parser's "this is a comet line ..., not a minor planet
    // line" (and the reverse).
    std::string reason;
};

// wanted: MpcLineKind::MinorPlanet or MpcLineKind::Comet. A trailing CR or LF
// is ignored, as the parsers ignore it. The values are checked with the
// catalogue's ranges (MpcLine.h): a trans-Neptunian body beyond the forms'
// 100 AU is a body.
CatalogueLine readCatalogueLine(std::string_view line, MpcLineKind wanted);

// The epoch of a comet line's elements, columns 82-89 as YYYYMMDD (0h TT);
// none when the columns hold no such date (older lists leave them blank).
std::optional<MpcDate> cometElementsEpoch(std::string_view line);
