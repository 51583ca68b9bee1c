/*
 * Turns a clip's cues and body speed into foot positions relative to the body. Travel integrates
 * the speed into a table of distances, the touchdown lists say when each foot lands, and Gait
 * combines the two into a planted spot per stance and an arc between spots. An offset is the
 * ground position minus the distance travelled, so a planted foot moves back exactly as fast as
 * the body advances. Gait reads its Travel on each query, so that object has to outlive it.
 */
#include "gait.hpp"

#include <algorithm>
#include <cmath>

namespace standins::dinosaurs {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStep = 0.02f;  // the controllers' physics step

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}
float Wrap01(float x) { return x - std::floor(x); }

}  // namespace

// A loop starts at its target speed and runs seven passes, keeping the velocity but restarting the
// distances, so the last pass is close to the steady cycle. A one-shot makes a single pass from
// its start speed.
Travel::Travel(const StateSpec& st, float duration, float defaultRate) : duration_(duration), loop_(st.loop) {
    const int steps = std::max(1, static_cast<int>(std::lround(duration / kStep)));
    auto inWindow = [&](float u) {
        if (st.windows.empty()) return true;
        for (auto [lo, hi] : st.windows)
            if (u > lo && u < hi) return true;
        return false;
    };
    float vel = st.loop ? st.target : st.start;
    const int warmCycles = st.loop ? 6 : 0;
    for (int cycle = 0; cycle <= warmCycles; ++cycle) {
        x_.assign(1, 0.0f);
        for (int i = 0; i < steps; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(steps);
            const bool on = inWindow(u);
            const float target = on ? st.target : 0.0f;
            const float rate = on ? st.rate : defaultRate;
            // The velocity is a distance per physics step, hence no time factor. From rest, with
            // target 0.1 and rate 0.5, it becomes 0.05, then 0.075, and the table reads 0, 0.05,
            // 0.125.
            vel += (target - vel) * std::clamp(rate, 0.0f, 1.0f);
            x_.push_back(x_.back() + vel);  // model units: the scale cancels
        }
    }
    stride_ = x_.back();
}

float Travel::At(float t) const {
    const int n = static_cast<int>(x_.size()) - 1;
    float whole = 0;
    if (loop_) {
        // floor also serves times before zero: a quarter cycle early gives -1, so the result is
        // minus one stride plus the distance at 0.75 of the cycle.
        const float cycles = std::floor(t / duration_);
        whole = cycles * stride_;
        t -= cycles * duration_;
    }
    const float f = std::clamp(t / duration_, 0.0f, 1.0f) * static_cast<float>(n);
    // Capping at n - 1 keeps i + 1 inside the table at the clip's very end.
    const int i = std::min(n - 1, static_cast<int>(f));
    return whole + x_[i] + (x_[i + 1] - x_[i]) * (f - static_cast<float>(i));
}

Gait::Gait(const std::vector<std::vector<Touchdown>>& legs, const Travel& travel, float duration, bool loop, float lift)
    : travel_(travel), duration_(duration), loop_(loop), lift_(lift) {
    // A loop repeats its touchdowns a cycle either side, so that every moment has one before and after it.
    for (const auto& tds : legs) {
        std::vector<Touchdown> all;
        for (int k = loop ? -1 : 0; k <= (loop ? 1 : 0); ++k)
            for (const Touchdown& td : tds) all.push_back({td.time + static_cast<float>(k) * duration, td.swing});
        std::sort(all.begin(), all.end(), [](const Touchdown& a, const Touchdown& b) { return a.time < b.time; });
        legs_.push_back(std::move(all));
    }
}

FootPath Gait::At(std::size_t leg, float t) const {
    const auto& all = legs_[leg];
    if (all.empty()) return {-(travel_.At(t) - (loop_ ? travel_.At(0) : 0.0f)), 0, -1};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const float start = all[i].time - all[i].swing;
        if (t >= start && t < all[i].time) {
            const float s = (t - start) / all[i].swing;
            // Each end is taken relative to the body at its own moment, so the swing joins the
            // neighbouring stances without a jump.
            const float from = Plant(all, i == 0 ? -1 : static_cast<int>(i) - 1) - travel_.At(start);
            const float to = Plant(all, static_cast<int>(i)) - travel_.At(all[i].time);
            return {from + (to - from) * Smooth(s), lift_ * std::sin(kPi * s), s};
        }
    }
    int stance = -1;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].time <= t) stance = static_cast<int>(i);
    return {Plant(all, stance) - travel_.At(t), 0, -1};
}

