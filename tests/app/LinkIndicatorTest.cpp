#include "LinkIndicator.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

class LinkIndicatorTest : public SessionTest
{
protected:
    LinkIndicator indicator{session};
};

// The bar's texts follow the port: its name while open, "nieaktywny" once closed or when it did
// not open, and the offline title whenever the workstation works without a connection.
TEST_F(LinkIndicatorTest, HintsFollowThePort)
{
    int changes = 0;
    QObject::connect(&indicator, &LinkIndicator::hintsChanged, [&changes] { ++changes; });

    ASSERT_TRUE(session.connectKeypad(QStringLiteral("com5")));
    EXPECT_EQ(indicator.linkHint(), QStringLiteral("Port COM5 aktywny"));
    EXPECT_EQ(indicator.mainHint(), QStringLiteral("Tolvex na COM5"));

    session.closeKeypadPort();
    EXPECT_EQ(indicator.linkHint(), QStringLiteral("Port COM nieaktywny"));
    EXPECT_EQ(indicator.mainHint(), QStringLiteral("Tolvex"));

    session.setOffline(true);
    ASSERT_TRUE(session.openKeypadPort(false));
    EXPECT_EQ(indicator.mainHint(), QStringLiteral("Tolvex - bez połączenia"));
    session.closeKeypadPort();
    EXPECT_EQ(indicator.mainHint(), QStringLiteral("Tolvex - bez połączenia"));

    session.setOffline(false);
    port.openSucceeds = false;
    EXPECT_FALSE(session.connectKeypad(QStringLiteral("com7")));
    EXPECT_EQ(indicator.linkHint(), QStringLiteral("Port COM nieaktywny"));
    EXPECT_EQ(LinkIndicator::portUnavailableText(QStringLiteral("COM7")),
              QStringLiteral("Port COM7 niedostępny lub już w użyciu. "));
    EXPECT_GE(changes, 5);
}

// The picture is blank without a link, shows the first picture as soon as a link is up, and
// alternates between the two pictures with every message.
TEST_F(LinkIndicatorTest, PictureBlinksWithTheTrafficAndIsBlankWithoutALink)
{
    std::vector<int> shown;
    QObject::connect(&indicator, &LinkIndicator::imageChanged, [&shown](int image) { shown.push_back(image); });
    indicator.setLinkUp(false);
    EXPECT_EQ(indicator.image(), 0);
    indicator.setLinkUp(true);
    EXPECT_EQ(indicator.image(), 1);
    indicator.setLinkUp(true);
    for (int i = 0; i < 3; ++i)
        session.deliver(LinkMessage::fromBytes(Bytes{30, 1}), 0);
    EXPECT_EQ(indicator.image(), 2);
    indicator.setLinkUp(false);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2, 0}));
}

} // namespace
