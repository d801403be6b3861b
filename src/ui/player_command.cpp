/*
 * Translates player commands to and from single JSON lines, and loads and checks files of them.
 * Actions() lists the name and permitted fields of each action; ParseCommand uses it to look up
 * the action and refuse stray fields, then checks the values in a case per action, and
 * FormatCommand writes lines in the same shape. LoadCommands passes a file's text to
 * ParseCommands, which calls ParseCommand line by line and adds the rule that steps and frames do
 * not go back. CheckCommandsAgainstScene comes last, since it needs the scene's platforms to
 * exist.
 */
#include "ui/player_command.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "map/build_platform.h"
#include "ui/apply_command.h"

namespace ZORV {

namespace {

using Json = nlohmann::json;

// One row per action. The fields are those a line may hold; which of them it must hold is decided
// in ParseCommand's switch.
struct ActionInfo {
    CommandAction action;
    const char* name;
    std::vector<std::string_view> fields; // besides step, frame and action
};

// Built on the first call and kept, so pointers to its rows stay valid. A new action needs a row
// here and a case in the switches of both ParseCommand and FormatCommand.
const std::vector<ActionInfo>& Actions() {
    static const std::vector<ActionInfo> list = {
        {CommandAction::Place, "place", {"prototype", "platform", "node", "point"}},
        {CommandAction::Sell, "sell", {"platform", "node", "point"}},
        {CommandAction::Upgrade, "upgrade", {"platform", "node", "point", "option"}},
        {CommandAction::NextWave, "next_wave", {}},
        {CommandAction::Speed, "speed", {"speed"}},
        {CommandAction::Pause, "pause", {"pause"}},
        {CommandAction::Select, "select", {"platform", "node", "point"}},
        {CommandAction::Press, "press", {"button"}},
        {CommandAction::SwitchMap, "switch_map", {}},
        {CommandAction::Perk, "perk", {"perk"}},
        {CommandAction::TargetMode, "target_mode", {"platform", "node", "point", "mode"}},
        {CommandAction::Card, "card", {"hand", "card", "slot", "platform", "node", "point", "cancel", "take"}},
    };
    return list;
}

// False with `why` when the command lacks `key`.
bool Require(const Json& j, const char* key, std::string& why) {
    if (j.contains(key)) {
        return true;
    }
    why = std::string("missing field \"") + key + "\"";
    return false;
}

// A whole number in [0, max]; false with `why` otherwise.
bool WholeNumber(const Json& v, const char* key, int64_t max, int64_t& out, std::string& why) {
    // 3.0 is refused, since the JSON library holds it as a float, and so is a whole number too
    // long for 64 bits.
    if (!v.is_number_integer()) {
        why = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    // The library stores non-negative numbers as unsigned. Compared as int64_t,
    // 18446744073709551615 would turn into -1 and be reported as negative; compared as uint64_t it
    // is too large.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(max) : v.get<int64_t>() > max) {
        why = std::string("\"") + key + "\" is too large";
        return false;
    }
    out = v.get<int64_t>();
    if (out < 0) {
        why = std::string("\"") + key + "\" must not be negative";
        return false;
    }
    return true;
}

// The target of place, sell and upgrade: a platform and node, or a point, never both.
bool ParseTarget(const Json& j, PlayerCommand& c, std::string& why) {
    const bool hasPlatform = j.contains("platform"), hasNode = j.contains("node"),
               hasPoint = j.contains("point");
    // Refusing the mix, rather than letting one side win, keeps a line from naming two different
    // targets.
    if (hasPoint && (hasPlatform || hasNode)) {
        why = "give either \"platform\" and \"node\" or \"point\", not both";
        return false;
    }
    if (hasPoint) {
        const Json& p = j["point"];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            why = "\"point\" must be an array of three numbers [x, y, z]";
            return false;
        }
        // Far beyond any map, and short of where a float turns infinite and the line could not be written back.
        constexpr double kFarthest = 1e6;
        for (size_t i = 0; i < 3; ++i) {
            // Tested as a double, before narrowing: 1e39 is an ordinary double but past the range
            // of a float. The negated form would turn down a NaN as well.
            if (!(std::fabs(p[i].get<double>()) <= kFarthest)) {
                why = "\"point\" coordinates must lie within -1000000 .. 1000000";
                return false;
            }
        }
        c.point = engine::Vec3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        return true;
    }
    if (!hasPlatform || !hasNode) {
        // With one half given, the message names the other: {"node":4} yields missing field
        // "platform".
        why = hasPlatform || hasNode
                  ? std::string("missing field \"") + (hasPlatform ? "node" : "platform") + "\""
                  : "missing field \"platform\" and \"node\", or \"point\"";
        return false;
    }
    // An empty name is refused because an empty platform means no named target to FormatCommand
    // and CheckCommandsAgainstScene.
    if (!j["platform"].is_string() || j["platform"].get<std::string>().empty()) {
        why = "\"platform\" must be a platform's name";
        return false;
    }
    c.platform = j["platform"].get<std::string>();
    int64_t node = 0;
    if (!WholeNumber(j["node"], "node", INT_MAX, node, why)) {
        return false;
    }
    c.node = int(node);
    return true;
}

// The shortest text that reads back as the same float.
std::string Number(float v) {
    // "-0" reads back as the integer 0 and loses the sign, so a replayed point would differ in its bits.
    if (v == 0 && std::signbit(v)) {
        return "-0.0";
    }
    // 0.1f comes out as 0.1, not 0.100000001. The shortest form of a float stays well under 32
    // characters, so the result's error code needs no check.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

const char* ActionName(CommandAction a) {
    for (const ActionInfo& i : Actions()) {
        if (i.action == a) {
            return i.name;
        }
    }
    return "?";
}

// Works on a local command and assigns out only at the end, so a refused line leaves the caller's
// command as it was. why is written only on failure and not cleared on success, so a caller that
// tests it must pass an empty one.
bool ParseCommand(std::string_view line, PlayerCommand& out, std::string& why) {
    // The last argument turns exceptions off: bad text yields a discarded value, which the next
    // check catches together with valid JSON that is no object, such as [1].
    Json j = Json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    PlayerCommand c;
    if (!Require(j, "step", why)) {
        return false;
    }
    if (!WholeNumber(j["step"], "step", INT64_MAX, c.step, why)) {
        return false;
    }
    // A negative frame means that none was given, as BeginFrame reads it; WholeNumber keeps a file
    // from stating one itself.
    if (j.contains("frame") && !WholeNumber(j["frame"], "frame", INT64_MAX, c.frame, why)) {
        return false;
    }
    if (!Require(j, "action", why)) {
        return false;
    }
    if (!j["action"].is_string()) {
        why = "\"action\" must be a text";
        return false;
    }
    const std::string name = j["action"].get<std::string>();
    const ActionInfo* info = nullptr;
    for (const ActionInfo& i : Actions()) {
        if (name == i.name) {
            info = &i;
        }
    }
    if (!info) {
        why = "unknown action \"" + name + "\"";
        return false;
    }
    c.action = info->action;
    // Unlisted fields are refused before the action's required ones are looked for, so a misspelt
    // "nod" in a sell is reported by its own name and not as a missing "node".
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "step" || k == "frame" || k == "action") {
            continue;
        }
        if (std::find(info->fields.begin(), info->fields.end(), k) == info->fields.end()) {
            why = "unexpected field \"" + k + "\" for " + name;
            return false;
        }
    }
    switch (c.action) {
    case CommandAction::Place: {
        if (!Require(j, "prototype", why)) {
            return false;
        }
        int64_t p = 0;
        if (!WholeNumber(j["prototype"], "prototype", INT_MAX, p, why)) {
            return false;
        }
        c.prototype = int(p);
        if (!ParseTarget(j, c, why)) {
            return false;
        }
        break;
    }
    case CommandAction::Sell:
        if (!ParseTarget(j, c, why)) {
            return false;
        }
        break;
    case CommandAction::Upgrade: {
        // Files written before the panel had several upgrade buttons name none: the first.
        int64_t option = 0;
        // Accepts 0, 1 or 2, as the limit is inclusive; without the field, option stays 0.
        if (j.contains("option") && !WholeNumber(j["option"], "option", 2, option, why)) {
            return false;
        }
        c.option = int(option);
        if (!ParseTarget(j, c, why)) {
            return false;
        }
        break;
    }
    case CommandAction::TargetMode: {
        if (!Require(j, "mode", why)) {
            return false;
        }
        int64_t mode = 0;
        if (!WholeNumber(j["mode"], "mode", 4, mode, why)) {
            return false;
        }
        c.mode = int(mode);
        if (!ParseTarget(j, c, why)) {
            return false;
        }
        break;
    }
    // A lone "platform" or "node" still goes through ParseTarget, so half a target is an error and
    // does not clear the selection.
    case CommandAction::Select:
        // Without a target the selection is cleared.
        if ((j.contains("platform") || j.contains("node") || j.contains("point")) &&
            !ParseTarget(j, c, why)) {
            return false;
        }
        break;
    case CommandAction::NextWave:
    case CommandAction::SwitchMap:
        break;
    case CommandAction::Speed: {
        if (!Require(j, "speed", why)) {
            return false;
        }
        const Json& s = j["speed"];
        if (!s.is_string() || (s.get<std::string>() != "normal" && s.get<std::string>() != "fast")) {
            why = "\"speed\" must be \"normal\" or \"fast\"";
            return false;
        }
        c.fast = s.get<std::string>() == "fast";
        break;
    }
    case CommandAction::Pause:
        if (!Require(j, "pause", why)) {
            return false;
        }
        if (!j["pause"].is_boolean()) {
            why = "\"pause\" must be true or false";
            return false;
        }
        c.pause = j["pause"].get<bool>();
        break;
    case CommandAction::Press:
        if (!Require(j, "button", why)) {
            return false;
        }
        if (!j["button"].is_string() || j["button"].get<std::string>().empty()) {
            why = "\"button\" must be a button's name";
            return false;
        }
        c.button = j["button"].get<std::string>();
        break;
    case CommandAction::Perk: {
        if (!Require(j, "perk", why)) {
            return false;
        }
        int64_t id = 0;
        if (!WholeNumber(j["perk"], "perk", INT_MAX, id, why)) {
            return false;
        }
        c.perk = int(id);
        break;
    }
    case CommandAction::Card: {
        if (!Require(j, "hand", why)) {
            return false;
        }
        const Json& h = j["hand"];
        if (!h.is_string() || (h.get<std::string>() != "left" && h.get<std::string>() != "right")) {
            why = "\"hand\" must be \"left\" or \"right\"";
            return false;
        }
        c.rightHand = h.get<std::string>() == "right";
        if (j.contains("card") == j.contains("slot")) {
            why = "give either \"card\" or \"slot\"";
            return false;
        }
        int64_t v = 0;
        const char* key = j.contains("card") ? "card" : "slot";
        if (!WholeNumber(j[key], key, INT_MAX, v, why)) {
            return false;
        }
        (j.contains("card") ? c.card : c.slot) = int(v);
        if (j.contains("cancel")) {
            if (!j["cancel"].is_boolean()) {
                why = "\"cancel\" must be true or false";
                return false;
            }
            c.cancel = j["cancel"].get<bool>();
        }
        if (j.contains("take")) {
            if (!j["take"].is_boolean()) {
                why = "\"take\" must be true or false";
                return false;
            }
            c.take = j["take"].get<bool>();
        }
        // A drop off every platform has no target; a called-off drag or a take-up has none either.
        const bool hasTarget = j.contains("platform") || j.contains("node") || j.contains("point");
        // The values count, not the presence of the keys: "cancel":false beside "take":true is a
        // plain take-up.
        if (c.cancel && c.take) {
            why = "a card is either taken up or called off";
            return false;
        }
        if ((c.cancel || c.take) && hasTarget) {
            why = c.cancel ? "a cancelled card has no target" : "a card taken up has no target";
            return false;
        }
        if (hasTarget && !ParseTarget(j, c, why)) {
            return false;
        }
        break;
    }
    }
    out = std::move(c);
    return true;
}

