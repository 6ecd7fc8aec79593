#include "tools/strchart/BodyTracks.h"

#include <map>
#include <utility>

#include "tools/strread/StrLabel.h"

namespace strtools {

std::vector<BodyTrack> groupIntoBodies(const StrContents& contents) {
    std::vector<BodyTrack> bodies;
    std::map<std::pair<std::int16_t, std::string>, std::size_t> bodyOf;
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        std::string name = splitLabel(record.label).name;
        if (name.empty()) {
            name = objectCodeName(record.objectCode);
            if (name.empty()) name = "object " + std::to_string(record.objectCode);
        }
        const auto [entry, isNew] = bodyOf.try_emplace({record.objectCode, name}, bodies.size());
        if (isNew) bodies.push_back(BodyTrack{name, record.objectCode, {}});
        bodies[entry->second].records.push_back(i);
    }
    return bodies;
}

}  // namespace strtools
