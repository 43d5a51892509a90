#include "Fakes/FakeWorkspace.h"
#include "Fakes/QtPrinters.h"
#include "Tracking/Classification.h"
#include "Tracking/FrontmostProbe.h"
#include "Tracking/TimeAccumulator.h"
#include "Tracking/TrackingPolicy.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvanta;

TEST(TimeAccumulatorTest, HandsBackWhatTheEndedStretchEarned) {
    const Focus a{QStringLiteral("app:a"), QStringLiteral("A"), false};
    const Focus b{QStringLiteral("app:b"), QStringLiteral("B"), false};
    TimeAccumulator accumulator;

    EXPECT_FALSE(accumulator.advance(a, 100)); // Nothing ran before.
    auto ended = accumulator.advance(b, 107.5);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->key, a.key);
    EXPECT_EQ(ended->seconds, 7.5);

    ended = accumulator.advance(b, 50); // The clock went backwards.
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->key, b.key);
    EXPECT_EQ(ended->seconds, 0);

    ended = accumulator.advance(b, std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->seconds, 0);

    accumulator.advance(b, 60);
    ended = accumulator.advance(std::nullopt, 61);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->seconds, 1);
    EXPECT_FALSE(accumulator.advance(a, 1000)); // The gap belongs to nobody.
}

TEST(TrackingPolicyTest, KnowsTheSystemByIdentifierAndByPlace) {
    struct Row {
        const char* id;
        const char* path;
        bool expected;
    };
    for (const Row& row : {Row{"com.apple.Finder", nullptr, true},
                           {"com.apple.finder.sync", nullptr, true},
                           {"com.apple.finderx", nullptr, false},
                           {"com.apple.finde", nullptr, false},
                           {"COM.APPLE.SCOPEDBOOKMARKAGENT", nullptr, true},
                           {"org.example.tool", nullptr, false},
                           {"org.example.tool", "/System/Library/CoreServices/Tool.app", true},
                           {"org.example.tool", "/system/library/Tool.app", false},
                           {"org.example.tool", "/Applications/Tool.app", false}}) {
        const auto path =
            row.path != nullptr ? std::optional(QString::fromLatin1(row.path)) : std::nullopt;
        EXPECT_EQ(TrackingPolicy::isSystemComponent(QString::fromLatin1(row.id), path),
                  row.expected)
            << row.id;
    }
}

TEST(FrontmostProbeTest, NamesAnApplicationByItsIdentifierWhereItHasNoName) {
    FakeWorkspace workspace;
    EXPECT_FALSE(frontmostFocus(workspace));

    workspace.front = RunningApplication{QStringLiteral("org.Example.App"), {}, {}, {}};
    EXPECT_EQ(frontmostFocus(workspace),
              (Focus{QStringLiteral("org.Example.App"), QStringLiteral("org.Example.App"), false}));

    workspace.front->localizedName = QStringLiteral("Exemplo");
    workspace.front->installLocation = QStringLiteral("/System/Library/App.app");
    EXPECT_EQ(frontmostFocus(workspace),
              (Focus{QStringLiteral("org.Example.App"), QStringLiteral("Exemplo"), true}));

    workspace.front->installLocation.reset();
    workspace.components = {QStringLiteral("org.Example.App")};
    EXPECT_TRUE(frontmostFocus(workspace)->isSystemComponent);

    workspace.front->bundleIdentifier.clear();
    EXPECT_FALSE(frontmostFocus(workspace));
}

TEST(ClassificationTest, ReducesAnAddressToItsHost) {
    struct Row {
        const char* address;
        const char* host; // null: none
    };
    for (const Row& row : {Row{"HTTPS://WWW.Example.COM/path?q#f", "example.com"},
                           {"http://user:secret@example.com:8080/", "example.com"},
                           {"https://www.www.example.com", "www.example.com"},
                           {"https://www2.example.com", "www2.example.com"},
                           {"https://m.example.com", "m.example.com"},
                           {"https://[::1]:80/", "::1"},
                           {"http:///path", nullptr},
                           {"https://www./", nullptr},
                           {"ftp://example.com/", nullptr},
                           {"file:///home/a", nullptr},
                           {"about:blank", nullptr},
                           {"data:text/html,http://example.com", nullptr},
                           {"chrome://newtab/", nullptr},
                           {"example.com", nullptr},
                           {"http://exa mple.com/", nullptr},
                           {"", nullptr},
                           {"não é um endereço", nullptr}}) {
        const auto host = Classification::host(QString::fromUtf8(row.address));
        EXPECT_EQ(host.has_value(), row.host != nullptr) << row.address;
        EXPECT_EQ(host.value_or(QString()), QString::fromLatin1(row.host)) << row.address;
    }
}

TEST(ClassificationTest, SuggestsAFirstCategory) {
    struct Row {
        const char* key;
        Category category;
    };
    for (const Row& row : {Row{"app:com.apple.finder", Category::ignored},
                           {"app:com.apple.Finder", Category::pending},
                           {"app:com.apple.dt.Xcode", Category::production},
                           {"app:com.apple.dt.xcode", Category::pending},
                           {"site:youtube.com", Category::consumption},
                           {"site:music.youtube.com", Category::consumption},
                           {"site:notyoutube.com", Category::pending},
                           {"site:x.com", Category::consumption},
                           {"site:netflix.com.example", Category::pending},
                           {"site:DOCS.Google.com", Category::production},
                           {"site:google.com", Category::pending},
                           {"site:team.notion.site", Category::production},
                           {"browser:youtube.com", Category::pending},
                           {"unknown:x.com", Category::pending},
                           {"site:", Category::pending}}) {
        EXPECT_EQ(Classification::suggested(QString::fromLatin1(row.key)), row.category) << row.key;
    }
}
