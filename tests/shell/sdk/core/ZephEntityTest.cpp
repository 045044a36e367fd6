// The JSON mapping of SDK entities: open members by node kind, declared properties, key markers, writing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/text/Str.h"
#include "shell/sdk/core/ZephCode.h"
#include "shell/sdk/core/ZephJsonUtil.h"
#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/core/ZephResult.h"

using namespace ZephSDK;

namespace {

// Collects plain engine log lines.
struct LogLines {
    std::vector<std::string> lines;
    // The lambda holds the address of this object, so a LogLines must stay where it was built and
    // not be copied or moved.
    engine::LogSubscription sub = engine::Debug::Subscribe(
        [this](const std::string& c, const std::string&, engine::LogType) { lines.push_back(c); });
    bool Has(const std::string& needle) const {
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
};

// Puts the element type's name before the text, so lists that print alike can be told apart: [1,2]
// of integers gives "Int32:[1,2]".
std::string ListText(const ZephValue& v) {
    auto* l = std::get_if<std::shared_ptr<ZephList>>(&v);
    // Covers both a value of another kind and a list pointer that is null.
    if (!l || !*l) return "<not a list>";
    std::string kind = (*l)->elementType->name;
    return kind + ":" + JsonImplWithNodeTree::listToString(l->get());
}

}  // namespace

// Open members stored by node kind; each row reads one document into a fresh ZephParam.
TEST(ZephParamReading, OpenMembersByNodeKind) {
    struct Case {
        const char* json;
        const char* key;
        ZephText text;          // get(key)
        const char* listText;   // the object member as list (nullptr: not a list)
    };
    // The first element settles the type of the whole list and the rest are converted to it:
    // [1,2.5] becomes Int32 and 2.5 is cut to 2, [1.5,2] stays Double, and [true,0] turns 0 into
    // False. In a list of objects, the stray "s" becomes a ZephParam holding its JSON text under
    // _result_.
    const Case cases[] = {
        {R"({"a":null})", "a", std::nullopt, nullptr},
        {R"({"n":5,"b":true})", "n", "5", nullptr},
        {R"({"n":5,"b":true})", "b", "True", nullptr},
        {R"({"f":2.5})", "f", "2.5", nullptr},
        {R"({"f":1.0})", "f", "1", nullptr},  // numbers are floats: 1.0 and 1 read alike
        {R"({"big":12345678901234567})", "big", "12345678901234567", nullptr},
        {R"({"l":[]})", "l", std::nullopt, nullptr},
        {R"({"l":[1,2.5]})", "l", "[1,2]", "Int32:[1,2]"},
        {R"({"l":[1.5,2]})", "l", "[1.5,2]", "Double:[1.5,2]"},
        {R"({"l":[1.0,2.5]})", "l", "[1,2]", "Int32:[1,2]"},  // first element's text "1" has no "."
        {R"({"l":["x",3]})", "l", "[x,3]", "String:[x,3]"},
        {R"({"l":[true,0]})", "l", "[True,False]", "Boolean:[True,False]"},
        {R"({"l":[{"a":"1"},"s"]})", "l", R"([{"a":"1"},{"_result_":"\"s\""}])", "ZephParam:[{\"a\":\"1\"},{\"_result_\":\"\\\"s\\\"\"}]"},
        {R"({"l":[[1]]})", "l", std::nullopt, nullptr},
        {R"({"o":{"x":"1"}})", "o", R"({"x":"1"})", nullptr},
        {R"({"s":"\u4e2d\u6587"})", "s", "中文", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ZephParam p(c.json);
        EXPECT_EQ(p.get(c.key), c.text);
        // Rows without a list text leave the object view unchecked.
        if (c.listText) {
            EXPECT_EQ(ListText(p.getObj(c.key)), c.listText);
        }
    }
}

TEST(ZephParamReading, NestedMembersAndTypedViews) {
    ZephParam p(R"({"n":5,"b":true,"o":{"x":"1","deep":{"y":[1,2]}},"t":"TRUE","w":"yes","s":"abc"})");
    EXPECT_EQ(p.get<std::int32_t>("n", 0), 5);
    EXPECT_TRUE(p.get<bool>("b", false));
    // Bool text is matched ignoring case, so "TRUE" counts as true.
    EXPECT_TRUE(p.get<bool>("t", false));
    EXPECT_FALSE(p.get<bool>("w", true));  // present text: the default is not used
    EXPECT_EQ(p.get<std::int32_t>("missing", 7), 7);
    // "abc" cannot be read as a number, so the default 7 comes back. This differs from bool, where
    // unusable text gives false and the default is ignored.
    EXPECT_EQ(p.get<std::int32_t>("s", 7), 7);
    EXPECT_DOUBLE_EQ(p.get<double>("n", 0.0), 5.0);
    auto o = p.getObjAs<ZephParam>("o");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get("x"), "1");
    auto deep = o->getObjAs<ZephParam>("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->get("y"), "[1,2]");
    // The same nested object reached through the typed get in place of getObjAs; both give a
    // usable record.
    auto rec = p.get<std::shared_ptr<ZephParam>>("o", nullptr);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->get("x"), "1");
}