// Building the text by hand fixes the order of the fields and the form of floats: through Json,
// 0.1f would be widened to double and written as 0.10000000149011612. The fields written must fit
// what ParseCommand accepts for the action, or a recorded line cannot be read back.
std::string FormatCommand(const PlayerCommand& c) {
    std::string s = "{\"step\":" + std::to_string(c.step);
    if (c.frame >= 0) {
        s += ",\"frame\":" + std::to_string(c.frame);
    }
    s += ",\"action\":\"";
    s += ActionName(c.action);
    s += '"';
    auto target = [&] {
        // A point wins when both are set, since ParseTarget refuses a line holding both.
        if (c.point) {
            s += ",\"point\":[" + Number(c.point->x) + "," + Number(c.point->y) + "," + Number(c.point->z) +
                 "]";
        } else {
            s += ",\"platform\":" + Json(c.platform).dump() + ",\"node\":" + std::to_string(c.node);
        }
    };
    switch (c.action) {
    case CommandAction::Place:
        s += ",\"prototype\":" + std::to_string(c.prototype);
        target();
        break;
    case CommandAction::Sell:
        target();
        break;
    case CommandAction::Upgrade:
        if (c.option != 0) {
            s += ",\"option\":" + std::to_string(c.option);
        }
        target();
        break;
    case CommandAction::TargetMode:
        s += ",\"mode\":" + std::to_string(c.mode);
        target();
        break;
    case CommandAction::Select:
        // With neither, the line has no target and reads back as clearing the selection.
        if (c.point || !c.platform.empty()) {
            target();
        }
        break;
    case CommandAction::NextWave:
    case CommandAction::SwitchMap:
        break;
    case CommandAction::Speed:
        s += c.fast ? ",\"speed\":\"fast\"" : ",\"speed\":\"normal\"";
        break;
    case CommandAction::Pause:
        s += c.pause ? ",\"pause\":true" : ",\"pause\":false";
        break;
    case CommandAction::Press:
        s += ",\"button\":" + Json(c.button).dump();
        break;
    case CommandAction::Perk:
        s += ",\"perk\":" + std::to_string(c.perk);
        break;
    case CommandAction::Card:
        s += c.rightHand ? ",\"hand\":\"right\"" : ",\"hand\":\"left\"";
        // Writes exactly one of the two, as ParseCommand requires; a card of 0 or more goes before
        // the slot.
        s += c.card >= 0 ? ",\"card\":" + std::to_string(c.card) : ",\"slot\":" + std::to_string(c.slot);
        // A target is written only when neither flag is set, because ParseCommand refuses one
        // beside cancel or take.
        if (c.cancel) {
            s += ",\"cancel\":true";
        } else if (c.take) {
            s += ",\"take\":true";
        } else if (c.point || !c.platform.empty()) {
            target();
        }
        break;
    }
    s += '}';
    return s;
}

