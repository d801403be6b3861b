/*
 * Runs ads, analytics, notifications and store links as four independent local services. An ad is
 * only a timer: ShowInterstitial starts it, and Tick ends it and calls back. Analytics turns each
 * event into one JSON line, appends it to a file when one is open, and keeps the latest events in
 * memory. Notifications hold a schedule that Start loads and each change rewrites through
 * Prefs::WriteFileAtomic; before Start there is no path and nothing is written. The store page
 * checks an app id, puts it into a URL template and passes the result to an opener if one is set.
 */
#include "platform/services/services.h"

#include "platform/engine/log.h"
#include "platform/services/prefs.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

} // namespace

// ---------------------------------------------------------------------------------------------- ads

bool AdsService::Initialize(std::string gameId) {
    // A repeated call succeeds but keeps the first game id.
    if (initialized_) {
        return true;
    }
    if (gameId.empty()) {
        LogWarning("ads: no game id configured; ads stay off");
        return false;
    }
    settings_.gameId = std::move(gameId);
    initialized_ = true;
    // The id itself stays out of the log.
    LogInfo("ads: initialised (local, no network)");
    return true;
}

void AdsService::SetInterstitialSeconds(double seconds) {
    // Negative values and NaN both fail the comparison and become 0, which ends an ad on its next
    // Tick. An ad whose finish time is already fixed keeps it.
    settings_.interstitialSeconds = seconds > 0 ? seconds : 0;
}

// When refused, the callback is dropped without being called, so the caller must go on by itself
// on false.
bool AdsService::ShowInterstitial(std::function<void()> onFinished) {
    if (!initialized_) {
        LogInfo("ads: interstitial refused, service not initialised");
        return false;
    }
    if (showing_) {
        LogInfo("ads: interstitial refused, one is already showing");
        return false;
    }
    showing_ = true;
    ++shown_;
    onFinished_ = std::move(onFinished);
    // Until the first Tick there is no clock reading to count from, so the finish time set below
    // is provisional. That Tick computes it again: at time 1000 with a length of 5 seconds, the ad
    // ends at 1005.
    startPending_ = !hasTime_;
    finishAt_ = now_ + settings_.interstitialSeconds;
    LogInfo("ads: interstitial shown");
    return true;
}

void AdsService::Tick(double realTimeSeconds) {
    now_ = realTimeSeconds;
    hasTime_ = true;
    if (!showing_) {
        return;
    }
    if (startPending_) {
        startPending_ = false;
        finishAt_ = now_ + settings_.interstitialSeconds;
    }
    if (now_ < finishAt_) {
        return;
    }
    // Clear first: the callback may well show the next ad.
    showing_ = false;
    // The callback runs from a local copy because a nested ShowInterstitial assigns onFinished_,
    // which would destroy the function while it is running. A moved-from std::function has no
    // specified content, hence the explicit reset.
    auto done = std::move(onFinished_);
    onFinished_ = nullptr;
    LogInfo("ads: interstitial finished");
    if (done) {
        done();
    }
}

// ---------------------------------------------------------------------------------------- analytics

