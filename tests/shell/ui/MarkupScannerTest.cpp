// The markup scanners of the animated and chat texts: the same matches as the regular expressions they
// stand for (checked against std::regex on a table and on generated texts), and linear cost on texts built
// to make a backtracking matcher slow.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "shell/ui/MarkupScanner.h"
#include "shell/ui/OccupyScanner.h"

namespace vorn::test {
namespace {

struct Found {
    std::size_t index, length;
    std::string key, phrase;
    bool operator==(const Found&) const = default;
};

std::vector<Found> Of(const std::vector<MarkupMatch>& ms) {
    std::vector<Found> out;
    for (const auto& m : ms) out.push_back({m.index, m.length, std::string(m.key), std::string(m.phrase)});
    return out;
}

// What .NET's Regex.Matches gives for the pattern ("." never matches a line feed; the texts have no "\r",
// which ECMAScript's "." would also refuse).
std::vector<Found> ByRegex(const std::string& text, const std::regex& re, int keyGroup, int phraseGroup) {
    std::vector<Found> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.push_back({static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.length(0)),
                       m[keyGroup].str(), phraseGroup ? m[phraseGroup].str() : std::string()});
    }
    return out;
}

const std::regex kSprite("(<spt>(.+?)</spt>)");
const std::regex kDel("(<del>(.+?)</del>)");
const std::regex kLink("<a=?(.*?)>(.*?)</a>");

void ExpectSameAsRegex(const std::string& text) {
    EXPECT_EQ(Of(MarkupScanner::Sprites(text)), ByRegex(text, kSprite, 2, 0)) << text;
    EXPECT_EQ(Of(MarkupScanner::StruckThrough(text)), ByRegex(text, kDel, 2, 0)) << text;
    EXPECT_EQ(Of(MarkupScanner::Links(text)), ByRegex(text, kLink, 1, 2)) << text;
}

TEST(MarkupScanner, MatchesWhatTheRegularExpressionsMatch) {
    const char* texts[] = {
        "Buy <spt>common_gold</spt> now",
        "<spt></spt></spt>",                    // the inner text is never empty
        "<spt>a\nb</spt> <spt>c</spt>",        // not across a line feed
        "<spt><spt>x</spt></spt>",
        "<del>old</del><del>new</del>",
        "<a=shop>Open shop</a>",
        "<a>no key</a> <a=k>x</a>",
        "<a=k></a>",                            // empty phrase
        "<abc>x</a>",                           // "=" is optional: the key is "bc"
        "<a=k>one\ntwo</a> <a=j>ok</a>",
        "<a=x>y</a</a>",
        "<a</a>x</a>",
        "<a=k><color=#ff0000>red</color></a>",
        "<a=1>a</a><a=2>b</a>",
        "<<spt>>x</spt>",
        "no markup at all",
        "",
        "<spt>x",
        "<a=k>x",
    };
    for (const char* t : texts) ExpectSameAsRegex(t);
}

TEST(MarkupScanner, AgreesWithRegexOnGeneratedTexts) {
    const char* pieces[] = {"<spt>", "</spt>", "<del>", "</del>", "<a", "<a=", ">", "</a>", "\n", "x", "_", "<", "="};
    std::mt19937 rng(7);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int count = static_cast<int>(rng() % 10);
        for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
        ExpectSameAsRegex(text);
        if (HasFailure()) return;
    }
}

TEST(MarkupScanner, ReplaceKeepsTheTextBetweenMatches) {
    const std::string text = "a<spt>x</spt>b<spt>y</spt>c";
    EXPECT_EQ(MarkupScanner::Replace(text, MarkupScanner::Sprites(text),
                                     [](const MarkupMatch& m) { return "[" + std::string(m.key) + "]"; }),
              "a[x]b[y]c");
}

struct OccupyCase {
    std::string text;
    std::vector<std::size_t> runStarts;
    std::vector<std::size_t> runLengths;
    std::vector<int> numbers;
};

TEST(OccupyScanner, NumberedPlaceholders) {
    const std::vector<OccupyCase> cases = {
        {"a<color=#00000200>___</color>b", {18}, {3}, {2}},
        {"<color=#00001200>\n\n__\n</color>", {19}, {2}, {12}},
        {"<color=#0000a000>__</color>", {}, {}, {}},            // not six digits
        {"<color=#00000001>__</color>", {}, {}, {}},            // alpha not 00
        {"<color=#00000000></color>", {}, {}, {}},              // no run
        {"<color=#00000000>_x</color>", {}, {}, {}},
        {"<color=#00000000><color=#00000100>_</color>", {34}, {1}, {1}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> starts, lengths;
        std::vector<int> numbers;
        for (const auto& m : OccupyScanner::Numbered(c.text)) {
            starts.push_back(m.runStart);
            lengths.push_back(m.runLength);
            numbers.push_back(m.number);
        }
        EXPECT_EQ(starts, c.runStarts) << c.text;
        EXPECT_EQ(lengths, c.runLengths) << c.text;
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
    // The same as the pattern of the animated text.
    const std::regex re("(<color=#[0-9]{6}00>)(\n*)(_+)\n*</color>");
    for (const auto& c : cases) {
        std::vector<std::size_t> starts;
        for (auto it = std::sregex_iterator(c.text.begin(), c.text.end(), re); it != std::sregex_iterator(); ++it)
            starts.push_back(static_cast<std::size_t>(it->position(3)));
        EXPECT_EQ(starts, c.runStarts) << c.text;
    }
}

TEST(OccupyScanner, ChatPlaceholdersAreRunsAfterTheInvisibleTag) {
    const std::string text = "x<color=#00000000>\n__</color> <color=#00000100>_</color> <color=#00000000>___</color>";
    const auto runs = OccupyScanner::Chat(text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].runStart, 19u);
    EXPECT_EQ(runs[0].runLength, 2u);
    EXPECT_EQ(runs[0].index, 1u);
    EXPECT_EQ(text.substr(runs[1].runStart, runs[1].runLength), "___");
}

// Texts that make a backtracking matcher rescan the rest of the text at every opening: a long run of
// openings that never close. Counting steps would restate the code; instead the texts are large enough
// (a few MB) that a quadratic scan would not end within the test's time limit.
TEST(MarkupScanner, HostileTextsAreScannedInOnePass) {
    std::string opens;
    for (int i = 0; i < 200000; ++i) opens += "<spt>x<a=<del>";
    EXPECT_TRUE(MarkupScanner::Sprites(opens).empty());
    EXPECT_TRUE(MarkupScanner::StruckThrough(opens).empty());
    EXPECT_TRUE(MarkupScanner::Links(opens).empty());
    std::string tags;
    for (int i = 0; i < 200000; ++i) tags += "<color=#00000000>____";
    EXPECT_TRUE(OccupyScanner::Chat(tags).empty());
    EXPECT_TRUE(OccupyScanner::Numbered(tags).empty());
    // Openings with a line feed before each close: every attempt fails, each costs its own stretch only.
    std::string feeds;
    for (int i = 0; i < 200000; ++i) feeds += "<a=k>x\n</a>";
    EXPECT_TRUE(MarkupScanner::Links(feeds).empty());
}

}  // namespace
}  // namespace vorn::test
