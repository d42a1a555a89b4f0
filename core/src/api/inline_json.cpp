/*
 * Serializes parsed inline nodes straight into a string as a JSON array, one object per node with
 * a "t" type and members chosen by kind. InlineWriter uses first_ to decide whether a comma must
 * come before the next node object, and nested children save and restore that flag around their
 * own array. When an InlineLinks is given, page links, mentions, tags and invoices gain a ref or
 * broken member from its lookup; without one they are written without either.
 */
#include "api/inline_json.hpp"

#include "store/json.hpp"

namespace wenlo::api {
namespace {

class InlineWriter {
public:
    InlineWriter(std::string& out, const views::InlineLinks* links) : out_(out), links_(links) {}

    // first_ starts true so the first node object gets no leading comma. After the closing bracket
    // it is false, and children() puts back the value the outer array had.
    void nodes(const std::vector<text::InlineNode>& nodes) {
        out_ += '[';
        first_ = true;
        for (const text::InlineNode& node : nodes) {
            this->node(node);
        }
        out_ += ']';
        first_ = false;
    }

private:
    // Always writes a leading comma, so it may only follow the {"t":... opening written by open(),
    // never begin an object.
    void member(std::string_view key) {
        out_ += ",\"";
        out_ += key;
        out_ += "\":";
    }

    void textMember(std::string_view key, std::string_view value) {
        member(key);
        store::appendJsonString(out_, value);
    }

    void open(std::string_view type) {
        out_ += first_ ? "" : ",";
        first_ = false;
        out_ += "{\"t\":";
        store::appendJsonString(out_, type);
    }

    // A text node, split at its line feeds into text and `br` nodes.
    void text(std::string_view value) {
        // Example: "a\nb" gives text "a", br, text "b"; "\n\n" gives two br nodes and no text
        // nodes, since empty parts are skipped. When find returns npos, end - start is huge but
        // substr clamps it to the rest of the value, so the last part is written and the loop
        // returns.
        std::size_t start = 0;
        while (true) {
            const std::size_t end = value.find('\n', start);
            const std::string_view part = value.substr(start, end - start);
            if (!part.empty()) {
                open("text");
                textMember("v", part);
                out_ += '}';
            }
            if (end == std::string_view::npos) {
                return;
            }
            open("br");
            out_ += '}';
            start = end + 1;
        }
    }

    void children(const std::vector<text::InlineNode>& nodes) {
        member("c");
        // nodes() resets first_ for the nested array and leaves it false, so the outer comma state
        // is saved here and restored after the children are written.
        const bool wasFirst = first_;
        this->nodes(nodes);
        first_ = wasFirst;
    }

    void target(const text::InlineNode& node) {
        if (!links_) {
            return;
        }
        // A target that is neither a linked record nor a broken link adds nothing. Each create
        // choice is an object whose label comes first, and commas go only between those objects.
        const views::InlineTarget target = links_->targetOf(node);
        if (const auto* linked = std::get_if<views::LinkedRecord>(&target)) {
            member("ref");
            out_ += '{';
            out_ += "\"id\":";
            store::appendJsonString(out_, linked->id);
            textMember("href", linked->href);
            textMember("text", linked->text);
            out_ += '}';
        } else if (const auto* broken = std::get_if<views::BrokenLink>(&target)) {
            member("broken");
            out_ += "{\"href\":";
            store::appendJsonString(out_, broken->href);
            textMember("text", broken->text);
            member("create");
            out_ += '[';
            for (std::size_t i = 0; i < broken->create.size(); ++i) {
                out_ += i > 0 ? ",{\"label\":" : "{\"label\":";
                store::appendJsonString(out_, broken->create[i].label);
                textMember("type", broken->create[i].type);
                textMember("title", broken->create[i].title);
                out_ += '}';
            }
            out_ += "]}";
        }
    }

    void node(const text::InlineNode& node) {
        using text::InlineKind;
        // Text is handled before open() because one text node may expand into several objects, or
        // none. Kinds not named in the switch write only their children under "c".
        if (node.kind == InlineKind::Text) {
            text(node.value);
            return;
        }
        open(text::inlineKindName(node.kind));
        switch (node.kind) {
        case InlineKind::Code:
            textMember("v", node.value);
            break;
        case InlineKind::Break:
            break;
        case InlineKind::Attachment:
            textMember("id", node.value);
            break;
        case InlineKind::Link:
            textMember("href", node.href);
            member("external");
            out_ += node.external ? "true" : "false";
            children(node.children);
            break;
        case InlineKind::Wikilink:
            textMember("target", node.target);
            if (node.label) {
                textMember("label", *node.label);
            }
            textMember("key", node.key);
            target(node);
            break;
        case InlineKind::Mention:
            textMember("handle", node.name);
            textMember("key", node.key);
            target(node);
            break;
        case InlineKind::Tag:
            textMember("tag", node.name);
            textMember("key", node.key);
            target(node);
            break;
        case InlineKind::Invoice:
            member("no");
            // Invoice number and year are written as bare JSON numbers, not strings.
            out_ += std::to_string(node.number);
            member("year");
            out_ += std::to_string(node.year);
            textMember("raw", node.raw);
            textMember("key", node.key);
            target(node);
            break;
        default:
            children(node.children);
        }
        out_ += '}';
    }

    std::string& out_;
    const views::InlineLinks* links_;
    bool first_ = true;
};

} // namespace

void writeInlineNodes(std::string& out, const std::vector<text::InlineNode>& nodes,
                      const views::InlineLinks* links) {
    InlineWriter(out, links).nodes(nodes);
}

RawJson inlineNodesJson(const std::vector<text::InlineNode>& nodes,
                        const views::InlineLinks* links) {
    RawJson json;
    writeInlineNodes(json.text, nodes, links);
    return json;
}

} // namespace wenlo::api
