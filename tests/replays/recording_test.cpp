// The recording's file format: what the recorder writes reads back the same, and whatever a file
// holds, the reader either takes it or names the line and the field at fault.
#include <gtest/gtest.h>

#include <string>

#include "shell/recording.h"

namespace {

using game::ParseRecording;
using game::Recording;
using game::RecordedEvent;

const std::string kHeader =
    R"({"recording":1,"version":"1.2.3","content":"00ff","seed":18446744073709551615,"date":"2026-03-01",)"
    R"("options":{"bot":true,"botSkill":0.5,"level":4,"levels":2,"width":540,"height":960},"store":null})";

// Writes one line of each kind, parses the joined text and compares field by field. The writer and
// the reader are tested against each other here, so a change to the format has to be made in both.
TEST(Recording, WhatIsWrittenReadsBackTheSame) {
    game::RecordingHeader h;
    h.version = "1.2.3";
    h.content = "00ff";
    // The largest 64-bit value, 2^64 - 1. A reader that passed it through a double would round it
    // to 2^64 and lose the seed.
    h.seed = 18446744073709551615ull;
    h.date = "2026-03-01";
    h.options.bot = true;
    h.options.botSkill = 0.3f;
    h.options.level = 12;
    // A save is a JSON text of its own: quotes, escapes and line breaks must survive.
    h.store = "{\n  \"com.zo..gamedata\": \"{\\\"Coin\\\":400}\",\n  \"LastLogin\": \"2026-03-01\"\n}";
    h.settings = "{}";

    RecordedEvent down;
    down.frame = 3;
    down.by = "touch";
    down.finger = 2;
    // Six significant digits would turn the second value into 1234.57; a float can need nine to
    // come back exactly.
    down.pixel = {0.1f, 1234.56789f};  // floats that print long must come back bit for bit
    RecordedEvent pause;
    pause.kind = RecordedEvent::Kind::Pause;
    pause.frame = 5;
    pause.paused = true;
    RecordedEvent result;
    result.kind = RecordedEvent::Kind::Result;
    result.frame = 9;
    result.text = R"({"coins":400,"level":1})";
    // Lines must not go back in frames. The two moves start at frame 4 and so cover 4 and 5, the
    // pause shares frame 5 with the second move, and the result follows at 9. Equal frames are
    // accepted.
    std::string text = game::HeaderLine(h) + "\n" + game::EventLine(down) + "\n" +
                       game::MovesLine(4, "touch", 2, {{1.0f / 3, 2}, {-5.5f, 7e-5f}}) + "\n" + game::EventLine(pause) + "\n" +
                       game::EventLine(result) + "\n" + game::EndLine(9, 10, 3) + "\n";

    Recording r;
    std::string error;
    // An assertion that stops the test, since the checks below index into the parsed events.
    ASSERT_TRUE(ParseRecording(text, r, error)) << error << "\n" << text;
    EXPECT_EQ(r.header.seed, h.seed);
    EXPECT_EQ(r.header.options.level, 12);
    EXPECT_FLOAT_EQ(r.header.options.botSkill, 0.3f);
    EXPECT_EQ(r.header.store, h.store);
    // The header above never set it, and it must come back as absent rather than as an empty text.
    EXPECT_FALSE(r.header.remoteSettings.has_value());
    // One press, two moves unpacked from a single line, the pause and the result make five; the
    // header and the end line add no events.
    ASSERT_EQ(r.events.size(), 5u);
    EXPECT_EQ(r.events[0].pixel.x, 0.1f);
    EXPECT_EQ(r.events[0].pixel.y, 1234.56789f);
    EXPECT_EQ(r.events[0].finger, 2);
    // The moves line is one move a frame, from its own frame on.
    EXPECT_EQ(r.events[1].frame, 4);
    EXPECT_EQ(r.events[1].pixel.x, 1.0f / 3);
    EXPECT_EQ(r.events[2].frame, 5);
    EXPECT_EQ(r.events[2].pixel.y, 7e-5f);
    EXPECT_EQ(r.events[2].phase, eng::PointerPhase::Move);
    EXPECT_EQ(r.events[3].kind, RecordedEvent::Kind::Pause);
    // Compared as text, so the nested object must keep its key order and spacing, not just its
    // meaning.
    EXPECT_EQ(r.events[4].text, result.text);
    EXPECT_EQ(r.endFrames, 10);
    EXPECT_EQ(r.endCode, 3);
}

// A run that stopped before its end line still parses, and its events stay usable.
TEST(Recording, ACutOffRunHasNoEnd) {
    Recording r;
    std::string error;
    // Also covers a Windows line ending, an empty line between records and a last line without a
    // line break.
    ASSERT_TRUE(ParseRecording(kHeader + "\r\n\n" + R"({"f":7,"by":"mouse","finger":0,"phase":"up","x":1,"y":2})", r, error)) << error;
    // -1 marks a missing end line; it can't be mistaken for a count of frames.
    EXPECT_EQ(r.endFrames, -1);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].phase, eng::PointerPhase::Up);
}

