// The notebook's methods: attachment lines in a note's text, the attachments list, uploads, the
// version history, templates, saved views and the drawing's room, with their refusals.
#include "session_helpers.hpp"

#include <gtest/gtest.h>

namespace wenlo::testing {
namespace {

// Checks the notebook calls of a core session: editing attachment markers in note text, listing
// and reading attachments, preparing uploads, putting and removing assets within their limits, the
// drawing's room, version history, templates and saved views. Helper functions build note records,
// file assets carrying Base64 data of a given size, and ink strokes; the fixture opens a session
// holding two notes and a task record. Read calls go through callCore and are compared as text or
// as JSON, while changes go through submit and report either (applied) or an error message. Each
// refusal is also checked to leave the snapshot text unchanged. The two history suites and the
// input suite open sessions of their own.
json::object note(const std::string& id, const std::string& title) {
    return makeRecord(id, "item", title,
                      {{"body", json::object{{"folder", "folder:notes-inbox"}}}});
}

// `size` bytes of "a" in Base64.
std::string base64Of(std::size_t size) {
    std::string data;
    // Each full group of three bytes adds four characters, and a remainder of one or two bytes
    // adds one padded group. So base64Of(4) gives eight characters: one full group for the first
    // three bytes, then the one-byte group.
    for (std::size_t done = 0; done < size; done += 3) {
        std::size_t left = size - done;
        data += left >= 3 ? "YWFh" : left == 2 ? "YWE=" : "YQ==";
    }
    return data;
}

// Builds an asset in the shape kelda.asset.put takes. The size field and the length of the encoded
// data always agree, and every asset shares one fixed added time, which the list test reads back.
json::object file(const std::string& id, const std::string& note, const std::string& name,
                  const std::string& mime, std::size_t size) {
    return json::object{{"id", id},
                        {"note", note},
                        {"name", name},
                        {"mime", mime},
                        {"added", "2026-10-20T10:00:00"},
                        {"size", size},
                        {"data", base64Of(size)}};
}

// A stroke of `points` identical points at (x, 20). Tests vary the count to reach the drawing
// limits and vary x to leave the canvas; the color and width stay at values the limits test
// accepts.
json::object stroke(std::size_t points, double x = 10) {
    json::array list;
    for (std::size_t i = 0; i < points; ++i) {
        list.push_back(json::object{{"x", x}, {"y", 20}, {"p", 0.5}});
    }
    return json::object{{"color", "#202020"}, {"width", 5}, {"points", std::move(list)}};
}

class NotebookMethods : public ::testing::Test {
protected:
    void SetUp() override {
        session = openWith(json::array{note("item:alpha", "Alpha"), note("item:beta", "Beta"),
                                       makeRecord("todo:t", "item", "Task")});
    }

    // Read calls go straight through callCore and return its raw JSON; changes go through submit
    // instead, as putAsset shows.
    json::value ask(const std::string& method, const json::object& args = {}) {
        return callCore(session, method, args);
    }
    // The answer, or "error: <message>".
    std::string text(const std::string& method, const json::object& args) {
        // Flattening every answer to one string lets a case table list results and refusals side
        // by side. String answers come back bare, so an inserted attachment line compares as plain
        // text, while objects compare as their serialized JSON, which depends on the key order the
        // core returns.
        json::value answer = ask(method, args);
        if (answer.is_object() && answer.as_object().contains("error")) {
            return "error: " + std::string(answer.at("error").at("message").as_string());
        }
        return answer.is_string() ? std::string(answer.as_string()) : json::serialize(answer);
    }
    std::string putAsset(const std::string& noteId, const json::object& asset) {
        // Returns the submit's error message, which the tests expect to read (applied) when the
        // change went through.
        return errorMessage(submit(session, "kelda.asset.put", {{"id", noteId}, {"asset", asset}}));
    }
    // The whole stored state as text; comparing it before and after a refused change shows that
    // the refusal left nothing behind.
    std::string snapshotText() { return store::snapshotText(session.snapshot()); }

