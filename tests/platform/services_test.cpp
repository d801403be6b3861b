/*
 * Tests the ads, analytics, notification and store page services through their public calls. Time
 * comes in through Tick, so delays of seconds or days are checked without waiting. What a service
 * reports is read through LogCapture, which takes over the engine's log sink, and services that
 * write files work in the folder of the TempDir fixture. Saved data is checked from both sides:
 * the raw file is parsed as JSON, and a schedule is also loaded by a second service.
 */
#include "platform/services/services.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sees every line, info included, while alive.
class LogCapture {
public:
    // The old level is read before the body changes it, so the destructor can put it back. The log
    // keeps a raw pointer to this object, which therefore must not be copied or moved while it
    // captures.
    LogCapture() : level_(GetLogLevel()) {
        SetLogLevel(LogLevel::Debug);
        SetLogSink(&LogCapture::Sink, this);
    }
    // Detaches the sink before the members go away. It sets no sink at all rather than an earlier
    // one, so captures must not be nested.
    ~LogCapture() {
        SetLogSink(nullptr, nullptr);
        SetLogLevel(level_);
    }
    bool AnyContains(const std::string& text) const {
        for (const auto& [level, line] : lines_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int Warnings() const {
        int n = 0;
        for (const auto& entry : lines_) {
            // Relies on the log levels being ordered by severity, so errors count as well.
            n += entry.first >= LogLevel::Warning ? 1 : 0;
        }
        return n;
    }

private:
    // Static because the log takes a plain function; the object comes back through the user
    // pointer. The text is copied, since the view need not outlive the call.
    static void Sink(LogLevel level, std::string_view text, void* user) {
        static_cast<LogCapture*>(user)->lines_.emplace_back(level, std::string(text));
    }
    LogLevel level_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

// Gives each test an empty folder. It is cleared before as well as after, so files left by an
// aborted run cannot change a result.
class TempDir : public testing::Test {
protected:
    void SetUp() override {
        dir_ = zorv_test::UniqueTempDir("zorv_services");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Reads in binary so contents compare byte for byte. A file that cannot be opened reads as an
    // empty string.
    static std::string ReadRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteRaw(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a service opens the file.
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path dir_;
};

// ---------------------------------------------------------------------------------------------- ads

TEST(Ads, CallbackFiresOnceWhenTheDelayHasPassedAndNotBefore) {
    AdsService ads;
    ASSERT_TRUE(ads.Initialize());
    ads.Tick(10.0);
    int finished = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&finished] { ++finished; }));
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_FALSE(ads.IsReady());
    // Shown at 10 with the default delay of one second, the ad ends at 11: 10.999 is still too
    // early, and 11.0 itself is enough.
    for (double t : {10.0, 10.5, 10.999}) {
        ads.Tick(t);
        EXPECT_EQ(finished, 0) << "at " << t;
    }
    ads.Tick(11.0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(ads.IsReady());
    ads.Tick(12.0);
    ads.Tick(20.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ads.ShownCount(), 1);
}

TEST(Ads, DelayIsSettableAndZeroMeansNextTick) {
    struct Case {
        double seconds;
        double lastSilentTick; // < 0: none, fires on the first tick
        double firingTick;
    };
    // Shown at 5.0 with a delay of 2.5, the ad is silent at 7.4 and ends at 7.5. A negative delay
    // acts like zero: the next tick ends the ad, even when the time has not moved on from 5.0.
    const Case cases[] = {{0.0, -1, 5.0}, {2.5, 7.4, 7.5}, {-3.0, -1, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        AdsService ads(AdsSettings{"id", c.seconds});
        ads.Initialize();
        ads.Tick(5.0);
        int finished = 0;
        ASSERT_TRUE(ads.ShowInterstitial([&finished] { ++finished; }));
        if (c.lastSilentTick >= 0) {
            ads.Tick(c.lastSilentTick);
            EXPECT_EQ(finished, 0);
        }
        ads.Tick(c.firingTick);
        EXPECT_EQ(finished, 1);
    }
    AdsService ads;
    ads.SetInterstitialSeconds(0.25);
    EXPECT_EQ(ads.Settings().interstitialSeconds, 0.25);
}

TEST(Ads, ShowBeforeAnyTickCountsFromTheFirstTick) {
    // The engine's real time need not start at 0.
    AdsService ads;
    ads.Initialize();
    int finished = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&finished] { ++finished; }));
    // This tick only sets the start time. Counting from 0 would end the ad here at once; counting
    // from 500 ends it at 501.
    ads.Tick(500.0);
    EXPECT_EQ(finished, 0);
    ads.Tick(501.0);
    EXPECT_EQ(finished, 1);
}

TEST(Ads, SecondShowWhileShowingIsRefused) {
    AdsService ads;
    ads.Initialize();
    ads.Tick(0.0);
    int first = 0, second = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&first] { ++first; }));
    ads.Tick(0.5);
    // A refused request is dropped, not queued: its callback still has not run at 3.0, long after
    // the first ad ended.
    EXPECT_FALSE(ads.ShowInterstitial([&second] { ++second; }));
    ads.Tick(1.0);
    ads.Tick(3.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ads.ShownCount(), 1);
    // Once finished, the next one is accepted, even from the finishing callback.
    int chained = 0;
    // The outer ad runs from 3.0 to 4.0 and its callback shows the next one. That works only if
    // the service stops showing the finished ad before it calls back.
    ASSERT_TRUE(ads.ShowInterstitial([&] { ads.ShowInterstitial([&chained] { ++chained; }); }));
    ads.Tick(4.0);
    EXPECT_TRUE(ads.IsShowing());
    ads.Tick(5.0);
    EXPECT_EQ(chained, 1);
    // The first ad, the outer one and the chained one; the refused request is not counted.
    EXPECT_EQ(ads.ShownCount(), 3);
}