bool AnalyticsService::Start(const fs::path& file) {
    // Calling Start again switches files, and an empty path leaves the stream closed. Closing a
    // stream that was not open sets its fail bit, but a successful open() clears it.
    out_.close();
    file_ = file;
    if (file.empty()) {
        LogInfo("analytics: keeping events in memory only");
        return true;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    // A run killed mid-line left a torn last line: end it, so the next event starts a line of its own.
    bool torn = false;
    // Opening at the end makes tellg() the file size. A missing or empty file fails this test, so
    // the step back by one byte has a byte to land on.
    if (std::ifstream last(file, std::ios::binary | std::ios::ate); last && last.tellg() > 0) {
        last.seekg(-1, std::ios::end);
        torn = last.get() != '\n';
    }
    out_.open(file, std::ios::app | std::ios::binary);
    if (out_ && torn) {
        out_ << '\n';
    }
    if (!out_) {
        LogWarning("analytics: cannot open ", file.string(), "; keeping events in memory only");
        file_.clear();
        return false;
    }
    LogInfo("analytics: writing events to ", file.string());
    return true;
}

// Lets a damaged log be read as far as possible: blank lines are ignored, and lines that are not a
// usable event are counted in `skipped`. A file that cannot be opened gives an empty log, with no
// error reported.
AnalyticsLog AnalyticsService::ReadLog(const fs::path& file) {
    AnalyticsLog log;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        // With exceptions off, bad JSON yields a discarded value, which is not an object and so
        // falls into the skipped case below.
        json j = json::parse(line, nullptr, false);
        auto name = j.is_object() ? j.find("event") : j.end();
        auto t = j.is_object() ? j.find("t") : j.end();
        if (!j.is_object() || name == j.end() || !name->is_string() || t == j.end() || !t->is_number()) {
            ++log.skipped;
            continue;
        }
        AnalyticsEvent e;
        e.time = t->get<double>();
        e.name = name->get<std::string>();
        if (auto p = j.find("params"); p != j.end() && p->is_object()) {
            for (const auto& item : p->items()) {
                const json& v = item.value();
                // A whole number within int range comes back as int, while 3000000000 becomes a
                // double. Nulls, arrays and nested objects are left out, but the event itself is
                // kept.
                if (v.is_boolean()) {
                    e.params.emplace_back(item.key(), v.get<bool>());
                } else if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX) {
                    e.params.emplace_back(item.key(), int(v.get<long long>()));
                } else if (v.is_number()) {
                    e.params.emplace_back(item.key(), v.get<double>());
                } else if (v.is_string()) {
                    e.params.emplace_back(item.key(), v.get<std::string>());
                }
            }
        }
        log.events.push_back(std::move(e));
    }
    return log;
}

// The JSON line is built before `name` and `dict` are moved into recent_, so that order must stay.
// If a key is repeated, the line holds its last value, while the event in memory keeps the list as
// given.
void AnalyticsService::CustomEvent(std::string name, AnalyticsParams dict) {
    if (name.empty()) {
        LogWarning("analytics: event without a name dropped");
        return;
    }
    json params = json::object();
    for (const auto& entry : dict) {
        const std::string& key = entry.first;
        std::visit([&params, &key](const auto& v) { params[key] = v; }, entry.second);
    }
    // nlohmann reads this list as an object because each element is a pair that starts with a
    // string.
    json line = {{"t", now_}, {"event", name}, {"params", params}};
    const std::string text = line.dump();
    LogDebug("analytics: ", text);

    if (out_.is_open()) {
        out_ << text << '\n';
        // Flushing after each event hands the line to the system at once, so a killed process does
        // not lose earlier events in the stream's buffer.
        out_.flush();
        if (!out_) {
            LogWarning("analytics: writing ", file_.string(), " failed; keeping events in memory only");
            // Closing makes the is_open() test fail for later events, so the warning appears once
            // and not for each event.
            out_.close();
            file_.clear();
        }
    }
    // The count goes on rising while recent_ is cut to keepLast_ entries, oldest first.
    ++count_;
    recent_.push_back(AnalyticsEvent{now_, std::move(name), std::move(dict)});
    while (recent_.size() > keepLast_) {
        recent_.pop_front();
    }
}

void AnalyticsService::GameStart() {
    CustomEvent("game_start");
}

void AnalyticsService::LevelComplete(int level) {
    CustomEvent("level_complete", {{"level_index", level}});
}

void AnalyticsService::TutorialStep(int step) {
    CustomEvent("tutorial_step", {{"tutorial_step_index", step}});
}

// ------------------------------------------------------------------------------------ notifications

namespace {

// The key names here must match those in FromJson, or saved entries lose fields or are rejected on
// the next load.
json ToJson(const ScheduledNotification& s) {
    const Notification& n = s.notification;
    return {{"id", s.id},
            {"channel", n.channelId},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"intent", n.intentData},
            {"autoCancel", n.autoCancel},
            {"fireAfterSeconds", n.fireAfterSeconds},
            {"fireAt", s.fireAt}};
}