    api::Session session;
};

TEST_F(NotebookMethods, InsertsMovesAndRemovesAttachmentLines) {
    // The marker for attachment d1 that the three line methods insert, move and remove.
    const std::string m = "![[kelda-attachment:d1]]";
    const struct {
        const char* method;
        std::string text;
        json::value at; // insert: the offset; move: by
        std::string expected;
    } cases[] = {
        {"note.insertAttachment", "", 0, m},
        {"note.insertAttachment", "ab", 1, "a\n" + m + "\nb"},
        {"note.insertAttachment", "ab", 2, "ab\n" + m},
        {"note.insertAttachment", "ab\ncd", 3, "ab\n" + m + "\ncd"},
        {"note.insertAttachment", "ab\n", 3, "ab\n" + m},
        {"note.insertAttachment", "\xF0\x9F\x98\x80x", 2,
         "\xF0\x9F\x98\x80\n" + m + "\nx"}, // after 😀
        {"note.moveAttachment", "a\nb\n" + m + "\nc", -1, "a\n" + m + "\nb\nc"},
        {"note.moveAttachment", "a\nb\n" + m + "\nc", 1, "a\nb\nc\n" + m},
        {"note.moveAttachment", m + "\na", -1, m + "\na"},
        {"note.moveAttachment", "a\n" + m, 1, "a\n" + m},
        {"note.moveAttachment", "a\n" + m + "\n\n", 1, "a\n\n" + m + "\n"},
        {"note.moveAttachment", "a\n  " + m + "\nb", 1, "a\nb\n  " + m}, // as the reader sees it
        {"note.moveAttachment", "a\nx " + m + "\nb", 1, "a\nx " + m + "\nb"}, // not its own line
        {"note.moveAttachment", m + "\n" + m + "\nb", 1, m + "\n" + m + "\nb"},
        {"note.removeAttachment", "a\n" + m + "\nb", nullptr, "a\nb"},
        {"note.removeAttachment", "a\n" + m, nullptr, "a"},
        {"note.removeAttachment", m + "\na\n" + m + "\n", nullptr, "a\n"},
        {"note.removeAttachment", "a ![[kelda-attachment:d1]] b", nullptr,
         "a ![[kelda-attachment:d1]] b"},
        {"note.removeAttachment", "![[kelda-attachment:d10]]", nullptr,
         "![[kelda-attachment:d10]]"},
    };
    // Insert puts the marker on a line of its own. For example, "ab" at 1 becomes a, marker, b; at
    // 2, the end, only a newline goes before it; and where the offset already starts a line, as 3
    // does in "ab\ncd" or "ab\n", no empty line is added. Offsets count UTF-16 units, so 2 falls
    // just after the emoji.
    for (const auto& c : cases) {
        json::object args{{"text", c.text}, {"id", "d1"}};
        if (std::string(c.method) == "note.insertAttachment") {
            args["at"] = c.at;
        } else if (std::string(c.method) == "note.moveAttachment") {
            args["by"] = c.at;
        }
        EXPECT_EQ(text(c.method, args), c.expected) << c.method << " " << c.text;
    }
}

TEST_F(NotebookMethods, AttachmentLineMethodsRefuseBadArguments) {
    const struct {
        const char* method;
        json::object args;
        const char* message;
    } cases[] = {
        {"note.insertAttachment", {{"text", "ab"}, {"at", 3}, {"id", "d1"}}, "at"},
        {"note.insertAttachment", {{"text", "\xF0\x9F\x98\x80"}, {"at", 1}, {"id", "d1"}}, "at"},
        {"note.insertAttachment", {{"text", "ab"}, {"at", "1"}, {"id", "d1"}}, "at"},
        {"note.insertAttachment", {{"text", "ab"}, {"at", 0}, {"id", "d 1"}}, "id"},
        {"note.insertAttachment", {{"text", "ab"}, {"at", 0}, {"id", "d]]x"}}, "id"},
        {"note.insertAttachment", {{"text", "ab"}, {"at", 0}}, "id"},
        {"note.moveAttachment", {{"text", "ab"}, {"id", "d1"}, {"by", 2}}, "by"},
        {"note.moveAttachment", {{"text", "ab"}, {"id", "d1"}}, "by"},
        {"note.removeAttachment", {{"text", 5}, {"id", "d1"}}, "text"},
        {"note.removeAttachment", {{"text", "ab"}, {"id", json::array{}}}, "id"},
    };
    // Each refusal names the argument at fault in error.field: an offset past the text or inside
    // the emoji, a non-number offset, an id with a space or closing brackets, a missing id, a move
    // by 2, a missing by, and text or id of the wrong type.
    for (const auto& c : cases) {
        json::value answer = ask(c.method, c.args);
        // ASSERT rather than EXPECT, so a case that succeeds stops before at("error") is read from
        // an answer that has no error.
        ASSERT_TRUE(answer.is_object() && answer.as_object().contains("error"))
            << c.method << json::serialize(c.args);
        EXPECT_EQ(answer.at("error").at("field"), c.message) << json::serialize(c.args);
    }
}

TEST_F(NotebookMethods, AttachmentsListWithoutData) {
    // Nine assets go onto alpha in this order and one onto beta; the list for alpha must show
    // exactly the nine, in the order they were put.
    ASSERT_EQ(
        putAsset("item:alpha", file("f1", "item:alpha", "report.pdf", "application/pdf", 1536)),
        "(applied)");
    ASSERT_EQ(putAsset("item:alpha", file("f2", "item:alpha", "photo.JPG", "image/jpeg", 1)),
              "(applied)");
    ASSERT_EQ(putAsset("item:alpha", file("f3", "item:alpha", "song", "audio/ogg", 2048)),
              "(applied)");
    ASSERT_EQ(putAsset("item:alpha", file("f4", "item:alpha", "clip.mp4", "Video/MP4", 3)),
              "(applied)");
    ASSERT_EQ(
        putAsset("item:alpha", file("f5", "item:alpha", "notes.markdown", "text/markdown", 3)),
        "(applied)");
    ASSERT_EQ(
        putAsset("item:alpha", file("f6", "item:alpha", "archive.tar.gz", "application/gzip", 3)),
        "(applied)");
    ASSERT_EQ(putAsset("item:alpha", file("f7", "item:alpha", "data.extension9", "text/plain", 3)),
              "(applied)");
    ASSERT_EQ(putAsset("item:alpha", file("f8", "item:alpha", "icon.svg", "image/svg+xml", 3)),
              "(applied)");
    // A drawing is a PNG asset that also carries ink; the list flags it as a drawing but not as a
    // preview.
    json::object drawing = file("d1", "item:alpha", "Handwriting.png", "image/png", 3);
    drawing["ink"] = json::array{stroke(2)};
    ASSERT_EQ(putAsset("item:alpha", drawing), "(applied)");
    ASSERT_EQ(putAsset("item:beta", file("b1", "item:beta", "other.txt", "text/plain", 3)),
              "(applied)");

    // Each row joins id, kind, the KiB size, the list text and the preview and drawing flags, so
    // one string comparison covers every asset.
    json::array list = ask("notebook.attachments", {{"note", "item:alpha"}}).as_array();
    std::string rows;
    for (const auto& entry : list) {
        EXPECT_FALSE(entry.as_object().contains("data"));
        EXPECT_FALSE(entry.as_object().contains("ink"));
        rows += std::string(entry.at("id").as_string()) + " " +
                std::string(entry.at("kind").as_string()) + " | " +
                std::string(entry.at("sizeText").as_string()) + " | " +
                std::string(entry.at("listText").as_string()) +
                (entry.at("preview").as_bool() ? " | preview" : "") +
                (entry.at("drawing").as_bool() ? " | drawing" : "") + "\n";
    }
    // For example, 1536 bytes show as 1,5 KiB and 2 KB, one byte as 0,0 KiB and 1 KB, and 2048
    // bytes as 2,0 KiB and 2 KB. Image, audio and video types give their kind whatever the case,
    // as Video/MP4 shows; other files show the upper-cased last extension, GZ for archive.tar.gz,
    // while data.extension9 shows FILE. Only the JPEG row carries the preview flag.
    EXPECT_EQ(rows, "f1 PDF | 1,5 KiB | 2 KB \u00b7 application/pdf\n"
                    "f2 IMAGE | 0,0 KiB | 1 KB \u00b7 image/jpeg | preview\n"
                    "f3 AUDIO | 2,0 KiB | 2 KB \u00b7 audio/ogg\n"
                    "f4 VIDEO | 0,0 KiB | 1 KB \u00b7 Video/MP4\n"
                    "f5 MARKDOWN | 0,0 KiB | 1 KB \u00b7 text/markdown\n"
                    "f6 GZ | 0,0 KiB | 1 KB \u00b7 application/gzip\n"
                    "f7 FILE | 0,0 KiB | 1 KB \u00b7 text/plain\n"
                    "f8 IMAGE | 0,0 KiB | 1 KB \u00b7 image/svg+xml\n"
                    "d1 IMAGE | 0,0 KiB | 1 KB \u00b7 image/png | drawing\n");
    // Besides the formatted fields, each entry keeps the raw name, the size in bytes and the added
    // time.
    EXPECT_EQ(list[0].at("name"), "report.pdf");
    EXPECT_EQ(list[0].at("size"), 1536);
    EXPECT_EQ(list[0].at("added"), "2026-10-20T10:00:00");
    // Saved again (as a drawing is on every change), an attachment keeps its place.
    ASSERT_EQ(putAsset("item:alpha", file("f1", "item:alpha", "renamed.pdf", "application/pdf", 3)),
              "(applied)");
    EXPECT_EQ(ask("notebook.attachments", {{"note", "item:alpha"}}).at(0).at("name"),
              "renamed.pdf");
    // An unknown note gives an empty list rather than an error.
    EXPECT_EQ(ask("notebook.attachments", {{"note", "item:none"}}).as_array().size(), 0u);

    // notebook.attachment is looked up by the asset id alone, with no note, and it is the only
    // call here that returns the data and the ink.
    json::value whole = ask("notebook.attachment", {{"id", "d1"}});
    EXPECT_EQ(whole.at("data"), json::value(base64Of(3)));
    EXPECT_EQ(whole.at("ink").as_array().size(), 1u);
    EXPECT_EQ(text("notebook.attachment", {{"id", "nope"}}), "error: Attachment not found");
}

TEST_F(NotebookMethods, PrepareUploadCleansNamesAndRefusesSizes) {
    // 239 letters, so one more UTF-16 unit reaches the 240 limit. A two-unit emoji would cross it
    // and is dropped whole, while "xyz" keeps its x.
    const std::string long240(239, 'n');
    const struct {
        json::value name;
        json::value type;
        json::value size;
        std::string expected;
    } cases[] = {
        {"report.pdf", "application/pdf", 10, R"({"name":"report.pdf","mime":"application/pdf"})"},
        {"a/b\\c\td\x7F"
         "e\xC2\x85"
         "f.txt",
         "", 1, R"({"name":"a_b_c_d_e_f.txt","mime":"application/octet-stream"})"},
        {"x", "text/html; charset=utf-8", 8388608,
         R"({"name":"x","mime":"application/octet-stream"})"},
        {"x", nullptr, 5, R"({"name":"x","mime":"application/octet-stream"})"},
        {"   ", "text/plain", 5, R"({"name":"Attachment","mime":"text/plain"})"},
        {"", "text/plain", 5, R"({"name":"Attachment","mime":"text/plain"})"},
        // Cut at 240 UTF-16 units, never inside a character: 239 letters and an emoji of two.
        {json::string(long240 + "\xF0\x9F\x98\x80"), "text/plain", 5,
         R"({"name":")" + long240 + R"(","mime":"text/plain"})"},
        {json::string(long240 + "xyz"), "text/plain", 5,
         R"({"name":")" + long240 + R"(x","mime":"text/plain"})"},
        {"x", "text/plain", 0, "error: Choose a non-empty file up to 8 MiB"},
        {"x", "text/plain", 8388609, "error: Choose a non-empty file up to 8 MiB"},
        {"x", "text/plain", 1.5, "error: Choose a non-empty file up to 8 MiB"},
        {"x", "text/plain", "big", "error: Choose a non-empty file up to 8 MiB"},
        {7, "text/plain", 5, "error: name must be text"},
    };
    // In names, the slash, backslash, tab, DEL and the control character after e each become one
    // underscore, and a blank or empty name becomes Attachment. A type that is empty, missing or
    // carries parameters becomes application/octet-stream. Sizes must be whole numbers from 1 to
    // 8388608; exactly 8 MiB is still accepted.
    for (const auto& c : cases) {
        json::object args{
            {"note", "item:alpha"}, {"name", c.name}, {"type", c.type}, {"size", c.size}};
        std::string answer = text("notebook.prepareUpload", args);
        // Only the start of the name-type message is matched, so the case table fixes one wording
        // for it.
        if (answer.starts_with("error: name")) {
            answer = "error: name must be text";
        }
        EXPECT_EQ(answer, c.expected) << json::serialize(args);
    }
    // The task record is refused even though every upload field is valid.
    EXPECT_EQ(text("notebook.prepareUpload",
                   {{"note", "todo:t"}, {"name", "x"}, {"type", "text/plain"}, {"size", 5}}),
              "error: Note not found");
    // Four files of 8 MiB fill the 32 MiB allowance: one more byte is refused.
    for (int i = 0; i < 4; ++i) {
        // 4 × 8388608 = 33554432 bytes, exactly 32 MiB. The allowance counts across notes, since
        // the next upload targets beta, which holds nothing.
        ASSERT_EQ(putAsset("item:alpha", file("big" + std::to_string(i), "item:alpha", "big.bin",
                                              "application/octet-stream", 8388608)),
                  "(applied)");
    }
    const std::string allowance =
        "Attachments exceed the 32 MiB vault allowance. Remove an attachment first.";
    // prepareUpload checks the allowance before any data is sent.
    EXPECT_EQ(text("notebook.prepareUpload",
                   {{"note", "item:beta"}, {"name", "x"}, {"type", "text/plain"}, {"size", 1}}),
              "error: " + allowance);
    std::string before = snapshotText();
    // The put itself is refused with the same message and stores nothing.
    EXPECT_EQ(putAsset("item:beta", file("one", "item:beta", "x", "text/plain", 1)), allowance);
    EXPECT_EQ(snapshotText(), before);
}

TEST_F(NotebookMethods, AttachmentAndDrawingLimits) {
    // Wraps the ink in the same PNG drawing asset d1, so the cases differ only in their strokes.
    auto drawing = [](json::array ink) {
        json::object asset = file("d1", "item:alpha", "Handwriting.png", "image/png", 3);
        asset["ink"] = std::move(ink);
        return asset;
    };
    // Five hex digits in the color, a width of 31 and x at 1200.5 each break one stroke rule,
    // while the rest of the stroke stays as stroke() makes it.
    json::object badColor = stroke(1);
    badColor["color"] = "#20202";
    json::object wide = stroke(1);
    wide["width"] = 31;
    json::object offCanvas = stroke(1, 1200.5);
    // 2001 strokes exceed the stroke count. 10 × 10000 and 2000 × 50 both make 100000 points,
    // which is accepted, and one more stroke of one point makes 100001, refused as too detailed.
    json::array tooManyStrokes(2001, stroke(1));
    json::array detailed(10, stroke(10000));
    json::array atLimit(2000, stroke(50));
    // Ink on a JPEG is refused with the general attachment message. So are a slash in the name, a
    // 241-character name, a type without a subtype and 8388609 bytes.
    json::object notPng = drawing(json::array{stroke(1)});
    notPng["mime"] = "image/jpeg";
    json::object slash = file("f1", "item:alpha", "a/b", "text/plain", 3);
    json::object longName = file("f1", "item:alpha", std::string(241, 'n'), "text/plain", 3);
    json::object badMime = file("f1", "item:alpha", "x", "text", 3);
    json::object tooBig = file("f1", "item:alpha", "x", "text/plain", 8388609);
    const char* attachmentMessage = "Invalid attachment (maximum 8 MiB per file)";
    const struct {
        json::object asset;
        std::string message;
    } cases[] = {
        {drawing(atLimit), "(applied)"},
        {drawing(json::array{badColor}), "Invalid stroke"},
        {drawing(json::array{wide}), "Invalid stroke"},
        {drawing(json::array{offCanvas}), "Invalid drawing point"},
        {drawing(tooManyStrokes), "Invalid drawing"},
        {drawing(detailed), "(applied)"},
        {drawing([&] {
             json::array ink = detailed;
             ink.push_back(stroke(1));
             return ink;
         }()),
         "Drawing is too detailed"},
        {notPng, attachmentMessage},
        {slash, attachmentMessage},
        {longName, attachmentMessage},
        {badMime, attachmentMessage},
        {tooBig, attachmentMessage},
    };
    for (const auto& c : cases) {
        std::string before = snapshotText();
        std::string message = putAsset("item:alpha", c.asset);
        EXPECT_EQ(message, c.message);
        // Only refusals are checked against the snapshot. Accepted cases replace d1, so each later
        // case compares against the newest state.
        if (message != "(applied)") {
            EXPECT_EQ(snapshotText(), before) << c.message;
        }
    }
}

TEST_F(NotebookMethods, AssetOperationsTouchTheirNoteAndCheckOwnership) {
    // applied returns the change's result; its first activity entry reports the attachment change
    // against the note itself.
    json::object put = applied(
        session, "kelda.asset.put",
        {{"id", "item:alpha"}, {"asset", file("f1", "item:alpha", "x.txt", "text/plain", 3)}});
    EXPECT_EQ(put.at("activity").at(0).at("text"), "Updated attachments");
    EXPECT_EQ(put.at("activity").at(0).at("subject"), "item:alpha");
    // The note's updated field no longer holds the fixed time compared here, so a put counts as a
    // change to its note.
    EXPECT_NE(record(session, "item:alpha").at("updated"), "2026-10-19T08:00:00");
    const struct {
        const char* op;
        json::object args;
        const char* message;
    } refusals[] = {
        {"kelda.asset.put",
         {{"id", "item:beta"}, {"asset", file("f2", "item:alpha", "x", "text/plain", 3)}},
         "Attachment belongs to another note"},
        {"kelda.asset.put",
         {{"id", "item:beta"}, {"asset", file("f1", "item:beta", "x", "text/plain", 3)}},
         "Attachment belongs to another note"},
        {"kelda.asset.put",
         {{"id", "todo:t"}, {"asset", file("f3", "todo:t", "x", "text/plain", 3)}},
         "Note not found"},
        {"kelda.asset.put", {{"id", "item:alpha"}}, "Invalid attachment (maximum 8 MiB per file)"},
        {"kelda.asset.remove", {{"id", "item:beta"}, {"assetId", "f1"}}, "Attachment not found"},
        {"kelda.asset.remove", {{"id", "item:alpha"}, {"assetId", 5}}, "Attachment not found"},
        {"kelda.asset.remove", {{"assetId", "f1"}}, "Note not found"},
    };
    // An asset id stays with the note it was first put under: f1 remains alpha's even when the
    // asset names beta. A missing asset gives the general attachment message. Removal needs an
    // existing note and an assetId that names an asset on that note, so a number fails as not
    // found.
    for (const auto& c : refusals) {
        std::string before = snapshotText();
        EXPECT_EQ(errorMessage(submit(session, c.op, c.args)), c.message)
            << json::serialize(c.args);
        EXPECT_EQ(snapshotText(), before);
    }
    // Removing f1 by note and asset id empties alpha's list again.
    applied(session, "kelda.asset.remove", {{"id", "item:alpha"}, {"assetId", "f1"}});
    EXPECT_EQ(ask("notebook.attachments", {{"note", "item:alpha"}}).as_array().size(), 0u);
}

TEST_F(NotebookMethods, DrawingRoomAndTheFullMessage) {
    const struct {
        double strokes, points;
        std::string expected;
    } cases[] = {
        {0, 0, R"({"full":false,"points":10000})"},
        {1999, 95000, R"({"full":false,"points":5000})"},
        {10, 99999, R"({"full":false,"points":1})"},
        {2000, 0,
         R"({"full":true,"message":"This drawing is full. Start a new drawing below.","points":0})"},
        {5, 100000,
         R"({"full":true,"message":"This drawing is full. Start a new drawing below.","points":0})"},
    };
    // The room is 100000 points less those already used, capped at 10000: 95000 used leaves 5000,
    // and 99999 leaves 1. The drawing is full at 2000 strokes or at 100000 points; then points is
    // 0 and the message is added.
    for (const auto& c : cases) {
        EXPECT_EQ(text("notebook.drawingRoom", {{"strokes", c.strokes}, {"points", c.points}}),
                  c.expected);
    }
    // A negative count is refused with a message naming strokes.
    EXPECT_EQ(text("notebook.drawingRoom", {{"strokes", -1}, {"points", 0}}),
              "error: strokes must be a count");
}

TEST_F(NotebookMethods, HistoryNewestFirstAndRevisions) {
    // Submits body.set with an explicit time, so the history labels and their order are fixed.
    auto bodySet = [&](const std::string& body, const std::string& at) {
        json::object call{{"op", "body.set"},
                          {"args", json::object{{"id", "item:alpha"}, {"body", body}}},
                          {"at", at}};
        callCore(session, "submit", json::object{{"call", call}});
    };
    bodySet("first", "2026-10-20T10:00:00");
    bodySet("second text", "2026-10-20T10:01:00");
    bodySet(std::string(1234, 'x'), "2026-10-20T10:07:00");
    // Three sets give two entries. Each entry holds the text a set replaced, stamped with the time
    // of that set, and the text replaced by the first set is not among them. Labels show the time
    // with a space and the length of the text: "second text" is 11 characters and "first" is 5.
    json::array history = ask("notebook.history", {{"note", "item:alpha"}}).as_array();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].at("label"), "2026-10-20 10:07:00 \u00b7 11 characters");
    EXPECT_EQ(history[1].at("label"), "2026-10-20 10:01:00 \u00b7 5 characters");
    EXPECT_EQ(history[0].at("at"), "2026-10-20T10:07:00");
    // Revisions are fetched by the id from a history entry, and they carry the note's title as
    // well as the body.
    json::value revision = ask("notebook.revision", {{"id", history[1].at("id")}});
    EXPECT_EQ(revision.at("body"), "first");
    EXPECT_EQ(revision.at("title"), "Alpha");
    EXPECT_EQ(text("notebook.revision", {{"id", "nope"}}), "error: Revision not found");
    // Replacing the 1234-character text records it, and its label uses a dot as the thousands
    // separator.
    bodySet("y", "2026-10-20T10:20:00");
    EXPECT_EQ(ask("notebook.history", {{"note", "item:alpha"}}).at(0).at("label"),
              "2026-10-20 10:20:00 \u00b7 1.234 characters");
    // A note that was never edited has an empty history.
    EXPECT_EQ(ask("notebook.history", {{"note", "item:beta"}}).as_array().size(), 0u);
}

