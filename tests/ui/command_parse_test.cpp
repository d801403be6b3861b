// The command file: every action's line form, a clear reason for each kind of bad line, and the written
// form reading back as the same command.
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>

#include "support/temp_dir.h"
#include "ui/player_command.h"

namespace {

using ZORV::CommandAction;
using ZORV::PlayerCommand;

// Checks the text form of player commands in both directions: reading one line, writing it back,
// and reading whole texts and files. Cmd fills in the step and action, and the cases add just the
// fields their line names, so the comparison also catches a field the parser set without being
// told to. Good lines go from text to command to text to command, and bad lines must be refused
// with a fitting reason. The file tests then cover what a single line cannot show: line numbers,
// step order, and the rule that one bad line discards everything.
PlayerCommand Cmd(int64_t step, CommandAction a) {
    PlayerCommand c;
    c.step = step;
    c.action = a;
    return c;
}

// A line and the full command it must give. Fields the line does not name are expected at their
// defaults.
struct GoodCase {
    const char* line;
    PlayerCommand expected;
};

// Has at least one line for each action used here, with variants where a field is optional or has
// an alternative. The lines are raw strings, so the JSON quotes need no escapes.
std::vector<GoodCase> GoodCases() {
    std::vector<GoodCase> v;
    PlayerCommand place = Cmd(120, CommandAction::Place);
    place.prototype = 0;
    place.platform = "Field";
    place.node = 7;
    v.push_back({R"({"step":120,"action":"place","prototype":0,"platform":"Field","node":7})", place});
    PlayerCommand atPoint = Cmd(5, CommandAction::Place);
    atPoint.prototype = 3;
    atPoint.point = engine::Vec3{1.5f, 0, -2.25f};
    // Shuffled keys and spaces around the braces: neither the order of the fields nor the blanks
    // may matter.
    v.push_back({R"( {"action":"place", "point":[1.5, 0, -2.25], "prototype":3, "step":5} )", atPoint});
    PlayerCommand sell = Cmd(0, CommandAction::Sell);
    sell.platform = "Ridge N";
    // Node 0 is a real node and must not be read as a missing one.
    sell.node = 0;
    v.push_back({R"({"step":0,"action":"sell","platform":"Ridge N","node":0})", sell});
    PlayerCommand up = Cmd(9, CommandAction::Upgrade);
    up.point = engine::Vec3{2, 0, 3};
    // The frame is optional, and most lines here leave it out.
    up.frame = 11;
    v.push_back({R"({"step":9,"frame":11,"action":"upgrade","point":[2,0,3]})", up});
    v.push_back({R"({"step":3,"action":"next_wave"})", Cmd(3, CommandAction::NextWave)});
    PlayerCommand fast = Cmd(4, CommandAction::Speed);
    fast.fast = true;
    v.push_back({R"({"step":4,"action":"speed","speed":"fast"})", fast});
    // "normal" must give the same command as one whose fast flag was never touched. The same holds
    // for "pause":false below.
    v.push_back({R"({"step":4,"action":"speed","speed":"normal"})", Cmd(4, CommandAction::Speed)});
    PlayerCommand pause = Cmd(6, CommandAction::Pause);
    pause.pause = true;
    v.push_back({R"({"step":6,"action":"pause","pause":true})", pause});
    v.push_back({R"({"step":6,"action":"pause","pause":false})", Cmd(6, CommandAction::Pause)});
    PlayerCommand look = Cmd(8, CommandAction::Select);
    look.platform = "Field";
    look.node = 2;
    v.push_back({R"({"step":8,"action":"select","platform":"Field","node":2})", look});
    // Unlike a sale or an upgrade, a selection may come without any target.
    v.push_back({R"({"step":8,"action":"select"})", Cmd(8, CommandAction::Select)});
    v.push_back({R"({"step":12,"action":"switch_map"})", Cmd(12, CommandAction::SwitchMap)});
    PlayerCommand perk = Cmd(12, CommandAction::Perk);
    perk.perk = 9;
    v.push_back({R"({"step":12,"action":"perk","perk":9})", perk});
    PlayerCommand third = Cmd(10, CommandAction::Upgrade);
    third.platform = "Field";
    third.node = 4;
    // The highest option a line may carry; the bad lines show 3 being refused.
    third.option = 2;
    v.push_back({R"({"step":10,"action":"upgrade","option":2,"platform":"Field","node":4})", third});
    PlayerCommand aim = Cmd(11, CommandAction::TargetMode);
    aim.platform = "Field";
    aim.node = 4;
    aim.mode = 3;
    v.push_back({R"({"step":11,"action":"target_mode","mode":3,"platform":"Field","node":4})", aim});
    PlayerCommand card = Cmd(10, CommandAction::Card);
    // The hand is stored as a flag: "right" sets it, and "left" leaves it at its default.
    card.rightHand = true;
    card.card = 4;
    card.platform = "Field";
    card.node = 3;
    v.push_back({R"({"step":10,"action":"card","hand":"right","card":4,"platform":"Field","node":3})", card});
    PlayerCommand bySlot = Cmd(11, CommandAction::Card);
    // A card is named either by its own number or by its slot in the hand, and here the slot
    // stands in for the number.
    bySlot.slot = 2;
    bySlot.point = engine::Vec3{0, 0, -26};
    v.push_back({R"({"step":11,"action":"card","hand":"left","slot":2,"point":[0,0,-26]})", bySlot});
    // A card line may leave out its target altogether.
    PlayerCommand nowhere = Cmd(12, CommandAction::Card);
    nowhere.card = 7;
    v.push_back({R"({"step":12,"action":"card","hand":"left","card":7})", nowhere});
    // Copied from the line above, so the two commands differ only in step and cancel.
    PlayerCommand cancel = nowhere;
    cancel.step = 13;
    cancel.cancel = true;
    v.push_back({R"({"step":13,"action":"card","hand":"left","card":7,"cancel":true})", cancel});
    return v;
}

TEST(CommandParse, GoodLinesGiveTheirCommandsAndWriteBackTheSame) {
    for (const GoodCase& g : GoodCases()) {
        // A fresh command for each line, so that nothing left from the one before can hide a field
        // the parser missed.
        PlayerCommand c;
        std::string why;
        // Stops at the first line that does not parse, since comparing and writing its command
        // would mean nothing.
        ASSERT_TRUE(ZORV::ParseCommand(g.line, c, why)) << g.line << ": " << why;
        EXPECT_EQ(c, g.expected) << g.line;
        // Round trip: the written line reads back as the same command.
        const std::string written = ZORV::FormatCommand(c);
        PlayerCommand back;
        ASSERT_TRUE(ZORV::ParseCommand(written, back, why)) << written << ": " << why;
        // Compares commands and not texts, because the written line may order and space its fields
        // differently from the original.
        EXPECT_EQ(back, c) << written;
    }
}

TEST(CommandParse, WrittenFormKeepsStepActionOrderAndShortNumbers) {
    PlayerCommand c = Cmd(120, CommandAction::Place);
    c.prototype = 2;
    c.point = engine::Vec3{0.1f, 0, -3};
    // 0.1f is not exactly 0.1, but the short form is written, and whole numbers come without a
    // decimal point.
    EXPECT_EQ(ZORV::FormatCommand(c), R"({"step":120,"action":"place","prototype":2,"point":[0.1,0,-3]})");
    // A negative zero keeps its sign through the file, so the replayed point has the same bits.
    c.point = engine::Vec3{-0.0f, 0, 2};
    const std::string line = ZORV::FormatCommand(c);
    EXPECT_EQ(line, R"({"step":120,"action":"place","prototype":2,"point":[-0.0,0,2]})");
    PlayerCommand back;
    std::string why;
    ASSERT_TRUE(ZORV::ParseCommand(line, back, why)) << why;
    // The sign bit is checked by itself because -0.0f == 0.0f is true, so an ordinary comparison
    // would miss a lost sign.
    EXPECT_TRUE(std::signbit(back.point->x));
    // A target is either a point or a platform with a node. The point is cleared first, since the
    // parser refuses a line that has both.
    c.point.reset();
    c.platform = "Field \"A\"";
    c.node = 4;
    c.frame = 150;
    // The frame goes between step and action, and the quotes inside the platform name are escaped.
    EXPECT_EQ(ZORV::FormatCommand(c),
              R"({"step":120,"frame":150,"action":"place","prototype":2,"platform":"Field \"A\"","node":4})");
}

