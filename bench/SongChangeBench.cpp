// The change of song on the desktop's media player, on the demo service's streams: the silence
// between the last sound of one song and the first of the next when the next song was announced
// ahead (the player opens it as the current one is about to finish), beside the silence when the
// next song is only asked for at the end of the current one, and beside a cold start of the
// same song (from asking for it to its first sound). Times are measured at the audio sink, which
// hands each buffer on at its playing time; each repetition plays the last second of a song.
// The ratio of the medians is printed at the end; the target is a silence under 50 ms.
#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "DemoService.h"
#include "bench/support/RatioReporter.h"
#include "desktop/media/GstMediaPlayer.h"

namespace {

using desktop::GstMediaPlayer;
using desktop::PlayerState;
using Clock = std::chrono::steady_clock;

// Two songs of one album on the demo service (in this process, on a loopback port).
DemoService& demoService() {
    static DemoService service;
    return service;
}
const std::string& firstSong() {
    static const std::string url = demoService().songUrl(demoService().songProductCode());
    return url;
}
const std::string& nextSong() {
    static const std::string url = demoService().songUrl(demoService().nextSongProductCode());
    return url;
}

// When each buffer left the audio sink (at its playing time), and whether the song changed.
class SinkTimes {
public:
    explicit SinkTimes(GstElement* sink) {
        g_object_set(sink, "signal-handoffs", TRUE, nullptr);
        g_signal_connect(sink, "handoff", G_CALLBACK(&SinkTimes::handoff), this);
    }
    // Forgets what came before; the next buffer whose time goes back starts a new song.
    void reset() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastEnd.reset();
        m_firstOfNext.reset();
        m_lastPts = GST_CLOCK_TIME_NONE;
        m_expectNewSong = false;
    }
    // From now on, the first buffer counts as the next song's first, whatever its time.
    void expectNewSong() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_expectNewSong = true;
    }
    std::optional<Clock::duration> silence() const {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_firstOfNext || !m_lastEnd) {
            return std::nullopt;
        }
        // The sink hands a buffer on within a fraction of a millisecond of its time; a next song
        // handed on that much before the last buffer's end is no silence.
        return std::max(Clock::duration::zero(), *m_firstOfNext - *m_lastEnd);
    }
    std::optional<Clock::time_point> firstOfNext() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_firstOfNext;
    }

private:
    static void handoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer self) {
        static_cast<SinkTimes*>(self)->record(buffer);
    }
    void record(GstBuffer* buffer) {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_firstOfNext) {
            return;
        }
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        const bool wentBack =
            GST_CLOCK_TIME_IS_VALID(m_lastPts) && GST_CLOCK_TIME_IS_VALID(pts) && pts < m_lastPts;
        if (m_expectNewSong || wentBack) {
            m_firstOfNext = now;
            return;
        }
        m_lastPts = pts;
        const GstClockTime duration = GST_BUFFER_DURATION(buffer);
        m_lastEnd = now + std::chrono::nanoseconds(GST_CLOCK_TIME_IS_VALID(duration) ? duration : 0);
    }

    mutable std::mutex m_lock;
    std::optional<Clock::time_point> m_lastEnd;
    std::optional<Clock::time_point> m_firstOfNext;
    GstClockTime m_lastPts = GST_CLOCK_TIME_NONE;
    bool m_expectNewSong = false;
};

// The player with its reports; `onReport` may act on a report at once, as a host would.
class Player : public desktop::MediaPlayerListener {
public:
    Player() : player(*this, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::None) {
        times.emplace(player.audioSink());
    }
    void mediaPlayerReported(PlayerState state, int) override {
        last = state;
        if (onReport) {
            onReport(state);
        }
    }
    void pollUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("the player did not get there in time");
            }
            player.pollEvents(std::chrono::milliseconds(1));
        }
    }
    // The first song plays from a second before its end, with `next` announced ("" for none).
    void playLastSecondOfFirstSong(const std::string& next) {
        times->reset();
        last.reset();
        player.setDataSource(firstSong());
        pollUntil([&] { return last == PlayerState::Playing; });
        last.reset();
        player.setNextDataSource(next);
        player.seekTo(player.durationSeconds() - 1);
        pollUntil([&] { return last == PlayerState::Playing; });
        times->reset();
    }

    GstMediaPlayer player;
    std::optional<SinkTimes> times;
    std::optional<PlayerState> last;
    std::function<void(PlayerState)> onReport;
};

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_SilenceWithTheNextSongAnnounced(benchmark::State& state) {
    Player player;
    for (auto _ : state) {
        player.playLastSecondOfFirstSong(nextSong());
        player.pollUntil([&] { return player.times->silence().has_value(); });
        state.SetIterationTime(seconds(*player.times->silence()));
        // The host asks for the song it has already moved on to.
        player.pollUntil([&] { return player.last == PlayerState::Stopped; });
        player.player.setDataSource(nextSong());
    }
}
BENCHMARK(BM_SilenceWithTheNextSongAnnounced)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);

void BM_SilenceWithTheNextSongAskedForAtTheEnd(benchmark::State& state) {
    Player player;
    for (auto _ : state) {
        player.playLastSecondOfFirstSong("");
        // As soon as the end is reported, the next song is asked for: the host's part of a
        // change without the announcement.
        player.onReport = [&](PlayerState reported) {
            if (reported == PlayerState::Stopped) {
                player.times->expectNewSong();
                player.player.setDataSource(nextSong());
            }
        };
        player.pollUntil([&] { return player.times->silence().has_value(); });
        player.onReport = nullptr;
        state.SetIterationTime(seconds(*player.times->silence()));
    }
}
BENCHMARK(BM_SilenceWithTheNextSongAskedForAtTheEnd)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);

void BM_ColdStartOfTheSameSong(benchmark::State& state) {
    Player player;
    for (auto _ : state) {
        player.player.stop();
        player.times->reset();
        player.times->expectNewSong();
        const Clock::time_point asked = Clock::now();
        player.player.setDataSource(nextSong());
        player.pollUntil([&] { return player.times->firstOfNext().has_value(); });
        state.SetIterationTime(seconds(*player.times->firstOfNext() - asked));
    }
}
BENCHMARK(BM_ColdStartOfTheSameSong)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(
        argc, argv,
        {{"silence at the change, announced / asked for at the end",
          {"announced", "BM_SilenceWithTheNextSongAnnounced/iterations:1/repeats:9/manual_time"},
          {"at the end", "BM_SilenceWithTheNextSongAskedForAtTheEnd/iterations:1/repeats:9/manual_time"},
          0},
         {"silence at the change announced / cold start",
          {"announced", "BM_SilenceWithTheNextSongAnnounced/iterations:1/repeats:9/manual_time"},
          {"cold start", "BM_ColdStartOfTheSameSong/iterations:1/repeats:9/manual_time"},
          0}});
}