TEST(Recording, BadFilesNameTheLineAndTheField) {
    // Valid by itself at frame 3, so it serves as the good line before a broken one, and as the
    // line at fault when it follows frame 9 or an end line.
    const std::string ev = R"({"f":3,"by":"bot","finger":0,"phase":"down","x":1,"y":2})";
    // Forty brackets that never close are broken JSON as well, yet the depth error is the one
    // expected: the limit of 8 has to trip before the parser reaches the end of the text.
    std::string deep(40, '[');
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "empty file"},
        {"\n \n", "empty file"},
        {"{\"recording\":1", "line 1: not valid JSON"},
        {R"({"level":1,"result":"win"})", "line 1: the first line is not a recording's header (no \"recording\")"},
        {R"({"recording":2,"version":"x"})", "line 1: \"recording\" is format 2; this game reads format 1"},
        {R"({"recording":1,"version":"1","content":"c","date":"2026-03-01","options":{}})", "line 1: \"seed\" is not a whole number"},
        {R"({"recording":1,"version":"1","content":"c","seed":-4,"date":"2026-03-01","options":{}})", "line 1: \"seed\""},
        {R"({"recording":1,"version":"1","content":"c","seed":4,"date":"soon","options":{}})", "line 1: \"date\" is not YYYY-MM-DD"},
        {R"({"recording":1,"version":"1","content":"c","seed":4,"date":"2026-03-01","options":{"bot":1}})",
         "line 1: options: \"bot\" is not true or false"},
        {R"({"recording":1,"version":"1","content":"c","seed":4,"date":"2026-03-01","options":{"bot":false,"botSkill":7}})",
         "line 1: options: \"botSkill\" is not a number from 0 to 1"},
        {R"({"recording":1,"version":"1","content":"c","seed":4,"date":"2026-03-01","options":{"bot":false,"botSkill":1,)"
         R"("level":0,"levels":0,"width":540,"height":99999}})",
         "line 1: options: \"height\" is not a whole number from 64 to 8192"},
        {kHeader + "\n" + ev + "\n{oops}", "line 3: not valid JSON"},
        {kHeader + "\n" + deep, "line 2: nested deeper than 8 levels"},
        {kHeader + "\n[1,2]", "line 2: not a JSON object"},
        {kHeader + "\n" + R"({"f":1e12,"pause":true})", "line 2: \"f\" is not a whole number from 0 to 1000000000"},
        {kHeader + "\n" + R"({"f":-1,"pause":true})", "line 2: \"f\" is not a whole number from 0 to 1000000000"},
        {kHeader + "\n" + R"({"f":99999999999999999999,"pause":true})", "line 2: \"f\" is not a whole number"},
        {kHeader + "\n" + R"({"pause":true})", "line 2: no \"f\""},
        {kHeader + "\n" + R"({"f":9,"pause":true})" + "\n" + ev, "line 3: frame 3 comes after frame 9"},
        {kHeader + "\n" + R"({"f":3,"by":"bot","finger":0,"phase":"hover","x":1,"y":2})", "line 2: unknown phase \"hover\""},
        {kHeader + "\n" + R"({"f":3,"by":"bot","finger":10,"phase":"up","x":1,"y":2})", "line 2: \"finger\" is not a whole number from 0 to 9"},
        {kHeader + "\n" + R"({"f":3,"by":"bot","finger":0,"phase":"up","x":1e30,"y":2})", "line 2: \"x\" is not a number"},
        {kHeader + "\n" + R"({"f":3,"finger":0,"phase":"up","x":1,"y":2})", "line 2: \"by\" is not a text"},
        {kHeader + "\n" + R"({"f":3,"by":"bot","finger":0,"moves":[]})", "line 2: \"moves\" is not a list"},
        {kHeader + "\n" + R"({"f":3,"by":"bot","finger":0,"moves":[[1,2],[3]]})", "line 2: a move in \"moves\" is not [x, y]"},
        {kHeader + "\n" + R"({"f":999999999,"by":"bot","finger":0,"moves":[[1,2],[3,4]]})", "line 2: \"moves\" is not a list"},
        {kHeader + "\n" + R"({"f":3,"size":[540]})", "line 2: \"size\" is not [width, height]"},
        {kHeader + "\n" + R"({"f":3,"jump":true})", "line 2: neither a pointer event"},
        {kHeader + "\n" + R"({"f":3,"end":2})", "line 2: \"end\" is not a whole number from 3"},
        {kHeader + "\n" + R"({"f":3,"end":5})" + "\n" + ev, "line 3: comes after the end line"},
        {kHeader + "\n" + R"({"f":8,"check":"x"})" + "\n" + R"({"f":8,"end":5})", "line 3: \"end\" is not a whole number from 8"},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, r, error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The table may therefore leave off the tail of a message, as the case with
        // seed -4 does after the field's name.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nfor: " << c.text;
        // Holds even when earlier lines were good: in the case of frame 9 followed by frame 3, the
        // pause at 9 must not be left behind. A caller never gets half a recording.
        EXPECT_TRUE(r.events.empty());
    }
}

// Parsing accepts any version and content; whether the recording suits this game is a separate
// question, put to the parsed header.
TEST(Recording, AnotherGameOrOtherContentIsRefusedByName) {
    Recording r;
    std::string error;
    ASSERT_TRUE(ParseRecording(kHeader, r, error)) << error;
    // An empty text means the recording matches.
    EXPECT_EQ(game::RecordingMismatch(r.header, "1.2.3", "00ff"), "");
    // Whole messages are compared here, with the recording's value before the game's. Each check
    // changes one field only, so the test doesn't settle which is named when both differ.
    EXPECT_EQ(game::RecordingMismatch(r.header, "1.3.0", "00ff"),
              "\"version\": it was made by version 1.2.3, this game is version 1.3.0");
    EXPECT_EQ(game::RecordingMismatch(r.header, "1.2.3", "abcd"),
              "\"content\": it was made on other content (00ff), this game's content is abcd");
}

}  // namespace