TEST(ZephParamReading, NonObjectTextIsKeptAsResult) {
    // ZephParam keeps such text as its result, while a plain ZephEntity drops it and stays empty.
    // Even a lone "{" is kept, unlike the longer unfinished objects in the next test.
    for (const char* text : {"abc", "[1,2]", "{", "1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ZephParam(text).getReslut(), text);
        ZephEntity e;
        e.fromJson(text);
        EXPECT_EQ(e.toJson(), "{}");
    }
    // Null and empty text both give an entity without members; no result member is made for them.
    EXPECT_EQ(ZephParam(ZephText()).toJson(), "{}");
    EXPECT_EQ(ZephParam("").toJson(), "{}");
}

TEST(ZephParamReading, MalformedObjectTextIsDroppedWithoutItsContent) {
    LogLines log;
    ZephParam p(R"({"token":"s3cr3t", )");
    EXPECT_EQ(p.toJson(), "{}");
    EXPECT_TRUE(log.Has("ZephJson parse error"));
    // The error report must not quote the document, since what fails to parse may hold a secret.
    EXPECT_FALSE(log.Has("s3cr3t"));
    // 5000 brackets that are never closed, as a strain on a parser that recurses per level: the
    // outcome must again be an empty entity.
    std::string deep(5000, '[');
    ZephParam d("{\"a\":" + deep);
    EXPECT_EQ(d.toJson(), "{}");
}

TEST(ZephParamReading, RepeatedReadMergesAndRaisesOnDuplicateObjects) {
    ZephParam p(R"({"a":"1"})");
    // Text members are simply overwritten: "a" goes from "1" to "3" but keeps its first place, and
    // "b" is added after it.
    p.fromJson(R"({"b":"2","a":"3"})");
    EXPECT_EQ(p.toJson(), R"({"a":"3","b":"2"})");

    const char* doc = R"({"s":"x","o":{"k":1},"l":[1]})";
    ZephParam q(doc);
    // Here the second read meets "o" and "l", which are already stored as objects. Those are not
    // overwritten but raise, and the text member read before is still there afterwards.
    EXPECT_THROW(q.fromJson(doc), ZephDuplicateKeyError);
    EXPECT_EQ(q.get("s"), "x");
    // Keys differing only in case are one key of the open maps.
    EXPECT_THROW(ZephParam(R"({"o":{},"O":{}})"), ZephDuplicateKeyError);
}

TEST(ZephEntityMembers, KeysIgnoreCaseAndKeepFirstSpelling) {
    ZephParam p;
    p.put("Key", "a");
    EXPECT_EQ(p.get("KEY"), "a");
    // Finds the entry made as "Key" and changes its value only; the spelling of the first put is
    // the one written.
    p.put("KEY", "b");
    EXPECT_EQ(p.toJson(), R"({"Key":"b"})");
    // A null is stored, not ignored: toJson passes over it, but the writer called with true below
    // prints "x":null.
    p.put("x", std::nullopt);
    EXPECT_EQ(p.toJson(), R"({"Key":"b"})");
    EXPECT_EQ(p.get("x"), std::nullopt);
    EXPECT_EQ(JsonImplWithNodeTree::ZephEntityToJsonString(&p, true, nullptr), R"({"Key":"b","x":null})");

    p.putObj("child", std::make_shared<ZephParam>(R"({"z":"1"})"));
    // Unlike put, putObj refuses a key that is already taken, also in another case. The first
    // child stays in place, as the next check shows.
    EXPECT_THROW(p.putObj("CHILD", 1), ZephDuplicateKeyError);
    EXPECT_EQ(p.get("child"), R"({"z":"1"})");
    // A missing key gives a null value and does not throw.
    EXPECT_TRUE(IsNullValue(p.getObj("nothing")));
}

TEST(ZephEntityMembers, FromMergesAnotherEntitysMembers) {
    ZephParam a(R"({"x":"1","o":{"k":"v"}})");
    ZephResult r;
    // from returns the entity itself, which allows the chain, and a null source adds nothing.
    r.from(&a).from(nullptr);
    // "code" was never set but is a plain number, so it is written as 0; the null msg and data are
    // left out.
    EXPECT_EQ(r.toJson(), R"({"code":0,"x":"1","o":{"k":"v"}})");
}

TEST(ZephEntityMembers, OpenObjectsAreSharedNotCopied) {
    auto child = std::make_shared<ZephParam>();
    ZephParam p;
    p.putObj("c", child);
    // Changed after the child was handed over, and still seen in the output, because the entity
    // holds the same object.
    child->put("late", "1");
    EXPECT_EQ(p.toJson(), R"({"c":{"late":"1"}})");
}

TEST(ZephEntityMembers, ListTextAndParseList) {
    // Strings are joined without quotes or escapes, so this text cannot in general be parsed back
    // as JSON.
    EXPECT_EQ(ZephEntity::listToString(std::vector<std::string>{"a", "b"}), "[a,b]");
    auto r1 = std::make_shared<ZephParam>(R"({"k":"1"})");
    auto r2 = std::make_shared<ZephParam>(R"({"k":"2"})");
    EXPECT_EQ(ZephEntity::listToString(std::vector<std::shared_ptr<ZephParam>>{r1, r2}), R"([{"k":"1"},{"k":"2"}])");
    EXPECT_EQ(ZephEntity::listToString(nullptr), "[]");

    // Each element is converted to the requested type: 1 becomes "1" and true becomes "True". For
    // integers below, 2.9 is cut to 2 and the text "3" is parsed.
    EXPECT_EQ(ZephJsonUtil::parseList<std::string>(R"(["a",1,true])"), (std::vector<std::string>{"a", "1", "True"}));
    EXPECT_EQ(ZephJsonUtil::parseList<std::int32_t>("[1,2.9,\"3\"]"), (std::vector<std::int32_t>{1, 2, 3}));
    // Text that is no array and text that does not parse both give an empty list, so a caller
    // cannot tell them from "[]".
    EXPECT_TRUE(ZephJsonUtil::parseList<std::int32_t>("{\"a\":1}").empty());
    EXPECT_TRUE(ZephJsonUtil::parseList<std::int32_t>("[1,").empty());
    // The second element is a string that itself holds JSON, and it is parsed into a record like
    // the first.
    auto recs = ZephJsonUtil::parseList<std::shared_ptr<ZephParam>>(R"([{"a":"1"},"{\"b\":\"2\"}"])");
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]->get("a"), "1");
    EXPECT_EQ(recs[1]->get("b"), "2");
}

