// The chart tests read the SVG back with expat: a document that expat rejects
// is not well-formed XML, and the tree lets a test find the paths and dots.
#pragma once

#include <expat.h>

#include <cctype>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace svgtree {

struct Node {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<Node>> children;

    std::string attribute(const std::string& key) const {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
    bool hasClass(const std::string& cls) const { return attribute("class") == cls; }

    // Every descendant (not this node) with the element name, and the class when one is given.
    void collect(const std::string& element, const std::string& cls, std::vector<const Node*>& out) const {
        for (const auto& child : children) {
            if (child->name == element && (cls.empty() || child->hasClass(cls))) out.push_back(child.get());
            child->collect(element, cls, out);
        }
    }
    std::vector<const Node*> all(const std::string& element, const std::string& cls = "") const {
        std::vector<const Node*> out;
        collect(element, cls, out);
        return out;
    }
};

struct Document {
    std::unique_ptr<Node> root;
    std::string error;  // empty when the text is well-formed
};

inline Document parse(const std::string& xml) {
    Document doc;
    doc.root = std::make_unique<Node>();
    struct State {
        std::vector<Node*> stack;
    } state;
    state.stack.push_back(doc.root.get());

    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<State*>(data);
            auto node = std::make_unique<Node>();
            node->name = name;
            for (int i = 0; attributes[i] != nullptr; i += 2) node->attributes[attributes[i]] = attributes[i + 1];
            Node* raw = node.get();
            s->stack.back()->children.push_back(std::move(node));
            s->stack.push_back(raw);
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->stack.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        static_cast<State*>(data)->stack.back()->text.append(text, static_cast<std::size_t>(length));
    });
    if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_ERROR)
        doc.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return doc;
}

struct Vertex {
    char command;  // 'M', 'L' or 'C' (then x, y is where the curve ends)
    double x, y;
};

// A cubic Bézier piece of a path: from (x0, y0) with control points
// (x1, y1), (x2, y2) to (x3, y3).
struct Cubic {
    double x0, y0, x1, y1, x2, y2, x3, y3;
};

// The numbers of path data after each command letter, with the letters.
inline std::vector<std::pair<char, std::vector<double>>> pathSteps(const std::string& d) {
    std::vector<std::pair<char, std::vector<double>>> steps;
    std::size_t i = 0;
    while (i < d.size()) {
        if (std::isalpha(static_cast<unsigned char>(d[i]))) {
            steps.push_back({d[i], {}});
            ++i;
        } else if (d[i] == '-' || d[i] == '.' || std::isdigit(static_cast<unsigned char>(d[i]))) {
            std::size_t used = 0;
            const double v = std::stod(d.substr(i), &used);
            if (!steps.empty()) steps.back().second.push_back(v);
            i += used;
        } else {
            ++i;
        }
    }
    return steps;
}

// The vertices of path data made of M, L and C steps: where each step ends.
inline std::vector<Vertex> vertices(const std::string& d) {
    std::vector<Vertex> out;
    for (const auto& [command, numbers] : pathSteps(d)) {
        const std::size_t per = command == 'C' ? 6 : 2;
        for (std::size_t k = 0; k + per <= numbers.size(); k += per)
            out.push_back({command, numbers[k + per - 2], numbers[k + per - 1]});
    }
    return out;
}

// The cubic pieces of path data (an L step as a straight cubic).
inline std::vector<Cubic> cubics(const std::string& d) {
    std::vector<Cubic> out;
    double x = 0, y = 0;
    for (const auto& [command, numbers] : pathSteps(d)) {
        if (command == 'M' && numbers.size() >= 2) {
            x = numbers[0], y = numbers[1];
        } else if (command == 'L' && numbers.size() >= 2) {
            out.push_back({x, y, x, y, numbers[0], numbers[1], numbers[0], numbers[1]});
            x = numbers[0], y = numbers[1];
        } else if (command == 'C') {
            for (std::size_t k = 0; k + 6 <= numbers.size(); k += 6) {
                out.push_back({x, y, numbers[k], numbers[k + 1], numbers[k + 2], numbers[k + 3], numbers[k + 4],
                               numbers[k + 5]});
                x = numbers[k + 4], y = numbers[k + 5];
            }
        }
    }
    return out;
}

}  // namespace svgtree