TEST_F(NotebookMethods, TemplatesWithoutPromptSetsAndViews) {
    json::object weekly{{"id", "t1"}, {"name", "Weekly"}, {"body", "# Week"}};
    // A template whose id starts with prompts: is stored but left out of notebook.templates, as
    // the expected list shows.
    json::object prompts{{"id", "prompts:p1"}, {"name", "Evening"}, {"body", "{}"}};
    applied(session, "kelda.template.put", {{"template", weekly}});
    applied(session, "kelda.template.put", {{"template", prompts}});
    applied(session, "kelda.template.put",
            {{"template", json::object{{"id", "t2"}, {"name", "Daily"}, {"body", ""}}}});
    weekly["body"] = "# Week 2";
    applied(session, "kelda.template.put", {{"template", weekly}}); // replaced where it stands
    EXPECT_EQ(
        json::serialize(ask("notebook.templates")),
        R"([{"id":"t1","name":"Weekly","body":"# Week 2"},{"id":"t2","name":"Daily","body":""}])");
    // Removing t1 leaves only t2 in the list.
    applied(session, "kelda.template.remove", {{"id", "t1"}});
    applied(session, "kelda.template.remove", {{"id", "t9"}}); // nothing to remove
    EXPECT_EQ(json::serialize(ask("notebook.templates")),
              R"([{"id":"t2","name":"Daily","body":""}])");

    // A view takes these six fields; title and updated are accepted sorts, and random is refused
    // below.
    json::object view{{"id", "v1"},   {"name", "Open"}, {"query", "trip"},
                      {"folder", ""}, {"pinned", true}, {"sort", "title"}};
    applied(session, "kelda.view.put", {{"view", view}});
    EXPECT_EQ(ask("notebook.views").at(0).at("sort"), "title");
    applied(session, "kelda.view.remove", {{"id", "v1"}});
    EXPECT_EQ(ask("notebook.views").as_array().size(), 0u);

    const struct {
        const char* op;
        json::object args;
        const char* message;
    } refusals[] = {
        {"kelda.template.put",
         {{"template", json::object{{"id", "t2"}, {"name", " "}, {"body", ""}}}},
         "Invalid template"},
        {"kelda.template.put",
         {{"template", json::object{{"id", "t2"}, {"name", "x"}, {"body", 5}}}},
         "Invalid template"},
        {"kelda.template.put", {}, "Invalid template"},
        {"kelda.template.put",
         {{"template",
           json::object{{"id", "t2"}, {"name", "x"}, {"body", std::string(500001, 'b')}}}},
         "Invalid template"},
        {"kelda.view.put",
         {{"view", json::object{{"id", "v2"}, {"name", "x"}}}},
         "Invalid saved view"},
        {"kelda.view.put",
         {{"view",
           [&] {
               json::object v = view;
               v["sort"] = "random";
               return v;
           }()}},
         "Invalid saved view"},
        {"kelda.view.put",
         {{"view",
           [&] {
               json::object v = view;
               v["query"] = std::string(1001, 'q');
               return v;
           }()}},
         "Invalid saved view"},
    };
    // Templates are refused for a blank name, a non-text body, no template at all, or a body of
    // 500001 characters. Views are refused for missing fields, an unknown sort, or a query of 1001
    // characters. Each refusal leaves the snapshot as it was.
    for (const auto& c : refusals) {
        std::string before = snapshotText();
        EXPECT_EQ(errorMessage(submit(session, c.op, c.args)), c.message)
            << json::serialize(c.args);
        EXPECT_EQ(snapshotText(), before);
    }
}

TEST_F(NotebookMethods, TemplatesAndViewsKeepToAHundred) {
    // 100 templates and 100 views, each with its own id, fill both lists to their limit.
    for (int i = 0; i < 100; ++i) {
        std::string id = "x" + std::to_string(i);
        applied(session, "kelda.template.put",
                {{"template", json::object{{"id", id}, {"name", "T"}, {"body", ""}}}});
        applied(session, "kelda.view.put",
                {{"view", json::object{{"id", id},
                                       {"name", "V"},
                                       {"query", ""},
                                       {"folder", ""},
                                       {"pinned", false},
                                       {"sort", "updated"}}}});
    }
    std::string before = snapshotText();
    // The 101st of either kind is refused with one shared message and stores nothing.
    EXPECT_EQ(errorMessage(submit(
                  session, "kelda.template.put",
                  {{"template", json::object{{"id", "x100"}, {"name", "T"}, {"body", ""}}}})),
              "Invalid notebook resources");
    EXPECT_EQ(errorMessage(submit(session, "kelda.view.put",
                                  {{"view", json::object{{"id", "x100"},
                                                         {"name", "V"},
                                                         {"query", ""},
                                                         {"folder", ""},
                                                         {"pinned", false},
                                                         {"sort", "updated"}}}})),
              "Invalid notebook resources");
    EXPECT_EQ(snapshotText(), before);
}

TEST(NotebookHistory, KeepsTwentyPerNoteAndFourHundredInAll) {
    json::array notes;
    // 21 notes, n0 to n20, so the vault can pass 400 revisions while each note stays within 20.
    for (int i = 0; i <= 20; ++i) {
        notes.push_back(note("item:n" + std::to_string(i), "N" + std::to_string(i)));
    }
    api::Session session = openWith(notes);
    // Every text an hour apart on a day of its own, so that each replaced text is recorded.
    auto write = [&](int noteIndex, int version) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-10-%02dT%02d:00:00", noteIndex + 1, version);
        json::object call{{"op", "body.set"},
                          {"args", json::object{{"id", "item:n" + std::to_string(noteIndex)},
                                                {"body", "v" + std::to_string(version)}}},
                          {"at", at}};
        ASSERT_EQ(callCore(session, "submit", json::object{{"call", call}}).at("status"),
                  "applied");
    };
    // Reads a note's history, newest first, and fetches each revision's body in that order.
    auto bodies = [&](int noteIndex) {
        std::vector<std::string> out;
        const json::value history =
            callCore(session, "notebook.history", {{"note", "item:n" + std::to_string(noteIndex)}});
        for (const auto& entry : history.as_array()) {
            out.push_back(
                std::string(callCore(session, "notebook.revision", {{"id", entry.at("id")}})
                                .at("body")
                                .as_string()));
        }
        return out;
    };
    // 22 writes to n0 replace 21 texts, v0 to v20; only 20 stay, so v0 goes.
    for (int version = 0; version <= 21; ++version) {
        write(0, version);
    }
    std::vector<std::string> first = bodies(0);
    ASSERT_EQ(first.size(), 20u); // 21 recorded, the oldest ("v0") dropped
    EXPECT_EQ(first.front(), "v20");
    EXPECT_EQ(first.back(), "v1");
    // Notes n1 to n19 get 21 writes each, and so 20 revisions apiece: 19 × 20 = 380, plus n0's 20,
    // makes exactly 400.
    for (int noteIndex = 1; noteIndex < 20; ++noteIndex) {
        for (int version = 0; version <= 20; ++version) {
            write(noteIndex, version);
        }
    }
    write(20, 0);
    write(20, 1); // the 401st revision: the oldest in the vault goes
    // The vault-wide drop takes n0's v1, the earliest revision of all since n0 is written on the
    // first day. n0 falls to 19, and n20 keeps its one.
    EXPECT_EQ(bodies(0).size(), 19u);
    EXPECT_EQ(bodies(0).back(), "v2");
    EXPECT_EQ(bodies(20).size(), 1u);
    EXPECT_EQ(callCore(session, "snapshot").at("notebook").at("history").as_array().size(), 400u);
}