TEST(ZephResultReading, DeclaredPropertiesTakeTheirMembers) {
    ZephResult r(R"({"code":"1","msg":"ok","data":{"k":"v"},"_id_":"7"})");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.msg, "ok");
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.data->get("k"), "v");
    EXPECT_TRUE(ZephCode::isSucc(r.code));
    // _id_ is not a declared property, so it lands among the open members, while code, msg and
    // data fill their fields.
    EXPECT_EQ(r.get("_id_"), "7");
    EXPECT_EQ(r.get("code"), "1");
    EXPECT_EQ(r.get("CODE"), "1");
    // Declared properties are written first in their declared order, then the open members. code
    // arrived as the text "1" and leaves as a number.
    EXPECT_EQ(r.toJson(), R"({"code":1,"msg":"ok","data":{"k":"v"},"_id_":"7"})");

    // Property names match ignoring case; a string member holding JSON text fills a record.
    ZephResult s(R"({"Code":-2.7,"MSG":3,"Data":"{\"k\":\"w\"}"})");
    // The fraction is cut towards zero: -2.7 gives -2, not -3.
    EXPECT_EQ(s.code, -2);
    EXPECT_EQ(s.msg, "3");
    ASSERT_NE(s.data, nullptr);
    EXPECT_EQ(s.data->get("k"), "w");
    // Zero is a failure too; a fresh ZephResult, whose code is 0, therefore does not count as
    // success.
    EXPECT_FALSE(ZephCode::isSucc(0));
    EXPECT_FALSE(ZephCode::isSucc(s.code));
}

TEST(ZephResultWriting, OpenMemberOfAPropertyNameWinsInThePropertysPlace) {
    ZephResult r;
    r.code = 3;
    // The open member hides the property when writing and reading: "9" appears as text where 3
    // would have stood, ahead of "extra".
    r.put("code", "9");
    r.put("extra", "e");
    EXPECT_EQ(r.toJson(), R"({"code":"9","extra":"e"})");
    EXPECT_EQ(r.get("code"), "9");
}

