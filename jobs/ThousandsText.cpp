/*
 * Copies the digits, adding a comma wherever a multiple of three remain; the sign goes on last.
 */
#include "jobs/ThousandsText.h"

std::string thousandsText(long long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return count < 0 ? "-" + text : text;
}
