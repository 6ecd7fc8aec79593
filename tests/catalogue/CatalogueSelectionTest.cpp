// Picking bodies out of a catalogue by what observers call them, and the
// limit of one position file.
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "jobs/CatalogueIdentity.h"
#include "jobs/CatalogueSelection.h"
#include "support/MpcLines.h"

namespace {

struct IdentityCase {
    std::string line;
    MpcLineKind kind;
    long number;
    const char* designation;
    const char* name;
};

TEST(CatalogueIdentity, ReadsNumberDesignationAndNameFromTheirColumns) {
    const std::string minor = withColumns(CERES, 167, std::string(28, ' '));
    const std::string comet = withColumns(HALLEY, 103, std::string(56, ' '));
    for (const IdentityCase& c : {
             IdentityCase{CERES, MpcLineKind::MinorPlanet, 1, "(1)", "Ceres"},
             IdentityCase{withColumns(CERES, 167, "(3708) 1974 FV1"), MpcLineKind::MinorPlanet, 3708, "(3708)",
                          "1974 FV1"},
             IdentityCase{withColumns(CERES, 167, "2024 AB1     "), MpcLineKind::MinorPlanet, 0, "2024 AB1", ""},
             // Without the readable columns the packed designation says it.
             IdentityCase{withColumns(minor, 1, "A0345  "), MpcLineKind::MinorPlanet, 100345, "(100345)", ""},
             IdentityCase{cutAfter(withColumns(CERES, 1, "K07Tf8A"), 103), MpcLineKind::MinorPlanet, 0, "2007 TA418",
                          ""},
             IdentityCase{HALLEY, MpcLineKind::Comet, 1, "1P", "Halley"},
             IdentityCase{withColumns(HALLEY, 103, "73P-B/Schwassmann-Wachmann"), MpcLineKind::Comet, 1, "73P-B",
                          "Schwassmann-Wachmann"},
             IdentityCase{withColumns(withColumns(HALLEY, 1, "    CK23A030"), 103, "C/2023 A3 (Tsuchinshan-ATLAS)"),
                          MpcLineKind::Comet, 0, "C/2023 A3", "Tsuchinshan-ATLAS"},
             IdentityCase{withColumns(comet, 1, "0012P"), MpcLineKind::Comet, 12, "12P", ""},
             IdentityCase{withColumns(comet, 1, "    CJ95O010"), MpcLineKind::Comet, 0, "C/1995 O1", ""},
         }) {
        SCOPED_TRACE(c.line);
        CatalogueIdentity id = identifyCatalogueLine(c.line, c.kind);
        EXPECT_EQ(id.number, c.number);
        EXPECT_EQ(id.designation, c.designation);
        EXPECT_EQ(id.name, c.name);
    }
}

// The readable texts of the fixture's bodies that --select TEXT takes.
std::vector<std::string> selected(const char* fixture, MpcLineKind kind, const std::string& text) {
    CatalogueSelectionParse selection = parseCatalogueSelection(text);
    EXPECT_TRUE(selection.accepted) << selection.refusal;
    std::vector<std::string> names;
    for (const TakenBody& body : readCatalogue(cataloguePath(fixture), kind).bodies) {
        CatalogueIdentity id = identifyCatalogueLine(body.line, kind);
        if (selectingCatalogueId(selection.ids, id, kind == MpcLineKind::MinorPlanet) >= 0) {
            names.push_back(id.readable);
        }
    }
    return names;
}

struct SelectionCase {
    const char* select;
    std::vector<std::string> bodies;
};

TEST(CatalogueSelection, MinorPlanetsByNumberDesignationOrName) {
    const std::vector<std::string> eros{"(433) Eros"};
    for (const SelectionCase& c : {
             SelectionCase{"433", eros},
             SelectionCase{"(433)", eros},
             SelectionCase{"00433", eros},
             SelectionCase{"Eros", eros},
             SelectionCase{"eROS", eros},
             SelectionCase{"(433) Eros", eros},
             SelectionCase{"100345", {"(100345) 2000 CR72"}},
             SelectionCase{"A0345", {"(100345) 2000 CR72"}},
             SelectionCase{"2000 CR72", {"(100345) 2000 CR72"}},
             SelectionCase{"2024 AB1", {"2024 AB1"}},
             SelectionCase{"  2024   ab1 ", {"2024 AB1"}},
             SelectionCase{"K24A01B", {"2024 AB1"}},
             // The case of a packed designation's letters is part of its code.
             SelectionCase{"K07Tf8A", {"2007 TA418"}},
             SelectionCase{"K07TF8A", {}},
             SelectionCase{"PLS2040", {"2040 P-L"}},
             // Catalogue order, whatever the order of the IDs.
             SelectionCase{"Vesta,1,3708", {"(1) Ceres", "(4) Vesta", "(3708) 1974 FV1"}},
             SelectionCase{"Ceres,ceres,(1)", {"(1) Ceres"}},
             // The damaged line and the comet line among the orbits are no bodies.
             SelectionCase{"5535,Annefrank,Halley,1P", {}},
         }) {
        EXPECT_EQ(selected(MPCORB_SAMPLE, MpcLineKind::MinorPlanet, c.select), c.bodies) << c.select;
    }
}

TEST(CatalogueSelection, CometsByDesignationOrName) {
    for (const SelectionCase& c : {
             SelectionCase{"12P", {"12P/Pons-Brooks"}},
             SelectionCase{"12p", {"12P/Pons-Brooks"}},
             SelectionCase{"0012P", {"12P/Pons-Brooks"}},
             SelectionCase{"Pons-Brooks", {"12P/Pons-Brooks"}},
             SelectionCase{"12P/Pons-Brooks", {"12P/Pons-Brooks"}},
             SelectionCase{"C/2023 A3", {"C/2023 A3 (Tsuchinshan-ATLAS)"}},
             SelectionCase{"CK23A030", {"C/2023 A3 (Tsuchinshan-ATLAS)"}},
             SelectionCase{"tsuchinshan-atlas", {"C/2023 A3 (Tsuchinshan-ATLAS)"}},
             SelectionCase{"ATLAS", {"P/2019 LD2 (ATLAS)"}},
             SelectionCase{"hale-bopp,Halley", {"1P/Halley", "C/1995 O1 (Hale-Bopp)"}},
             SelectionCase{"73P", {"73P-B/Schwassmann-Wachmann"}},
             SelectionCase{"73P-B", {"73P-B/Schwassmann-Wachmann"}},
             SelectionCase{"73P-C", {}},
             // Bare numbers are minor planets'; a periodic comet is named with its letter.
             SelectionCase{"12,1", {}},
         }) {
        EXPECT_EQ(selected(COMETELS_SAMPLE, MpcLineKind::Comet, c.select), c.bodies) << c.select;
    }
}

TEST(CatalogueSelection, ListsWithoutAnIdAreRefused) {
    const std::string accepted =
        "accepted: ID[,ID]... with ID a number (433 or (433)), a designation (2024 AB1, K24A01B, C/2023 A3, 12P) "
        "or a name (Vesta)";
    struct Case {
        const char* text;
        std::string refusal;
    };
    for (const Case& c : {Case{"", "no ID; " + accepted}, Case{" , ", "no ID; " + accepted},
                          Case{"433,,4", "an empty ID; " + accepted}, Case{"433,", "an empty ID; " + accepted},
                          Case{"Ves\tta", "a control character is no part of an ID; " + accepted}}) {
        CatalogueSelectionParse parse = parseCatalogueSelection(c.text);
        EXPECT_FALSE(parse.accepted) << c.text;
        EXPECT_TRUE(parse.ids.empty());
        EXPECT_EQ(parse.refusal, c.refusal) << c.text;
    }
}

TEST(CatalogueSelection, LimitIsAWholeNumberOfBodies) {
    for (auto [text, limit] : {std::pair{"1", 1L}, std::pair{"546", 546L}, std::pair{" 20000 ", 20000L}}) {
        CatalogueLimitParse parse = parseCatalogueLimit(text);
        EXPECT_TRUE(parse.accepted) << text;
        EXPECT_EQ(parse.limit, limit);
    }
    for (const char* text : {"0", "-3", "", "ten", "1e3", "2.5", "9999999999"}) {
        CatalogueLimitParse parse = parseCatalogueLimit(text);
        EXPECT_FALSE(parse.accepted) << text;
        EXPECT_EQ(parse.refusal, "accepted: a whole number of bodies from 1 to 999,999,999");
    }
}

TEST(CatalogueSelection, OneFileHoldsAtMost546BodiesOfSixtyPositions) {
    EXPECT_EQ(CATALOGUE_BODIES_PER_FILE, 546);
    EXPECT_LE(CATALOGUE_BODIES_PER_FILE * CATALOGUE_POSITIONS_PER_BODY, 32767);
    EXPECT_GT((CATALOGUE_BODIES_PER_FILE + 1) * CATALOGUE_POSITIONS_PER_BODY, 32767);
    EXPECT_EQ(catalogueSizeRefusal(1, false), "");
    EXPECT_EQ(catalogueSizeRefusal(546, false), "");
    EXPECT_EQ(catalogueSizeRefusal(547, false),
              "547 bodies are chosen, more than the 546 that one position file holds (32,767 records, 60 a body); "
              "choose fewer with --brighter MAG or --limit N, or write one file for each body with --split DIR");
    EXPECT_EQ(catalogueSizeRefusal(1400000, false).rfind("1,400,000 bodies are chosen, ", 0), 0u);
    // One file a body holds any number of them.
    EXPECT_EQ(catalogueSizeRefusal(1400000, true), "");
}

}  // namespace