// Strings and flags missing from an entry take their defaults; an entry without a usable id or fire
// time cannot be cancelled or delivered and is rejected.
std::optional<ScheduledNotification> FromJson(const json& j) {
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() || !j.contains("fireAt") ||
        !j["fireAt"].is_number()) {
        return std::nullopt;
    }
    // A value of the wrong type reads as an empty string, just like a missing one.
    auto text = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const long long id = j["id"].get<long long>();
    // INT_MAX itself is refused because Start computes id + 1, which would overflow.
    if (id < 1 || id >= INT_MAX) {
        return std::nullopt;
    }
    ScheduledNotification s;
    s.id = static_cast<int>(id);
    s.fireAt = j["fireAt"].get<double>();
    Notification& n = s.notification;
    n.channelId = text("channel");
    n.title = text("title");
    n.text = text("text");
    n.smallIcon = text("smallIcon");
    n.largeIcon = text("largeIcon");
    n.intentData = text("intent");
    if (auto it = j.find("autoCancel"); it != j.end() && it->is_boolean()) {
        n.autoCancel = it->get<bool>();
    }
    if (auto it = j.find("fireAfterSeconds"); it != j.end() && it->is_number()) {
        n.fireAfterSeconds = it->get<double>();
    }
    return s;
}

} // namespace

// The wall clock is read once here, and Prepare adds the running time to it. The default channel
// must exist from the start, since Prepare falls back to it.
NotificationService::NotificationService() : clockOrigin_(WallClockSeconds()) {
    channels_.push_back({std::string(kDefaultChannelId), "Default", "", 3});
}

// Replaces the schedule in memory with the one stored in `folder`; entries made before this call
// are dropped. A missing file counts as success, while content that is not a JSON array, including
// an empty file, gives false.
bool NotificationService::Start(const fs::path& folder) {
    scheduled_.clear();
    nextId_ = 1;
    file_ = folder / "notifications.json";
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path tmp = file_;
    tmp += ".tmp";
    // This is the temp name WriteFileAtomic uses; a leftover comes from a write that never reached
    // its rename.
    fs::remove(tmp, ec);

    if (!fs::exists(file_, ec)) {
        LogInfo("notifications: nothing scheduled yet at ", file_.string());
        return true;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_array()) {
        fs::path aside = file_;
        aside += ".corrupt";
        fs::rename(file_, aside, ec);
        LogWarning("notifications: ", file_.string(), " is not a schedule; starting empty, kept it as ",
                   aside.string());
        return false;
    }
    for (const json& entry : doc) {
        auto s = FromJson(entry);
        if (!s) {
            LogWarning("notifications: skipping a malformed entry ", entry.dump());
            continue;
        }
        // Keeps nextId_ one past the largest id seen, whatever the order of the entries. After
        // loading ids 9 and 4 the next one is 10, so cancelling or delivering by id stays
        // unambiguous.
        nextId_ = std::max(nextId_, s->id + 1);
        scheduled_.push_back(std::move(*s));
    }
    LogInfo("notifications: ", scheduled_.size(), " scheduled from an earlier run");
    return true;
}

void NotificationService::RegisterChannel(std::string id, std::string name, std::string description,
                                          int importance) {
    NotificationChannel channel{std::move(id), std::move(name), std::move(description), importance};
    LogInfo("notifications: channel \"", channel.id, "\" registered");
    // Registering a known id replaces the channel in place, so ids stay unique in the list. The
    // move comes after the search because the lambda still reads channel.id.
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [&channel](const NotificationChannel& c) { return c.id == channel.id; });
    if (it != channels_.end()) {
        *it = std::move(channel);
    } else {
        channels_.push_back(std::move(channel));
    }
}

bool NotificationService::HasChannel(std::string_view id) const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [id](const NotificationChannel& c) { return c.id == id; });
}