// A record with every kind of property and marker, to pin the property walk.
namespace {
// There is no enumerator for 0, yet text that matches no name, such as "7x", leaves the property
// at 0.
enum class Color { Red = 1, Green = 2 };
// The pointer parameter only selects the overload for Color and is never read. The enumerator
// table is what lets text such as "green" be turned into 2.
const ZephType& ZephEnumType(Color*) {
    static const ZephType t = [] {
        ZephType e(ZephTypeKind::Enum, "Color");
        e.enumerators = {{"Red", 1}, {"Green", 2}};
        return e;
    }();
    return t;
}
// Needs static storage, as its address is kept both by the Sample constructor and by the marker on
// "custom".
inline constexpr ZephMarkerType MyKeyMarker{"MyKeyAttribute", false};

// Numbers, flag and color are written even when untouched, which explains the
// "big":0,"ratio":0,"flag":false,"color":1 in most expected texts below. Null texts and unset
// lists are left out.
class Sample : public ZephParam {
public:
    ZephText alias;
    ZephText hidden;
    ZephText plain;
    std::int64_t big = 0;
    float ratio = 0;
    bool flag = false;
    Color color = Color::Red;
    std::optional<std::vector<std::shared_ptr<ZephResult>>> results;
    std::optional<std::vector<std::int32_t>> numbers;
    ZephText custom;

    Sample() { _attrJsonKeyType = &MyKeyMarker; }
    static const ZephClass& Class() {
        // The order of this list matters: it is the order of writing, and on reading the ignore
        // marker on "hidden" affects the marked properties after it. Moving an entry changes the
        // expected texts.
        static const ZephClass c = ZephClass::Define<Sample, ZephParam>(
            "Sample", {ZephProperty::Field<&Sample::alias>("alias", {JsonKeyIn("a1|a2"), JsonKeyOut("o1|o2")}),
                       ZephProperty::Field<&Sample::hidden>("hidden", {JsonKeyIgnore()}),
                       ZephProperty::Field<&Sample::plain>("plain"),
                       ZephProperty::Field<&Sample::big>("big"),
                       ZephProperty::Field<&Sample::ratio>("ratio"),
                       ZephProperty::Field<&Sample::flag>("flag"),
                       ZephProperty::Field<&Sample::color>("color"),
                       ZephProperty::Field<&Sample::results>("results"),
                       ZephProperty::Field<&Sample::numbers>("numbers"),
                       ZephProperty::Field<&Sample::custom>("custom", {{&MyKeyMarker, "cust|c2"}})});
        return c;
    }
    const ZephClass& zephClass() const override { return Class(); }
};
}  // namespace