// A line that must be refused, with the text its reason has to contain.
struct BadCase {
    const char* line;
    const char* why; // a part of the reason
};

TEST(CommandParse, EachKindOfBadLineSaysWhy) {
    // Several rows sit at a limit. Node 99999999999 does not fit a 32-bit int, whose largest value
    // is 2147483647; 2.8e95 is far above the largest float, about 3.4e38; and -1e7 is finite but
    // still outside the allowed range. Other rows give a field that is valid in itself to an
    // action that has no use for it, and these must be refused rather than ignored.
    const BadCase cases[] = {
        {R"(not json)", "not a JSON object"},
        {R"([1,2])", "not a JSON object"},
        {R"({"action":"next_wave"})", "missing field \"step\""},
        {R"({"step":1})", "missing field \"action\""},
        {R"({"step":1,"action":"build"})", "unknown action \"build\""},
        {R"({"step":1,"action":7})", "\"action\" must be a text"},
        {R"({"step":"1","action":"next_wave"})", "\"step\" must be a whole number"},
        {R"({"step":1.5,"action":"next_wave"})", "\"step\" must be a whole number"},
        {R"({"step":-1,"action":"next_wave"})", "\"step\" must not be negative"},
        {R"({"step":1,"frame":true,"action":"next_wave"})", "\"frame\" must be a whole number"},
        {R"({"step":1,"action":"place","platform":"F","node":1})", "missing field \"prototype\""},
        {R"({"step":1,"action":"place","prototype":0,"platform":"F"})", "missing field \"node\""},
        {R"({"step":1,"action":"place","prototype":0,"node":1})", "missing field \"platform\""},
        {R"({"step":1,"action":"sell"})", "or \"point\""},
        {R"({"step":1,"action":"place","prototype":0,"platform":"F","node":1,"point":[0,0,0]})", "not both"},
        {R"({"step":1,"action":"place","prototype":0,"point":[0,0]})", "three numbers"},
        {R"({"step":1,"action":"place","prototype":0,"point":[0,"a",0]})", "three numbers"},
        // Infinite as a float: the command could not even be written back as a line.
        {R"({"step":1,"action":"place","prototype":0,"point":[0,0,2.8e95]})", "within -1000000 .. 1000000"},
        {R"({"step":1,"action":"select","point":[-1e7,0,0]})", "within -1000000 .. 1000000"},
        {R"({"step":1,"action":"place","prototype":"0","platform":"F","node":1})", "\"prototype\" must be"},
        {R"({"step":1,"action":"upgrade","platform":3,"node":1})", "\"platform\" must be"},
        {R"({"step":1,"action":"upgrade","platform":"F","node":-2})", "\"node\" must not be negative"},
        {R"({"step":1,"action":"upgrade","platform":"F","node":99999999999})", "\"node\" is too large"},
        {R"({"step":1,"action":"speed","speed":"slow"})", "\"normal\" or \"fast\""},
        {R"({"step":1,"action":"upgrade","option":3,"platform":"F","node":1})", "\"option\" is too large"},
        {R"({"step":1,"action":"upgrade","option":-1,"platform":"F","node":1})", "\"option\" must not be"},
        {R"({"step":1,"action":"target_mode","platform":"F","node":1})", "missing field \"mode\""},
        {R"({"step":1,"action":"target_mode","mode":5,"platform":"F","node":1})", "\"mode\" is too large"},
        {R"({"step":1,"action":"target_mode","mode":1})", "or \"point\""},
        {R"({"step":1,"action":"speed"})", "missing field \"speed\""},
        {R"({"step":1,"action":"pause","pause":"yes"})", "true or false"},
        {R"({"step":1,"action":"next_wave","node":3})", "unexpected field \"node\" for next_wave"},
        {R"({"step":1,"action":"sell","platform":"F","node":3,"prototype":1})",
         "unexpected field \"prototype\""},
        {R"({"step":1,"action":"select","node":3})", "missing field \"platform\""},
        {R"({"step":1,"action":"switch_map","pause":true})", "unexpected field \"pause\" for switch_map"},
        {R"({"step":1,"action":"perk"})", "missing field \"perk\""},
        {R"({"step":1,"action":"perk","perk":-1})", "\"perk\" must not be negative"},
        {R"({"step":1,"action":"perk","perk":2,"node":1})", "unexpected field \"node\" for perk"},
        {R"({"step":1,"action":"card","card":1,"point":[0,0,0]})", "missing field \"hand\""},
        {R"({"step":1,"action":"card","hand":"middle","card":1})", "\"left\" or \"right\""},
        {R"({"step":1,"action":"card","hand":"left","card":1,"slot":1})", "either \"card\" or \"slot\""},
        {R"({"step":1,"action":"card","hand":"left"})", "either \"card\" or \"slot\""},
        {R"({"step":1,"action":"card","hand":"left","slot":-1})", "\"slot\" must not be negative"},
        {R"({"step":1,"action":"card","hand":"left","card":1,"node":2})", "missing field \"platform\""},
        {R"({"step":1,"action":"card","hand":"left","card":1,"cancel":true,"point":[0,0,0]})", "no target"},
        {R"({"step":1,"action":"card","hand":"left","card":1,"cancel":1})", "\"cancel\" must be true or false"},
    };
    for (const BadCase& b : cases) {
        PlayerCommand c;
        // Starts empty, so a line that is refused without a reason fails the search below.
        std::string why;
        // A failed check does not end the loop, so one run reports each line that misbehaves.
        EXPECT_FALSE(ZORV::ParseCommand(b.line, c, why)) << b.line;
        EXPECT_NE(why.find(b.why), std::string::npos) << b.line << " gave: " << why;
    }
}

