/*
 * Turns a text of touch commands into calls on Input. Parse checks the lines and splits the
 * commands into two queues, one keyed by seconds and one by frame number. FeedDue then walks each
 * queue with its own cursor and hands what is due to Apply. A tap also leaves its finger in a
 * pending list, which the next FeedDue empties.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Input.h"

namespace engine {

Status InputScript::Parse(const std::string& text) {
    // Commands gather here and reach the members only after the last line has passed, so a failed
    // Parse leaves the script loaded before in place.
    std::vector<Command> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) { return Fail("input script line " + std::to_string(number) + ": " + why); };
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string when;
        // Blank and comment-only lines are skipped but still counted, so the number in a message
        // matches the text.
        if (!(words >> when)) continue;
        Command c;
        c.line = number;
        if (when == "at") {
            if (!(words >> c.at) || c.at < 0) return fail("'at' needs a time in seconds");
        } else if (when == "frame") {
            if (!(words >> c.frame) || c.frame < 0) return fail("'frame' needs a frame number");
        } else {
            return fail("expected 'at SECONDS' or 'frame N', got '" + when + "'");
        }
        if (!(words >> c.verb)) return fail("missing command");
        if (c.verb == "down" || c.verb == "move" || c.verb == "tap") {
            if (!(words >> c.position.x >> c.position.y)) return fail(c.verb + " needs x and y");
        } else if (c.verb == "fingers") {
            if (!(words >> c.count >> c.position.x >> c.position.y) || c.count < 1 || c.count > 10)
                return fail("fingers needs a count from 1 to 10, x and y");
        } else if (c.verb != "up" && c.verb != "release") {
            return fail("unknown command '" + c.verb + "'");
        }
        std::string extra;
        if (words >> extra) {
            if (extra != "finger" || !(words >> c.finger) || c.finger < 0 || c.finger > 9)
                return fail("expected 'finger N' (0 to 9) after the command");
        }
        out.push_back(c);
    }
    // Timed and frame-numbered commands each apply in their order; equal moments keep the written order.
    std::stable_sort(out.begin(), out.end(), [](const Command& a, const Command& b) {
        return a.frame >= 0 && b.frame >= 0 ? a.frame < b.frame : (a.frame < 0 && b.frame < 0 && a.at < b.at);
    });
    timed_.clear();
    framed_.clear();
    for (auto& c : out) (c.frame >= 0 ? framed_ : timed_).push_back(c);
    commands_ = std::move(out);
    nextTimed_ = nextFramed_ = 0;
    return {};
}

Status InputScript::LoadFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) return Fail("cannot read input script " + path);
    std::stringstream ss;
    // An empty file gives an empty string, which parses as a script with no commands.
    ss << f.rdbuf();
    return Parse(ss.str());
}

void InputScript::Apply(const Command& c) {
    if (c.verb == "down") Input::FeedDown(c.finger, c.position);
    else if (c.verb == "move") Input::FeedMove(c.finger, c.position);
    else if (c.verb == "up") Input::FeedUp(c.finger);
    else if (c.verb == "release") Input::FeedReleaseAll();
    else if (c.verb == "tap") {
        Input::FeedDown(c.finger, c.position);
        pendingUps_.push_back(c.finger);
    } else if (c.verb == "fingers") {
        // "fingers 3 100 50" puts fingers 0, 1 and 2 at x 100, 120 and 140. No up is queued for
        // them, unlike a tap.
        for (int i = 0; i < c.count; ++i) Input::FeedDown(i, c.position + Vector2{20.f * i, 0});
    }
}

// Pending ups go first, so a finger tapped in the last call can go down again in this one.
// Commands whose moment was passed over are still fed, and the 1e-9 absorbs rounding in a clock
// summed from small steps.
void InputScript::FeedDue(double realTime, long long frame) {
    for (int finger : pendingUps_) Input::FeedUp(finger);
    pendingUps_.clear();
    while (nextFramed_ < framed_.size() && frame >= framed_[nextFramed_].frame) Apply(framed_[nextFramed_++]);
    while (nextTimed_ < timed_.size() && realTime + 1e-9 >= timed_[nextTimed_].at) Apply(timed_[nextTimed_++]);
}

}  // namespace engine