TEST(ZephRecordMapping, MarkersTypesAndConversions) {
    struct Case {
        const char* json;
        std::string expect;  // toJson after reading into a fresh Sample
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that integer text is
    // read without a detour through floating point. In the row with 2.5, 2 and "7x" the
    // conversions fail and leave 0, false and 0. In "results" the element "x" is no object and
    // becomes an empty record with code 0.
    const Case cases[] = {
        // In-aliases read, out-aliases write the value under each key.
        {R"({"a2":"x"})", R"({"o1":"x","o2":"x","big":0,"ratio":0,"flag":false,"color":1})"},
        // The ignore marker drops the member; a later marked property is passed over too, so "c2" is dropped.
        {R"({"hidden":"h","plain":"p"})", R"({"plain":"p","big":0,"ratio":0,"flag":false,"color":1})"},
        {R"({"big":"9007199254740993","ratio":0.1,"flag":"1","color":"green"})",
         R"({"big":9007199254740993,"ratio":0.1,"flag":true,"color":2})"},
        {R"({"big":2.5,"flag":2,"color":"7x"})", R"({"big":0,"ratio":0,"flag":false,"color":0})"},
        {R"({"results":[{"code":1},"x"],"numbers":[1,"2",3.7]})",
         R"({"big":0,"ratio":0,"flag":false,"color":1,"results":[{"code":1},{"code":0}],"numbers":[1,2,3]})"},
        // "hidden" sets the ignore flag for every member, so the marked "custom" never matches and even an
        // unknown member is dropped instead of stored.
        {R"({"custom":"c","zzz":"1"})", R"({"big":0,"ratio":0,"flag":false,"color":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new record per row, because reading merges into what is already there.
        Sample s;
        s.fromJson(c.json);
        EXPECT_EQ(s.toJson(), c.expect);
    }
}

TEST(ZephRecordMapping, NominatedKeyMarkerNamesTheWrittenKey) {
    Sample s;
    // Set directly, since reading cannot reach this property. Only the first name of "cust|c2" is
    // written, whereas out aliases such as "o1|o2" are all written.
    s.custom = "c";
    EXPECT_EQ(s.toJson(), R"({"big":0,"ratio":0,"flag":false,"color":1,"cust":"c"})");
    // A caller's out-marker kind takes precedence over the property's own out aliases.
    s.alias = "x";
    EXPECT_EQ(JsonImplWithNodeTree::ZephEntityToJsonString(&s, false, &Markers::JsonKeyInAttribute),
              R"({"a1":"x","a2":"x","big":0,"ratio":0,"flag":false,"color":1,"cust":"c"})");
}

TEST(ZephRecordMapping, ListFromNonArrayIsReportedAndAbandoned) {
    LogLines log;
    Sample s;
    // "numbers" expects an array but gets a text. The failure is confined to that member: reading
    // goes on and "plain" is still filled.
    s.fromJson(R"({"numbers":"3","plain":"p"})");
    EXPECT_FALSE(s.numbers.has_value());
    EXPECT_EQ(s.get("numbers"), std::nullopt);  // neither assigned nor stored
    EXPECT_EQ(s.plain, "p");
    EXPECT_TRUE(log.Has("ZephJson SetValue(Sample, ) err: "));
}

// The direct writer must give the node tree's text byte for byte, and decline what it cannot.
TEST(ZephEntityWriting, DirectTextEqualsTheNodeTree) {
    std::vector<std::shared_ptr<ZephParam>> cases;
    cases.push_back(std::make_shared<ZephParam>(R"({"s":"q\"\\\n\t\u0001\u001f\u007f/中","n":-5,"f":[1.5,2,1e300],"b":[true,false]})"));
    cases.push_back(std::make_shared<ZephParam>(R"({"o":{"l":[{"x":"1"},{}],"e":[]},"k":"v"})"));
    auto bad = std::make_shared<ZephParam>();
    bad->put("bad\xff", "x\xc3\x28").put("ok", "y");  // not UTF-8: the node tree replaces the bytes
    cases.push_back(bad);
    auto clash = std::make_shared<ZephParam>();
    clash->put("same", "text");
    clash->putObj("same", 7);  // an object member of a text member's key replaces it in place
    cases.push_back(clash);
    auto typed = std::make_shared<ZephParam>();
    typed->putObj("r", std::make_shared<ZephResult>(R"({"code":1})"));
    // Must be written as 0.1, the short text of the float, and not with the extra digits that
    // widening it to double brings in.
    typed->putObj("f", 0.1f);
    // 2^60 has 19 digits and must be written in full, without an exponent.
    typed->putObj("i64", std::int64_t{1} << 60);
    cases.push_back(typed);
    for (const auto& p : cases) {
        std::string tree = JsonImplWithNodeTree::ZephEntityToJSONObject(p.get(), false, nullptr).ToString();
        EXPECT_EQ(p->toJson(), tree);
    }
    // Fixed texts besides the comparison above, which would still pass if both writers made the
    // same mistake.
    EXPECT_EQ(clash->toJson(), R"({"same":7})");
    EXPECT_EQ(typed->toJson(), R"({"r":{"code":1},"f":0.1,"i64":1152921504606846976})");
}

// The keys' quick comparison answers as the engine's full ordinal ignore-case comparison does.
TEST(ZephKeyCompare, AnswersAsTheFullComparison) {
    // "[" and "{", like "_" and 0x7F, differ by 0x20 just as "A" and "a" do, but are no letters,
    // so merely masking that bit would wrongly match them. Other rows take letters outside ASCII,
    // the Kelvin sign against "k", and bytes that are not complete UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"uid", "UID"},       {"uid", "uidx"},     {"", ""},           {"", "a"},
        {"_id_", "_ID_"},     {"a_", "A\x7f"},     {"[", "{"},         {"roleName", "rolename"},
        {"名字", "名字"},     {"a名", "A名"},      {"名a", "名B"},     {"straße", "STRASSE"},
        {"ı", "I"},           {"i", "I"},          {"Ä", "ä"},         {"xÄ", "Xä "},
        {"\xC3", "\xC3"},     {"k", "\xE2\x84\xAA"}, {"ab\xff", "AB\xff"},
    };
    // Compared in both orders, since a shortcut that looks at one side first could answer
    // differently when the arguments are swapped.
    for (const auto& [a, b] : cases) {
        const bool full = engine::Str::Equals(a, b, engine::StringComparison::OrdinalIgnoreCase);
        EXPECT_EQ(CaseFold::Equals(a, b), full) << a << " / " << b;
        EXPECT_EQ(CaseFold::Equals(b, a), full) << b << " / " << a;
    }
}