TEST(CommandParse, FileNamesTheFirstBadLineAndKeepsNothing) {
    // Also covers the looser parts of the format: a blank line, a Windows line ending, a last line
    // without a newline, and two commands on the same step.
    const std::string good = "{\"step\":1,\"action\":\"next_wave\"}\n\n"
                             "{\"step\":1,\"action\":\"speed\",\"speed\":\"fast\"}\r\n"
                             "{\"step\":30,\"action\":\"pause\",\"pause\":true}";
    ZORV::CommandFile f = ZORV::ParseCommands(good);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.commands.size(), 3u);
    // Holds the line of each command, counted from 1 and in the same order as commands. The blank
    // second line is counted but gives no command, hence 1, 3, 4.
    EXPECT_EQ(f.lines, (std::vector<int>{1, 3, 4}));
    // The second command is the line that ends in \r\n, so the carriage return did not spoil its
    // value.
    EXPECT_TRUE(f.commands[1].fast);

    struct FileCase {
        std::string text;
        std::string error;
    };
    const FileCase cases[] = {
        {good + "\n{\"step\":29,\"action\":\"next_wave\"}", "line 5: step 29 goes back from 30"},
        {"{\"step\":2,\"frame\":9,\"action\":\"next_wave\"}\n{\"step\":2,\"frame\":8,\"action\":\"next_"
         "wave\"}",
         "line 2: frame 8 goes back from 9"},
        {good + "\n\n{\"step\":40,\"action\":\"jump\"}", "line 6: unknown action \"jump\""},
        // What follows a NUL would otherwise never be read.
        {good + "\n" + "{\"step\":40,\"action\":\"next_wave\"}" + std::string(1, '\0') + "{\"step\":41}",
         "line 5: holds a NUL byte"},
    };
    for (const FileCase& c : cases) {
        ZORV::CommandFile bad = ZORV::ParseCommands(c.text);
        // The whole message must match here, line number included, unlike the partial match for
        // single lines.
        EXPECT_EQ(bad.error, c.error);
        // The good commands before the bad line are dropped as well, so a caller never gets half a
        // file.
        EXPECT_TRUE(bad.commands.empty()) << c.error;
    }
}

TEST(CommandParse, MissingFileIsAnError) {
    const auto dir = zorv_test::UniqueTempDir("zorv_cmds");
    // Nothing has been written under this name, so the load has to report an error and not return
    // an empty list.
    ZORV::CommandFile f = ZORV::LoadCommands(dir / "none.jsonl");
    EXPECT_NE(f.error.find("cannot read"), std::string::npos);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load below.
    std::ofstream(dir / "one.jsonl") << "{\"step\":2,\"action\":\"next_wave\"}\n";
    f = ZORV::LoadCommands(dir / "one.jsonl");
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.commands.size(), 1u);
    // A folder is no command file, not an empty one.
    f = ZORV::LoadCommands(dir);
    EXPECT_NE(f.error.find("is not a regular file"), std::string::npos) << f.error;
    // A byte-order mark in front stays accepted.
    std::ofstream(dir / "bom.jsonl") << "\xEF\xBB\xBF{\"step\":2,\"action\":\"next_wave\"}\n";
    f = ZORV::LoadCommands(dir / "bom.jsonl");
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.commands.size(), 1u);
    // The checks above are all EXPECTs, which carry on after a failure; an ASSERT would return
    // early and leave the folder behind.
    std::filesystem::remove_all(dir);
}

} // namespace
