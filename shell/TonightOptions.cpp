#include "shell/TonightOptions.h"

#include <charconv>
#include <cmath>

namespace {

bool readDegrees(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

}  // namespace

bool isPngName(std::string_view name) { return endsWith(name, ".png"); }

std::string readTonightOption(TonightOption option, std::string_view value, TonightRequest& request) {
    double degrees = 0;
    switch (option) {
        case TonightOption::Catalogue:
            if (value.empty()) return "accepted: the name of an element file (MPCORB.DAT, CometEls.txt, gzip or plain)";
            request.catalogues.emplace_back(value);
            return "";
        case TonightOption::MinAltitude:
            if (!readDegrees(value, degrees) || degrees < 0 || degrees > 90)
                return "accepted: an altitude from 0 to 90 degrees";
            request.minAltitude = degrees;
            return "";
        case TonightOption::MoonDistance:
            if (!readDegrees(value, degrees) || degrees < 0 || degrees > 180)
                return "accepted: an angle from 0 to 180 degrees";
            request.moonDistance = degrees;
            return "";
        case TonightOption::Sort:
            if (value == "time") request.sort = TonightSort::Time;
            else if (value == "magnitude") request.sort = TonightSort::Magnitude;
            else if (value == "altitude") request.sort = TonightSort::Altitude;
            else return "accepted: time (the best moment), magnitude (brightest first) or altitude (highest first)";
            return "";
        case TonightOption::Charts:
            if (value.empty()) return "accepted: the name of a folder";
            request.chartsFolder = std::string(value);
            return "";
        case TonightOption::Plot:
            if (!endsWith(value, ".svg") && !endsWith(value, ".png"))
                return "accepted: a file name ending in .svg or .png (any case)";
            request.plotPath = std::string(value);
            return "";
    }
    return "";
}