CommandFile ParseCommands(std::string_view text) {
    CommandFile f;
    int lineNo = 0;
    int64_t lastStep = 0, lastFrame = -1;
    size_t pos = 0;
    // The <= lets a last line without a line break through: in "a\nb" pos goes 0, 2, 4 and stops
    // past the size of 3. Empty text passes once as a blank line and gives no commands and no
    // error.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        PlayerCommand c;
        std::string why;
        // The JSON reader stops at a NUL, so what follows it would be dropped unseen.
        const bool ok = line.find('\0') == std::string_view::npos ? ParseCommand(line, c, why)
                                                                  : (why = "holds a NUL byte", false);
        // Equal steps are allowed. Order matters because BeginFrame runs commands in file order,
        // so one that went back would be held up by those before it and run late.
        if (ok && c.step < lastStep) {
            why = "step " + std::to_string(c.step) + " goes back from " + std::to_string(lastStep);
        } else if (ok && c.frame >= 0 && c.frame < lastFrame) {
            why = "frame " + std::to_string(c.frame) + " goes back from " + std::to_string(lastFrame);
        }
        if (!why.empty()) {
            // One bad line voids the whole file: the commands read before it are dropped, so the
            // caller gets no part of it.
            f.commands.clear();
            f.lines.clear();
            f.error = "line " + std::to_string(lineNo) + ": " + why;
            return f;
        }
        lastStep = c.step;
        // A command without a frame does not lower the mark: after frame 5 and a command with
        // none, frame 4 is still refused.
        lastFrame = std::max(lastFrame, c.frame);
        f.commands.push_back(std::move(c));
        f.lines.push_back(lineNo);
    }
    return f;
}