double NotificationService::WallClockSeconds() {
    using namespace std::chrono;
    // Wall time, unlike a steady clock, still means the same after a restart, which stored fire
    // times depend on.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Fills in the channel, id and fire time but neither stores nor writes the entry; that is left to
// the callers, so a batch can share one write.
ScheduledNotification NotificationService::Prepare(Notification notification) {
    if (notification.channelId.empty()) {
        notification.channelId = std::string(kDefaultChannelId);
    } else if (!HasChannel(notification.channelId)) {
        LogWarning("notifications: channel \"", notification.channelId,
                   "\" is not registered; using the default channel");
        notification.channelId = std::string(kDefaultChannelId);
    }
    // Written as a negated test so that NaN, which fails any comparison, also becomes 0.
    if (!(notification.fireAfterSeconds >= 0)) {
        notification.fireAfterSeconds = 0;
    }
    ScheduledNotification s;
    s.id = nextId_++;
    // With an origin of 1000, a running time of 20 and a delay of 60, fireAt is 1080.
    s.fireAt = clockOrigin_ + now_ + notification.fireAfterSeconds;
    s.notification = std::move(notification);
    LogInfo("notifications: #", s.id, " scheduled in ", s.notification.fireAfterSeconds, " s, intent \"",
            s.notification.intentData, "\"");
    return s;
}

// The id is returned even when the write fails, since the entry then still exists in memory.
int NotificationService::Schedule(Notification notification) {
    scheduled_.push_back(Prepare(std::move(notification)));
    Write();
    return scheduled_.back().id;
}

std::vector<int> NotificationService::ScheduleAll(std::vector<Notification> batch) {
    std::vector<int> ids;
    for (Notification& n : batch) {
        scheduled_.push_back(Prepare(std::move(n)));
        ids.push_back(scheduled_.back().id);
    }
    // One write after the loop means that a killed process leaves the whole batch or none of it in
    // the file. An empty batch does not touch the disk.
    if (!ids.empty()) {
        Write();
    }
    return ids;
}

// Needs an exact match and does not look at the fire time, so an entry that is already due still
// counts while it is in the list.
bool NotificationService::HasIntent(std::string_view intentData) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [intentData](const ScheduledNotification& s) {
        return s.notification.intentData == intentData;
    });
}

bool NotificationService::CancelAll() {
    LogInfo("notifications: cancelled ", scheduled_.size());
    // nextId_ is not reset, so ids handed out earlier are not reused before the next Start.
    scheduled_.clear();
    return Write();
}

bool NotificationService::Write() {
    if (file_.empty()) {
        return true;
    }
    json doc = json::array();
    for (const ScheduledNotification& s : scheduled_) {
        doc.push_back(ToJson(s));
    }
    if (!Prefs::WriteFileAtomic(file_, doc.dump(2) + "\n")) {
        LogWarning("notifications: schedule kept in memory only");
        return false;
    }
    return true;
}

// --------------------------------------------------------------------------------------- store page

StorePage::StorePage(std::string urlTemplate) : urlTemplate_(std::string(kDefaultUrlTemplate)) {
    // The default is already in place, so a rejected template still leaves a usable one.
    SetUrlTemplate(std::move(urlTemplate));
}

bool StorePage::SetUrlTemplate(std::string urlTemplate) {
    if (urlTemplate.find("{id}") == std::string::npos) {
        LogWarning("store: URL template without {id} ignored: ", urlTemplate);
        return false;
    }
    urlTemplate_ = std::move(urlTemplate);
    return true;
}

bool StorePage::IsValidAppId(std::string_view appId) {
    // Longer than any real application id; keeps a flood of input out of the log too.
    constexpr std::size_t kMaxLength = 255;
    if (appId.empty() || appId.size() > kMaxLength) {
        return false;
    }
    // The ranges are spelled out because isalnum depends on the locale and is undefined for
    // negative char values. The accepted characters need no percent-encoding, so UrlFor can insert
    // the id as it is.
    return std::all_of(appId.begin(), appId.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_';
    });
}

std::optional<std::string> StorePage::UrlFor(std::string_view appId) const {
    if (!IsValidAppId(appId)) {
        return std::nullopt;
    }
    std::string url = urlTemplate_;
    for (std::size_t at = url.find("{id}"); at != std::string::npos;
         at = url.find("{id}", at + appId.size())) {
        // 4 is the length of "{id}". For "x/{id}" and the id "ab", the match at 2 gives "x/ab" and
        // the search resumes at 4, behind the inserted text.
        url.replace(at, 4, appId);
    }
    return url;
}

bool StorePage::Open(std::string_view appId) {
    auto url = UrlFor(appId);
    if (!url) {
        LogWarning("store: refusing to open the page of an invalid app id (", appId.size(), " chars)");
        return false;
    }
    // Set before the opener runs, so it also records an attempt that fails. openCount_ rises only
    // on success, and having no opener counts as success.
    lastUrl_ = *url;
    if (!opener_) {
        ++openCount_;
        LogInfo("store: would open ", *url);
        return true;
    }
    if (!opener_(*url)) {
        LogWarning("store: could not open ", *url);
        return false;
    }
    ++openCount_;
    LogInfo("store: opened ", *url);
    return true;
}

} // namespace engine