TEST(NotebookHistory, KeepsFourMebibytesOfTexts) {
    api::Session session = openWith(json::array{note("item:big", "Big")});
    // Eleven texts of 499,999 bytes, an hour apart: ten earlier ones are recorded, eight fit.
    for (int version = 0; version <= 10; ++version) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-10-20T%02d:00:00", version);
        json::object call{
            {"op", "body.set"},
            {"args",
             json::object{{"id", "item:big"}, {"body", std::string(499999, char('a' + version))}}},
            {"at", at}};
        ASSERT_EQ(callCore(session, "submit", json::object{{"call", call}}).at("status"),
                  "applied");
    }
    // The newest eight stay: the texts written at hours 2 to 9, recorded when they were replaced
    // at hours 3 to 10.
    json::array history = callCore(session, "notebook.history", {{"note", "item:big"}}).as_array();
    ASSERT_EQ(history.size(), 8u); // 8 × 499,999 bytes ≤ 4,194,304 < 9 × 499,999
    EXPECT_EQ(history.front().at("label"), "2026-10-20 10:00:00 \u00b7 499.999 characters");
    EXPECT_EQ(history.back().at("at"), "2026-10-20T03:00:00");
}

TEST(NotebookMethodsInput, WrongArgumentsGetAnErrorNeverACrash) {
    api::Session session = openWith(json::array{note("item:alpha", "Alpha")});
    const char* methods[] = {
        "note.insertAttachment", "note.moveAttachment", "note.removeAttachment",
        "notebook.attachments",  "notebook.attachment", "notebook.prepareUpload",
        "notebook.history",      "notebook.revision",   "notebook.drawingRoom"};
    const std::string lone = "\xED\xA0\x80"; // a lone surrogate in UTF-8 form: no valid request
    // Five argument sets: none, all null, wrong types, out-of-range numbers such as 1e300 and -1
    // next to an id with a space, and lone-surrogate text. Every set goes to all nine methods.
    const json::object bad[] = {
        {},
        {{"text", nullptr}, {"id", nullptr}, {"note", nullptr}, {"at", nullptr}},
        {{"text", json::array{}}, {"id", 1}, {"note", json::object{}}, {"by", "up"}, {"size", -1}},
        {{"text", "x"},
         {"id", "d 1"},
         {"note", 12},
         {"name", "n"},
         {"at", 1e300},
         {"by", 1e300},
         {"strokes", "many"},
         {"points", nullptr},
         {"size", 1e300}},
        {{"text", lone}, {"id", lone}, {"note", lone}, {"name", lone}},
    };
    for (const char* method : methods) {
        for (const auto& args : bad) {
            json::value answer = callCore(session, method, args);
            // ASSERT stops at the first method that answers without an error object, and prints
            // the call and the answer.
            ASSERT_TRUE(answer.is_object() && answer.as_object().contains("error"))
                << method << " " << json::serialize(args) << " -> " << json::serialize(answer);
        }
    }
}

} // namespace
} // namespace wenlo::testing
