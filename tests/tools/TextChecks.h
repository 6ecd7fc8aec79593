// Readers for strdump's CSV and JSON output, written from RFC 4180 and RFC 8259
// rather than from the writer, so a test can tell whether another program
// could read what strdump prints.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace textchecks {

// Rows of fields; quoted fields may hold commas, doubled quotes and line breaks.
inline std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    // quoted holds between an opening quote and its closing one. fieldStarted marks a field that
    // has begun, even an empty quoted one, so a quote opens a quoted field only as its first
    // character.
    bool quoted = false, fieldStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Two quotes in a row inside a quoted field stand for one; stepping over the second
            // keeps it from closing the field, so "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (c == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            // A quote after the start of an unquoted field also lands here and is kept as text.
            field += c;
            fieldStarted = true;
        }
    }
    // Closes a last row that has no line break. Text ending in a line break adds no extra row,
    // while "a," still yields two fields, the second empty.
    if (fieldStarted || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// Validates one JSON value covering the whole text; error is empty when valid.
class JsonValidator {
public:
    explicit JsonValidator(const std::string& text) : s_(text) {
        skip();
        // The comma expression skips trailing blanks before testing for the end, and runs only if
        // the value parsed, so "1 2" fails here at offset 2.
        if (value() && (skip(), pos_ != s_.size())) fail("text after the value");
    }
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why) {
        // The first message wins, so callers can pass a failure up without replacing the offset
        // where it arose.
        if (error_.empty()) error_ = why + " at offset " + std::to_string(pos_);
        return false;
    }
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
    }
    bool literal(const char* word) {
        const std::string w = word;
        // compare stops at the end of the text, so a cut word such as "tru" simply differs.
        if (s_.compare(pos_, w.size(), w) != 0) return fail("bad literal");
        pos_ += w.size();
        return true;
    }
    bool string() {
        ++pos_;  // opening quote
        while (pos_ < s_.size()) {
            // Unsigned, because bytes from 0x80 up could be negative as plain char and would then
            // pass for control characters.
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return fail("control character in a string");
            if (c == '\\') {
                ++pos_;
                if (pos_ >= s_.size()) break;
                const char e = s_[pos_];
                if (e == 'u') {
                    // pos_ stands on the u here. The four digits are checked ahead of it, then the
                    // jump of 4 lands on the last digit and the shared step below moves past it.
                    for (int k = 1; k <= 4; ++k)
                        if (pos_ + k >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_ + k])))
                            return fail("bad \\u escape");
                    pos_ += 4;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return fail("bad escape");
                }
            }
            ++pos_;
        }
        return fail("unterminated string");
    }
    bool number() {
        const std::size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return fail("bad number");
        // A leading zero ends the integer part, so "01" stops after the 0 and the 1 is rejected by
        // whoever expects the next token.
        if (s_[pos_] == '0') ++pos_;
        else while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return fail("bad fraction");
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return fail("bad exponent");
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        }
        return pos_ > start;
    }
    // Callers skip blanks first. On success pos_ stands just past the value; members calls back
    // here for nested values.
    bool value() {
        if (pos_ >= s_.size()) return fail("missing value");
        switch (s_[pos_]) {
            case '{': return members('}', true);
            case '[': return members(']', false);
            case '"': return string();
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: return number();
        }
    }
    bool members(char close, bool object) {
        ++pos_;
        skip();
        // The empty container is accepted only here, before the loop. After a comma the loop
        // demands another item, so "[1,]" fails as a bad number and a trailing comma in an object
        // as a missing key.
        if (pos_ < s_.size() && s_[pos_] == close) {
            ++pos_;
            return true;
        }
        while (true) {
            skip();
            if (object) {
                if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a key");
                if (!string()) return false;
                skip();
                if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
                ++pos_;
                skip();
            }
            if (!value()) return false;
            skip();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == close) {
                ++pos_;
                return true;
            }
            return fail("expected ',' or closing bracket");
        }
    }

    // A reference, not a copy: the constructor does all the reading, and error() afterwards needs
    // only error_.
    const std::string& s_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace textchecks