TEST(Ads, NothingShowsBeforeInitialisation) {
    AdsService ads;
    int finished = 0;
    EXPECT_FALSE(ads.IsReady());
    EXPECT_FALSE(ads.ShowInterstitial([&finished] { ++finished; }));
    // The refused request must leave nothing behind that a later tick could fire.
    ads.Tick(100.0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ads.ShownCount(), 0);
    EXPECT_FALSE(ads.Initialize(""));
    EXPECT_FALSE(ads.IsInitialized());
}

TEST(Ads, InitialisationIsLoggedWithoutTheGameId) {
    LogCapture log;
    AdsService ads(AdsSettings{"secret-game-id-4711", 1.0});
    ASSERT_TRUE(ads.Initialize());
    EXPECT_TRUE(ads.IsReady());
    EXPECT_TRUE(log.AnyContains("initialised"));
    // Looks for the tail of the id, so a shortened form that still ends in these digits is caught
    // too.
    EXPECT_FALSE(log.AnyContains("4711"));
    EXPECT_EQ(ads.Settings().gameId, "secret-game-id-4711");
}

// ---------------------------------------------------------------------------------------- analytics

class Analytics : public TempDir {};

TEST_F(Analytics, EventsAreJsonLinesThatParseBackWithTheirValues) {
    // The logs folder does not exist yet, so Start has to create it.
    const fs::path file = dir_ / "logs" / "analytics.jsonl";
    AnalyticsService analytics;
    ASSERT_TRUE(analytics.Start(file));
    // An event carries the time of the latest tick: 2.5 for the first one, 3.0 for the others.
    analytics.Tick(2.5);
    // One value of each kind. The text value deserves care: a char pointer also converts to bool,
    // so "blue" could end up stored as true.
    analytics.CustomEvent("gameOver",
                          {{"playerWon", true}, {"current_lvl", 3}, {"ratio", 0.25}, {"side", "blue"}});
    analytics.Tick(3.0);
    analytics.CustomEvent("OnResumeButton");
    analytics.LevelComplete(4);
    analytics.GameStart();
    analytics.TutorialStep(2);

    // The service is still alive here, so each event must have reached the file without waiting
    // for the destructor.
    std::istringstream lines(ReadRaw(file));
    std::vector<json> events;
    for (std::string line; std::getline(lines, line);) {
        events.push_back(json::parse(line));
    }
    ASSERT_EQ(events.size(), 5u);
    const json& over = events[0];
    EXPECT_EQ(over["t"], 2.5);
    EXPECT_EQ(over["event"], "gameOver");
    EXPECT_TRUE(over["params"]["playerWon"].is_boolean());
    EXPECT_EQ(over["params"]["playerWon"], true);
    EXPECT_TRUE(over["params"]["current_lvl"].is_number_integer());
    EXPECT_EQ(over["params"]["current_lvl"], 3);
    EXPECT_EQ(over["params"]["ratio"], 0.25);
    EXPECT_EQ(over["params"]["side"], "blue");

    // Comparing the whole object shows that an event without parameters still writes an empty
    // "params" and that no further keys are added.
    EXPECT_EQ(events[1], json({{"t", 3.0}, {"event", "OnResumeButton"}, {"params", json::object()}}));
    EXPECT_EQ(events[2]["event"], "level_complete");
    // Only the value is checked; the name of the parameter is left open.
    EXPECT_EQ(events[2]["params"].begin().value(), 4);
    EXPECT_EQ(events[3]["event"], "game_start");
    EXPECT_EQ(events[4]["event"], "tutorial_step");
    EXPECT_EQ(events[4]["params"].begin().value(), 2);

    // Kept in memory too, with their types.
    ASSERT_EQ(analytics.Recent().size(), 5u);
    const AnalyticsEvent& first = analytics.Recent().front();
    EXPECT_EQ(first.time, 2.5);
    ASSERT_EQ(first.params.size(), 4u);
    // Parameters keep the order they were given in, so index 0 is playerWon and index 3 is side.
    // std::get throws if the stored type is another one.
    EXPECT_EQ(std::get<bool>(first.params[0].second), true);
    EXPECT_EQ(std::get<std::string>(first.params[3].second), "blue");
}

