/*
 * Draws a run as one SVG string. Remote requests become bars sorted by start time, PackLanes gives
 * each bar a lane, and the lane and step counts then fix the height of the picture. A single time
 * scale, widened to cover the latest step or request end, places steps, bars and axis ticks alike.
 * Nothing is written to disk here; the caller gets the text.
 */
#include "app/BootTimeline.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn::app {
namespace {

// The plot itself is 1000 - 20 - 260 = 720 wide. The wide right margin leaves room for step
// labels, which start to the right of their dot even when the dot sits at the end of the axis.
constexpr double kWidth = 1000, kLeft = 20, kRight = 260, kRowHeight = 16, kLaneHeight = 10, kTop = 30;

// One pass over the input, so an ampersand that the escaping itself adds is not escaped again.
// Addresses with a query often hold a bare ampersand, which would make the SVG invalid XML.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Lane of each bar: the first lane whose last bar ended before this one starts.
std::vector<int> PackLanes(const std::vector<const RecordedRequest*>& bars, int& laneCount) {
    std::vector<double> laneEnds;
    std::vector<int> lanes;
    for (const auto* bar : bars) {
        // Ending exactly at the start counts as free: bars 0-2, 1-3 and 2-4 get lanes 0, 1 and 0.
        // The bars must arrive in start order for this to hold.
        auto free = std::find_if(laneEnds.begin(), laneEnds.end(), [&](double end) { return end <= bar->startSeconds; });
        if (free == laneEnds.end()) {
            laneEnds.push_back(bar->endSeconds);
            lanes.push_back(static_cast<int>(laneEnds.size()) - 1);
        } else {
            *free = bar->endSeconds;
            lanes.push_back(static_cast<int>(free - laneEnds.begin()));
        }
    }
    laneCount = static_cast<int>(laneEnds.size());
    return lanes;
}

}  // namespace

std::string RenderBootTimeline(const std::vector<BootStep>& steps, const std::vector<RecordedRequest>& requests,
                               double endSeconds) {
    std::vector<const RecordedRequest*> bars;
    // The floor keeps the division by span in x() away from zero when the run has no length.
    double span = std::max(endSeconds, 0.001);
    for (const auto& r : requests) {
        if (r.local()) continue;
        // The bars point into the caller's vector, so it must not change while the picture is
        // built.
        bars.push_back(&r);
        span = std::max(span, r.finished() ? r.endSeconds : endSeconds);
    }
    for (const auto& step : steps) span = std::max(span, step.seconds);
    // Requests with equal start times keep the order they were recorded in, so the same input
    // gives the same lanes.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const auto* a, const auto* b) { return a->startSeconds < b->startSeconds; });
    const double plot = kWidth - kLeft - kRight;
    // With a span of 10 s, 2.5 s lands at 20 + 720 * 0.25 = 200. The clamp keeps times outside the
    // span on the plot's edges.
    auto x = [&](double seconds) { return kLeft + plot * std::clamp(seconds / span, 0.0, 1.0); };

    int laneCount = 0;
    const std::vector<int> lanes = PackLanes(bars, laneCount);
    // Ten steps and two lanes give stepsBottom 190, lanesTop 214 and height 274, which puts the
    // axis at 250, below the last lane.
    const double stepsBottom = kTop + kRowHeight * static_cast<double>(steps.size());
    const double lanesTop = stepsBottom + 24;
    const double height = lanesTop + kLaneHeight * laneCount + 40;

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{:.0f}\" height=\"{:.0f}\" font-family=\"sans-serif\" "
        "font-size=\"11\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        "<text x=\"{}\" y=\"18\" font-size=\"13\">Boot timeline: {} steps, {} requests, {:.2f} s</text>\n",
        kWidth, height, kLeft, steps.size(), bars.size(), span);
    // Axis with a tick every tenth of the span.
    const double axisY = height - 24;
    svg += fmt::format("<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#444\"/>\n", kLeft, axisY,
                       kLeft + plot, axisY);
    for (int i = 0; i <= 10; ++i) {
        const double t = span * i / 10;
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#ddd\"/>"
            "<text x=\"{0:.1f}\" y=\"{3:.1f}\" text-anchor=\"middle\">{4:.2f} s</text>\n",
            x(t), kTop - 4, axisY, axisY + 14, t);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double y = kTop + kRowHeight * static_cast<double>(i) + kRowHeight / 2;
        svg += fmt::format(
            "<circle cx=\"{0:.1f}\" cy=\"{1:.1f}\" r=\"3\" fill=\"#2a5db0\"/>"
            "<text x=\"{2:.1f}\" y=\"{3:.1f}\">{4} ({5:.2f} s)</text>\n",
            x(steps[i].seconds), y, x(steps[i].seconds) + 6, y + 4, Escape(steps[i].name), steps[i].seconds);
    }
    svg += fmt::format("<text x=\"{}\" y=\"{:.1f}\">requests ({} at most at once)</text>\n", kLeft, lanesTop - 6,
                       laneCount);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const RecordedRequest& r = *bars[i];
        // A request without an end is drawn up to the right edge of the plot.
        const double end = r.finished() ? r.endSeconds : span;
        // The unfinished case comes first because ok is still false while a request runs, and the
        // bar would otherwise turn red.
        const char* colour = !r.finished() ? "#999" : !r.ok ? "#d33" : r.hostRole == "backup" ? "#e90" : "#3a3";
        const std::string outcome = !r.finished() ? "still running"
                                    : r.ok        ? fmt::format("{} bytes", r.bytes)
                                                  : "failed: " + r.reason;
        // Bars are at least one unit wide so that very short requests stay visible, and two units
        // lower than their lane so that neighbours don't touch.
        svg += fmt::format(
            "<rect x=\"{:.2f}\" y=\"{:.1f}\" width=\"{:.2f}\" height=\"{}\" fill=\"{}\"><title>{} {} ({} host, "
            "attempt {}), {:.3f}-{:.3f} s, {}</title></rect>\n",
            x(r.startSeconds), lanesTop + kLaneHeight * lanes[i], std::max(1.0, x(end) - x(r.startSeconds)),
            kLaneHeight - 2, colour, Escape(r.method), Escape(r.url), Escape(r.hostRole), r.attempt, r.startSeconds,
            end, Escape(outcome));
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace vorn::app
