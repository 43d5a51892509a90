#include "Fakes/FakeWorkspace.h"
#include "Fakes/QtPrinters.h"
#include "Tracking/Classification.h"
#include "Tracking/FrontmostProbe.h"
#include "Tracking/KeyOrder.h"
#include "Tracking/TimeAccumulator.h"
#include "Tracking/TrackingPolicy.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvanta;
using namespace Qt::StringLiterals;

TEST(TimeAccumulatorTest, AClockThatWentBackEarnsNothing) {
    TimeAccumulator accumulator;
    const Focus a{u"app:a"_s, {}};
    accumulator.advance(a, 100);
    for (const double now : {50.0, std::numeric_limits<double>::quiet_NaN(), 60.0}) {
        EXPECT_EQ(accumulator.advance(a, now)->seconds, 0);
    }
    EXPECT_EQ(accumulator.advance(std::nullopt, 61)->seconds, 1);
}

TEST(TrackingPolicyTest, KnowsTheSystemByIdentifierAndByPlace) {
    for (const auto& [id, path, expected] :
         {std::tuple("com.apple.Finder", "", true),
          {"com.apple.finder.sync", "", true},
          {"com.apple.finderx", "", false},
          {"COM.APPLE.SCOPEDBOOKMARKAGENT", "", true},
          {"org.example.tool", "/System/Library/CoreServices/Tool.app", true},
          {"org.example.tool", "/system/library/Tool.app", false},
          {"org.example.tool", "/Applications/Tool.app", false}}) {
        EXPECT_EQ(TrackingPolicy::isSystemComponent(QLatin1StringView(id), QLatin1StringView(path)),
                  expected)
            << id << path;
    }
}

TEST(FrontmostProbeTest, NamesAnApplicationByItsIdentifierWhereItHasNoName) {
    FakeWorkspace workspace;
    const QString id = u"org.Example.App"_s;
    workspace.front = RunningApplication{id, {}, {}, {}};
    EXPECT_EQ(frontmostFocus(workspace), (Focus{id, id, false}));
    workspace.front->localizedName = u"Exemplo"_s;
    workspace.front->installLocation = u"/System/Library/App.app"_s;
    EXPECT_EQ(frontmostFocus(workspace), (Focus{id, u"Exemplo"_s, true}));
    workspace.front->installLocation.reset();
    workspace.components = {id};
    EXPECT_TRUE(frontmostFocus(workspace)->isSystemComponent);
    workspace.front->bundleIdentifier.clear();
    EXPECT_FALSE(frontmostFocus(workspace));
}

TEST(ClassificationTest, ReducesAnAddressToItsHost) {
    for (const auto& [address, host] :
         {std::pair(u"HTTPS://WWW.Example.COM/path?q#f"_s, u"example.com"_s),
          {u"http://user:secret@example.com:8080/"_s, u"example.com"_s},
          {u"https://www.www.example.com"_s, u"www.example.com"_s},
          {u"https://www2.example.com"_s, u"www2.example.com"_s},
          {u"https://[::1]:80/"_s, u"::1"_s},
          {u"https://-abc-.example.com"_s, u"-abc-.example.com"_s},
          {u"https://a~b.example.com"_s, u"a~b.example.com"_s},
          {u"https://foo.09.."_s, u"foo.09.."_s},
          {u"https://M\u00FCnchen.example"_s, u"xn--mnchen-3ya.example"_s},
          {u"https://m%C3%BCnchen.example"_s, u"xn--mnchen-3ya.example"_s},
          {u"https://example.com\\path"_s, u"example.com"_s}}) {
        EXPECT_EQ(Classification::host(address), host) << qPrintable(address);
    }
    for (const char* address :
         {"http:///path", "https://www./", "ftp://example.com/", "about:blank",
          "data:text/html,http://example.com", "example.com", "http://exa mple.com/",
          "http://exa%20mple.com/", "https://[1]/", "https://[::1", "https:", "https:/", ":", ""}) {
        EXPECT_FALSE(Classification::host(QLatin1StringView(address))) << address;
    }
}

TEST(ClassificationTest, SuggestsAFirstCategory) {
    for (const auto& [key, category] : {std::pair("app:com.apple.finder", Category::ignored),
                                        {"app:com.apple.Finder", Category::pending},
                                        {"app:com.apple.dt.Xcode", Category::production},
                                        {"app:com.apple.dt.xcode", Category::pending},
                                        {"site:youtube.com", Category::consumption},
                                        {"site:music.youtube.com", Category::consumption},
                                        {"site:notyoutube.com", Category::pending},
                                        {"site:netflix.com.example", Category::pending},
                                        {"site:DOCS.Google.com", Category::production},
                                        {"site:google.com", Category::pending},
                                        {"browser:youtube.com", Category::pending},
                                        {"site:", Category::pending}}) {
        EXPECT_EQ(Classification::suggested(QLatin1StringView(key)), category) << key;
    }
}

TEST(KeyOrderTest, IsThatOfTheComposedCharacters) {
    using Order = std::weak_ordering;
    for (const auto& [a, b, expected] :
         {std::tuple(u""_s, u"a"_s, Order::less),
          {u"app:B"_s, u"app:a"_s, Order::less},
          {u"z"_s, u"\u00e9"_s, Order::less},
          {u"\u00e9"_s, u"e\u0301"_s, Order::equivalent},
          {u"\u00e9a"_s, u"e\u0301b"_s, Order::less},
          {u"\U00010000"_s, u"\uE000"_s, Order::greater},
          {u"\u212B"_s, u"\u00C5"_s, Order::equivalent}}) { // Ångström.
        EXPECT_EQ(compareKeys(a, b), expected) << qPrintable(a) << " " << qPrintable(b);
        EXPECT_EQ(compareKeys(b, a), 0 <=> expected) << qPrintable(b) << " " << qPrintable(a);
    }
}