TEST_F(Analytics, LaterRunsAppendToTheSameFile) {
    const fs::path file = dir_ / "analytics.jsonl";
    for (int run = 0; run < 2; ++run) {
        // Destroyed at the end of each pass, so the second pass opens a file that already has a
        // line in it.
        AnalyticsService analytics;
        ASSERT_TRUE(analytics.Start(file));
        analytics.CustomEvent("notif_" + std::to_string(run));
    }
    std::istringstream lines(ReadRaw(file));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        names.push_back(json::parse(line)["event"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"notif_0", "notif_1"}));
}

TEST_F(Analytics, MemoryKeepsOnlyTheLatestEvents) {
    // Room for three events, and no Start, so nothing goes to a file. After five events the total
    // is 5 while c, d and e remain, oldest first.
    AnalyticsService analytics(3);
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        analytics.CustomEvent(name, {{"current_lvl", 1}});
    }
    EXPECT_EQ(analytics.EventCount(), 5);
    ASSERT_EQ(analytics.Recent().size(), 3u);
    EXPECT_EQ(analytics.Recent()[0].name, "c");
    EXPECT_EQ(analytics.Recent()[2].name, "e");
}

TEST_F(Analytics, UnopenableFileFallsBackToMemory) {
    // An ordinary file stands where a folder is needed, so opening fails whatever rights the test
    // runs with.
    WriteRaw(dir_ / "blocker", "x");
    LogCapture log;
    AnalyticsService analytics;
    EXPECT_FALSE(analytics.Start(dir_ / "blocker" / "analytics.jsonl"));
    EXPECT_GE(log.Warnings(), 1);
    analytics.CustomEvent("Rate", {{"current_lvl", 2}});
    ASSERT_EQ(analytics.Recent().size(), 1u);
    EXPECT_EQ(std::get<int>(analytics.Recent()[0].params[0].second), 2);
}

// ------------------------------------------------------------------------------------ notifications

class Notifications : public TempDir {
protected:
    // The text holds quotes and Cyrillic letters, so a round trip also tests JSON escaping and
    // UTF-8. One day gives a delay of 86400 seconds.
    static Notification Reminder(int days) {
        Notification n;
        n.title = "ZORV";
        n.text = "Day " + std::to_string(days) + " \"quoted\" день";
        n.largeIcon = "icon_0";
        n.intentData = std::to_string(days);
        n.channelId = "channel_id";
        n.fireAfterSeconds = days * Notification::kSecondsPerDay;
        return n;
    }
};

