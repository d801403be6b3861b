#pragma once
// Local stand-ins for the ads, analytics, notification and store services. Nothing here opens a
// connection: every call is logged and, where it matters, kept in memory or in a file. None of them
// reads the wall clock; the engine loop hands them the real time through Tick.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------------------------- ads

struct AdsSettings {
    std::string gameId = "zorv-local"; // build setting; the default is the local placement
    double interstitialSeconds = 1.0;  // real time a simulated interstitial lasts
};

class AdsService {
public:
    explicit AdsService(AdsSettings settings = {}) : settings_(std::move(settings)) {}
    const AdsSettings& Settings() const { return settings_; }

    // With the configured game id. Repeated calls keep the first initialisation.
    bool Initialize() { return Initialize(settings_.gameId); }
    bool Initialize(std::string gameId);
    bool IsInitialized() const { return initialized_; }
    bool IsReady() const { return initialized_ && !showing_; }
    bool IsShowing() const { return showing_; }

    // Starts an interstitial; `onFinished` runs from the first Tick at least interstitialSeconds later
    // (0: the next Tick). Refused with false, dropping the callback, when not initialised or while
    // another ad is showing.
    bool ShowInterstitial(std::function<void()> onFinished);
    void SetInterstitialSeconds(double seconds);
    void Tick(double realTimeSeconds);
    int ShownCount() const { return shown_; }

private:
    AdsSettings settings_;
    bool initialized_ = false;
    bool showing_ = false;
    bool hasTime_ = false;
    bool startPending_ = false; // shown before the first Tick: its clock starts at that Tick
    double now_ = 0;
    double finishAt_ = 0;
    std::function<void()> onFinished_;
    int shown_ = 0;
};

// ---------------------------------------------------------------------------------------- analytics

using AnalyticsValue = std::variant<int, double, bool, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    double time = 0; // real time of the last Tick before the event
    std::string name;
    AnalyticsParams params;
};

// The events of an analytics file. A line that is not a whole event (the last one of a killed run) is
// skipped and counted, never fatal.
struct AnalyticsLog {
    std::vector<AnalyticsEvent> events;
    int skipped = 0;
};

class AnalyticsService {
public:
    static AnalyticsLog ReadLog(const std::filesystem::path& file);
    explicit AnalyticsService(std::size_t keepLast = 100) : keepLast_(keepLast) {}
    // Appends every event to `file` as one JSON line {"t", "event", "params"}; an empty path keeps
    // events in memory only. Returns false when the file cannot be opened (memory only then).
    bool Start(const std::filesystem::path& file);
    void Tick(double realTimeSeconds) { now_ = realTimeSeconds; }

    void CustomEvent(std::string name, AnalyticsParams dict = {});
    void GameStart();
    void LevelComplete(int level);
    void TutorialStep(int step);

    // The last `keepLast` events, oldest first.
    const std::deque<AnalyticsEvent>& Recent() const { return recent_; }
    int EventCount() const { return count_; }

private:
    std::size_t keepLast_;
    double now_ = 0;
    int count_ = 0;
    std::deque<AnalyticsEvent> recent_;
    std::filesystem::path file_;
    std::ofstream out_;
};

// ------------------------------------------------------------------------------------ notifications

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3; // 4 is high
};

struct Notification {
    static constexpr double kSecondsPerDay = 86400.0;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::string intentData;
    std::string channelId;       // empty: the default channel
    double fireAfterSeconds = 0; // counted from the moment it is scheduled
    bool autoCancel = true;
};

struct ScheduledNotification {
    int id = 0;
    Notification notification;
    double fireAt = 0; // clock origin + real time when scheduled + fireAfterSeconds
};

class NotificationService {
public:
    static constexpr std::string_view kDefaultChannelId = "default";
    NotificationService();

    // Keeps the schedule in `folder`/notifications.json, loading what an earlier run left there. A
    // corrupt file is set aside as notifications.json.corrupt. Without Start the schedule lives in
    // memory only.
    bool Start(const std::filesystem::path& folder);
    // The absolute time, in seconds, that real time 0 stands for; makes fire times in the file
    // meaningful to a later run. The wall clock when the service is made, so fire times are wall-clock
    // times; tests set their own.
    void SetClockOrigin(double seconds) { clockOrigin_ = seconds; }
    // Seconds since 1970 by the system clock: the one place the wall clock is read.
    static double WallClockSeconds();
    void Tick(double realTimeSeconds) { now_ = realTimeSeconds; }

    void RegisterChannel(std::string id, std::string name, std::string description, int importance = 3);
    bool HasChannel(std::string_view id) const;
    // Returns the notification's id. An unknown channel is reported and replaced by the default one.
    // A failed file write is logged; the notification stays scheduled in memory.
    int Schedule(Notification notification);
    // Schedules all of `batch` with one write of the file, so a killed process leaves all of them or
    // none; returns their ids in order.
    std::vector<int> ScheduleAll(std::vector<Notification> batch);
    // Whether a scheduled notification carries this intent (a reminder already set by an earlier run).
    bool HasIntent(std::string_view intentData) const;
    bool CancelAll();
    const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
    const std::filesystem::path& File() const { return file_; }

    // Intent data of the notification that opened the app (from the command line); empty when none.
    void SetOpenedIntent(std::string intentData) { openedIntent_ = std::move(intentData); }
    const std::string& LastOpenedIntent() const { return openedIntent_; }

private:
    bool Write();
    ScheduledNotification Prepare(Notification notification);
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::filesystem::path file_;
    std::string openedIntent_;
    double clockOrigin_ = 0;
    double now_ = 0;
    int nextId_ = 1;
};

// --------------------------------------------------------------------------------------- store page

class StorePage {
public:
    static constexpr std::string_view kDefaultUrlTemplate = "market://details?id={id}";
    using Opener = std::function<bool(const std::string& url)>;

    explicit StorePage(std::string urlTemplate = std::string(kDefaultUrlTemplate));
    // A template without "{id}" is refused with a warning and the current one kept.
    bool SetUrlTemplate(std::string urlTemplate);
    // A window backend opens URLs; without one an opened page is only logged.
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

    // Letters, digits, '.' and '_' only, so outside input cannot change what gets opened.
    static bool IsValidAppId(std::string_view appId);
    std::optional<std::string> UrlFor(std::string_view appId) const;
    // False when the id is invalid (nothing opened) or the opener failed.
    bool Open(std::string_view appId);
    const std::string& LastUrl() const { return lastUrl_; }
    int OpenCount() const { return openCount_; }

private:
    std::string urlTemplate_;
    Opener opener_;
    std::string lastUrl_;
    int openCount_ = 0;
};

} // namespace engine
