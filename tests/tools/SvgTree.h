// The chart tests read the SVG back with expat: a document that expat rejects
// is not well-formed XML, and the tree lets a test find the paths and dots.
#pragma once

#include <expat.h>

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
    char command;  // 'M' or 'L'
    double x, y;
};

// The vertices of path data made of M and L steps only.
inline std::vector<Vertex> vertices(const std::string& d) {
    std::vector<Vertex> out;
    std::size_t i = 0;
    while (i < d.size()) {
        if (d[i] == 'M' || d[i] == 'L') {
            Vertex v{d[i], 0, 0};
            std::size_t used = 0;
            v.x = std::stod(d.substr(i + 1), &used);
            i += 1 + used;
            v.y = std::stod(d.substr(i), &used);
            i += used;
            out.push_back(v);
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace svgtree
