// Who a catalogue line is about: the number, designations and name by which a
// user picks it out (--select) and by which the table names it.
//
// Read from the columns the MPC keeps them in: minor planets columns 1-7
// (packed designation) and 167-194 (readable designation, "(433) Eros",
// "2024 AB1"); comets columns 1-4 (periodic number), 5 (orbit type), 6-12
// (packed provisional designation) and 103-158 ("12P/Pons-Brooks",
// "C/2023 A3 (Tsuchinshan-ATLAS)"). Pure; any text in, never a failure.
#pragma once

#include <string>
#include <string_view>

#include "jobs/MpcLine.h"

struct CatalogueIdentity {
    long number = 0;          // the minor planet's number or the periodic comet's; 0 when it has none
    std::string packed;       // as in the file: "00433", "K24A01B", "0012P", "CK23A030"
    std::string designation;  // "(433)", "2024 AB1", "12P", "C/2023 A3"
    std::string name;         // "Eros", "Pons-Brooks", "Tsuchinshan-ATLAS"; empty when none is given
    std::string readable;     // the readable columns, trimmed: "(433) Eros", "12P/Pons-Brooks"
};

// kind: the line's format, MpcLineKind::MinorPlanet or MpcLineKind::Comet.
CatalogueIdentity identifyCatalogueLine(std::string_view line, MpcLineKind kind);

// A minor planet's number as written alone, "433", or as the MPC writes it
// before a name, "(433)"; 0 for any other text (nine digits at most).
long minorPlanetNumberIn(std::string_view text);