TEST_F(Notifications, ScheduleRoundTripsThroughTheFile) {
    NotificationService first;
    ASSERT_TRUE(first.Start(dir_));
    first.SetClockOrigin(1'700'000'000.0);
    first.Tick(12.0);
    // Must come before Schedule, which would otherwise replace the channel id with the default
    // one.
    first.RegisterChannel("channel_id", "Default Channel", "Generic notifications", 4);
    const int a = first.Schedule(Reminder(1));
    // Sets the fields that Reminder leaves alone, so the comparison below covers them too.
    Notification quiet = Reminder(28);
    quiet.autoCancel = false;
    quiet.smallIcon = "small";
    const int b = first.Schedule(quiet);
    EXPECT_NE(a, b);
    // No temporary file may stay behind once a save is done.
    EXPECT_FALSE(fs::exists(dir_ / "notifications.json.tmp"));

    json doc = json::parse(ReadRaw(dir_ / "notifications.json"));
    ASSERT_TRUE(doc.is_array());
    ASSERT_EQ(doc.size(), 2u);
    // Clock origin plus tick time plus delay: 1700000000 + 12 + 86400 = 1700086412. Whole numbers
    // of this size are exact in a double, so plain equality works.
    EXPECT_EQ(doc[0]["fireAt"], 1'700'000'000.0 + 12.0 + 86400.0);

    NotificationService second;
    ASSERT_TRUE(second.Start(dir_));
    ASSERT_EQ(second.Scheduled().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ScheduledNotification& was = first.Scheduled()[i];
        const ScheduledNotification& now = second.Scheduled()[i];
        EXPECT_EQ(now.id, was.id);
        EXPECT_EQ(now.fireAt, was.fireAt);
        EXPECT_EQ(now.notification.title, was.notification.title);
        EXPECT_EQ(now.notification.text, was.notification.text);
        EXPECT_EQ(now.notification.smallIcon, was.notification.smallIcon);
        EXPECT_EQ(now.notification.largeIcon, was.notification.largeIcon);
        EXPECT_EQ(now.notification.intentData, was.notification.intentData);
        // The second service has registered no channel, yet loaded entries keep theirs: the
        // fallback to the default belongs to scheduling, not to loading.
        EXPECT_EQ(now.notification.channelId, "channel_id");
        EXPECT_EQ(now.notification.autoCancel, was.notification.autoCancel);
        EXPECT_EQ(now.notification.fireAfterSeconds, was.notification.fireAfterSeconds);
    }
    // New ids never collide with loaded ones.
    const int c = second.Schedule(Reminder(3));
    EXPECT_GT(c, std::max(a, b));
    EXPECT_EQ(json::parse(ReadRaw(dir_ / "notifications.json")).size(), 3u);

    // Cancelling must empty the file as well, or the third service would load the old entries
    // again.
    EXPECT_TRUE(second.CancelAll());
    EXPECT_TRUE(second.Scheduled().empty());
    NotificationService third;
    ASSERT_TRUE(third.Start(dir_));
    EXPECT_TRUE(third.Scheduled().empty());
}

TEST_F(Notifications, CorruptScheduleIsSetAsideAndReplaced) {
    // Valid JSON that is not an array, such as 17 or a single object, counts as corrupt too.
    const std::string cases[] = {"", "[{\"id\": 1,", "{\"id\": 1}", "17", "not json"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        WriteRaw(dir_ / "notifications.json", text);
        LogCapture log;
        NotificationService service;
        // False reports the bad file, but the service stays usable, as the Schedule call below
        // shows.
        EXPECT_FALSE(service.Start(dir_));
        EXPECT_TRUE(service.Scheduled().empty());
        EXPECT_GE(log.Warnings(), 1);
        // The old contents are kept byte for byte. From the second pass on a .corrupt file is
        // already there, so it has to be replaced.
        EXPECT_EQ(ReadRaw(dir_ / "notifications.json.corrupt"), text);

        service.Schedule(Reminder(5));
        json doc = json::parse(ReadRaw(dir_ / "notifications.json"));
        ASSERT_EQ(doc.size(), 1u);
        EXPECT_EQ(doc[0]["intent"], "5");
        fs::remove(dir_ / "notifications.json");
    }
}

TEST_F(Notifications, MalformedEntriesAreSkippedOthersKept) {
    // Seven entries, two kept. Skipped are those without an id, with a text id, without fireAt,
    // the bare 12, and the one whose id is the largest 32-bit int, after which no higher id could
    // be given out. That makes the five warnings expected below.
    WriteRaw(dir_ / "notifications.json",
             R"([{"id": 4, "fireAt": 100, "intent": "7", "title": "ZORV"},
                 {"fireAt": 100}, {"id": "x", "fireAt": 1}, {"id": 5}, 12, {"id": 2147483647, "fireAt": 1},
                 {"id": 9, "fireAt": 50.5, "title": 3}])");
    LogCapture log;
    NotificationService service;
    ASSERT_TRUE(service.Start(dir_));
    ASSERT_EQ(service.Scheduled().size(), 2u);
    EXPECT_EQ(service.Scheduled()[0].notification.intentData, "7");
    EXPECT_EQ(service.Scheduled()[1].id, 9);
    EXPECT_EQ(service.Scheduled()[1].notification.title, ""); // wrong type reads as empty
    EXPECT_EQ(log.Warnings(), 5);
    // The next id must lie above the highest loaded one, 9.
    EXPECT_GT(service.Schedule(Reminder(1)), 9);
}

TEST_F(Notifications, UnregisteredChannelFallsBackToTheDefault) {
    NotificationService service; // memory only
    LogCapture log;
    Notification n = Reminder(1);
    n.channelId = "never_registered";
    service.Schedule(n);
    EXPECT_EQ(log.Warnings(), 1);
    EXPECT_TRUE(log.AnyContains("never_registered"));
    ASSERT_EQ(service.Scheduled().size(), 1u);
    EXPECT_EQ(service.Scheduled()[0].notification.channelId, NotificationService::kDefaultChannelId);
    EXPECT_TRUE(service.File().empty());

    service.RegisterChannel("channel_id", "Default Channel", "Generic notifications", 4);
    service.Schedule(Reminder(3));
    // Still the one warning from before: a registered channel is accepted silently.
    EXPECT_EQ(log.Warnings(), 1);
    EXPECT_EQ(service.Scheduled()[1].notification.channelId, "channel_id");
}

TEST(NotificationIntent, OpenedIntentIsEmptyUntilSet) {
    NotificationService service;
    EXPECT_EQ(service.LastOpenedIntent(), "");
    service.SetOpenedIntent("28");
    EXPECT_EQ(service.LastOpenedIntent(), "28");
}

// --------------------------------------------------------------------------------------- store page

TEST(Store, OnlyPlainAppIdsAreOpened) {
    struct Case {
        std::string id;
        bool valid;
    };
    // The limit is 255 characters. The case with a zero byte passes its length of 10 explicitly;
    // without it the string would end at "com.zorv" and be a valid id.
    const Case cases[] = {
        {"com.example.zorv", true},
        {"Zorv_2.app", true},
        {"a", true},
        {std::string(255, 'x'), true},
        {"", false},
        {std::string(256, 'x'), false},
        {"com.zorv&referrer=evil", false},
        {"com.zorv/../../etc", false},
        {"com zorv", false},
        {"com.zorv\n", false},
        {std::string("com.zorv\0x", 10), false},
        {"https://evil.example", false},
        {"{id}", false},
        {"com.zorv%20", false},
        {"игра", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> opened;
        StorePage store;
        // Records the address instead of opening it, which shows whether a refused id ever gets as
        // far as the opener.
        store.SetOpener([&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        LogCapture log;
        // The static check and Open have to agree on each id.
        EXPECT_EQ(StorePage::IsValidAppId(c.id), c.valid);
        EXPECT_EQ(store.Open(c.id), c.valid);
        if (c.valid) {
            EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=" + c.id});
            EXPECT_EQ(store.OpenCount(), 1);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(store.OpenCount(), 0);
            EXPECT_EQ(store.LastUrl(), "");
            EXPECT_EQ(log.Warnings(), 1);
        }
    }
}

TEST(Store, UrlComesFromTheTemplateSetting) {
    StorePage store("https://store.local/app/{id}?ref={id}");
    // Each {id} in the template is replaced, not just the first.
    EXPECT_EQ(store.UrlFor("com.zorv"), "https://store.local/app/com.zorv?ref=com.zorv");
    // A template without {id} is refused and the previous one stays in use.
    EXPECT_FALSE(store.SetUrlTemplate("https://store.local/fixed"));
    EXPECT_EQ(store.UrlFor("x"), "https://store.local/app/x?ref=x");

    // The constructor applies the same rule but has no earlier template to keep, so it takes the
    // built-in one.
    StorePage fallback("no placeholder");
    EXPECT_EQ(fallback.UrlFor("com.zorv"), "market://details?id=com.zorv");
}

TEST(Store, HeadlessOpenIsLoggedAndAFailingOpenerReported) {
    LogCapture log;
    StorePage store;
    // With no opener set, Open succeeds and just logs the address.
    EXPECT_TRUE(store.Open("com.zorv"));
    EXPECT_TRUE(log.AnyContains("market://details?id=com.zorv"));
    EXPECT_EQ(store.LastUrl(), "market://details?id=com.zorv");

    store.SetOpener([](const std::string&) { return false; });
    EXPECT_FALSE(store.Open("com.zorv"));
    // Only successful opens count, so the total stays at the 1 from the headless call.
    EXPECT_EQ(store.OpenCount(), 1);
    EXPECT_GE(log.Warnings(), 1);
}

} // namespace
} // namespace engine