/// The ground position of stance `i` (the one that begins with touchdown i; -1 is the clip's start).
float Gait::Plant(const std::vector<Touchdown>& all, int i) const {
    if (i < 0) return travel_.At(0);
    const float begin = all[i].time;
    const bool last = i + 1 >= static_cast<int>(all.size());
    // A one-shot's last stance is planted where the body stops, so the clip ends in the neutral
    // stance.
    if (!loop_ && last) return travel_.At(duration_);
    const float end = last ? begin + duration_ * 0.5f : all[i + 1].time - all[i + 1].swing;
    // The middle of the travel during the stance: between 2 at touchdown and 4 at lift-off the
    // foot stands at 3, so its offset runs from +1 to -1.
    return 0.5f * (travel_.At(begin) + travel_.At(end));
}

std::vector<std::vector<Touchdown>> TouchdownsOf(const Skeleton& sk, const StateSpec& st, float duration, float travel,
                                                 float hip) {
    const std::size_t legs = sk.legs.size();
    std::vector<std::vector<Touchdown>> out(legs);
    std::vector<float> times;
    const bool rearing = st.kind == Kind::RearStep || st.kind == Kind::RearStepBack || st.kind == Kind::Rear;
    for (const Cue& c : st.cues)
        if (c.sound == "Step") times.push_back(static_cast<float>(c.step) / 15.0f * duration);
    // A single cue in a loop gets a partner half a cycle away for the other foot: 0.8 of the cycle
    // adds 0.3.
    if (st.loop && times.size() == 1) times.push_back(Wrap01(times[0] / duration + 0.5f) * duration);
    if (times.empty() && std::abs(travel) > 0.05f * hip) times = {0.2f * duration, 0.7f * duration};
    const bool run = st.kind == Kind::Run || st.kind == Kind::RunAttack || st.kind == Kind::RunToFlight ||
                     st.kind == Kind::FlightToRun;
    const float duty = run ? 0.3f : 0.6f;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::size_t group = i % 2;
        std::vector<std::size_t> who{group};  // 0: left hind, 1: right hind
        if (legs == 4 && !rearing) who.push_back(group == 0 ? 3 : 2);
        for (std::size_t leg : who) out[leg].push_back({times[i], 0});
    }
    // Swings last the rest of the stride, or until the previous touchdown of the same foot.
    for (auto& tds : out) {
        std::sort(tds.begin(), tds.end(), [](const Touchdown& a, const Touchdown& b) { return a.time < b.time; });
        for (std::size_t i = 0; i < tds.size(); ++i) {
            float gap = st.loop ? duration : tds[i].time + 0.5f * duration;
            if (i > 0)
                gap = tds[i].time - tds[i - 1].time;
            else if (st.loop && tds.size() > 1)
                gap = tds[0].time + duration - tds.back().time;
            const float base = st.loop ? (1 - duty) * duration : std::min(0.35f, 0.35f * duration);
            // Landings 0.4 s apart allow a swing of at most 0.32 s, which leaves time on the
            // ground; the 0.05 s floor wins over this cap.
            tds[i].swing = std::max(0.05f, std::min(base, 0.8f * gap));
            if (!st.loop) tds[i].swing = std::min(tds[i].swing, std::max(0.05f, tds[i].time));
        }
    }
    // A moving one-shot drags no foot behind: a foot without a cue takes its step near the end.
    if (!st.loop && std::abs(travel) > 0.25f * hip) {
        for (std::size_t leg = 0; leg < legs; ++leg)
            if (out[leg].empty() && !(rearing && sk.legs[leg].front))
                out[leg].push_back({0.9f * duration, std::min(0.3f, 0.3f * duration)});
    }
    return out;
}

}  // namespace standins::dinosaurs