CommandFile LoadCommands(const std::filesystem::path& file) {
    std::error_code ec;
    if (auto st = std::filesystem::status(file, ec); !ec && !std::filesystem::is_regular_file(st)) {
        // A folder reads as an empty file and would replay nothing without a word.
        CommandFile f;
        f.error = file.string() + " is not a regular file";
        return f;
    }
    // Binary mode leaves the \r of Windows line ends in the text; the blank-line test and the JSON
    // reader both pass over it as white space.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        CommandFile f;
        f.error = "cannot read " + file.string();
        return f;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseCommands(ss.str());
}

std::string CheckCommandsAgainstScene(const CommandFile& file) {
    for (size_t i = 0; i < file.commands.size(); ++i) {
        const PlayerCommand& c = file.commands[i];
        // Only commands that name a platform are checked; one with a point, or without a target,
        // passes.
        if (c.platform.empty()) {
            continue;
        }
        BuildPlatform* found = FindPlatform(c.platform);
        const std::string at = "line " + std::to_string(i < file.lines.size() ? file.lines[i] : 0) + ": ";
        if (!found) {
            return at + "unknown platform \"" + c.platform + "\"";
        }
        if (!found->GetNode(c.node)) {
            return at + "platform \"" + c.platform + "\" has no node " + std::to_string(c.node) +
                   " (it has " + std::to_string(found->GetNodeGraph().size()) + ")";
        }
    }
    return "";
}

} // namespace ZORV
