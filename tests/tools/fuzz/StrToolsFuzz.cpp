// libFuzzer target: any bytes through the reader, and whatever it accepts
// through every output of both tools. Besides crashes and sanitizer reports it
// stops on a broken promise: a fault past the end of the input, a sound file
// whose size disagrees with its count, JSON or SVG that does not parse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "../SvgTree.h"
#include "../TextChecks.h"
#include "tools/strchart/StarChart.h"
#include "tools/strdump/DumpFormat.h"
#include "tools/strread/StrFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace strtools;
    StrContents contents;
    StrFault fault;
    if (!parseStrFile(std::span<const std::uint8_t>(data, size), contents, fault)) {
        if (fault.offset > size || fault.expected.empty() || describeFault(fault).empty()) std::abort();
        return 0;
    }
    if (size != STR_FIRST_RECORD_OFFSET + STR_RECORD_SIZE * contents.records.size() + STR_CLOSING_SIZE) std::abort();
    if (formatTable(contents, "fuzz.str").empty() || formatCsv(contents).empty()) std::abort();
    const textchecks::JsonValidator json(formatJson(contents));
    if (!json.error().empty()) {
        std::fprintf(stderr, "JSON: %s\n", json.error().c_str());
        std::abort();
    }
    if (!contents.records.empty() && unchartableRecord(contents).empty()) {
        const auto svg = svgtree::parse(renderStarChart(contents, ChartRequest{.title = "fuzz.str"}, nullptr).svg);
        if (!svg.error.empty()) {
            std::fprintf(stderr, "SVG: %s\n", svg.error.c_str());
            std::abort();
        }
    }
    return 0;
}
