// The password window asked for one answer: without a link it says so at once, and an
// identification the panel never answers ends with a message instead of waiting for ever.
#include "FakeLoginHost.h"
#include "OperatorLogin.h"
#include "OperatorPrompts.h"
#include "TimerService.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing_login::FakeLoginHost;

namespace {


class OperatorPromptsTest : public ::testing::Test
{
protected:
    OperatorPromptsTest()
    {
        OperatorPrompts::Link link;
        link.offline = [this] { return panel.isOffline; };
        link.panelReachable = [this] { return reachable; };
        link.error = [this](const QString& text) { errors << text; };
        prompts.setLink(std::move(link));
        // An operator is logged in: the window identifies him again.
        login.openForLogin();
        login.editCode(QStringLiteral("1111"));
        login.pressOk();
        login.onOwnRecord({3, QStringLiteral("Jan"), {}, false});
        timers.advanceBy(OperatorLogin::kLoginCloseMs);
        panel.requests.clear();
    }

    // What the operator does once the window is open (inside the prompt's wait).
    void whenShown(std::function<void()> act)
    {
        QTimer::singleShot(0, [this, act = std::move(act)] {
            ASSERT_TRUE(login.shown());
            act();
        });
    }

    VirtualTimerService timers;
    // The panel never answers the code: nothing answers `requests`.
    FakeLoginHost panel;
    OperatorLogin login{timers, panel};
    OperatorPrompts prompts{login, timers};
    bool reachable = true;
    QStringList errors;
};

TEST_F(OperatorPromptsTest, WithoutALinkThePromptSaysSoAndNeverOpens)
{
    reachable = false;
    EXPECT_EQ(prompts.identify(), std::nullopt);
    EXPECT_EQ(prompts.askCode(QStringLiteral("Załącz czuwanie")), std::nullopt);
    EXPECT_FALSE(login.shown());
    EXPECT_TRUE(panel.requests.isEmpty());
    EXPECT_EQ(errors, QStringList({OperatorPrompts::kNoLinkText, OperatorPrompts::kNoLinkText}));
}

TEST_F(OperatorPromptsTest, AnIdentificationThePanelNeverAnswersEndsWithAMessage)
{
    whenShown([this] {
        login.editCode(QStringLiteral("1111"));
        login.pressOk();
        ASSERT_FALSE(login.fieldEnabled()) << "the field is greyed while the panel is asked";
        timers.advanceBy(OperatorPrompts::kAnswerTimeoutMs - 1);
        ASSERT_TRUE(login.shown()) << "a slow panel still has its time";
        timers.advanceBy(1);
    });
    EXPECT_EQ(prompts.identify(), std::nullopt);
    EXPECT_FALSE(login.shown());
    EXPECT_EQ(panel.requests, QStringList{QStringLiteral("1111")});
    EXPECT_EQ(errors, QStringList{OperatorPrompts::kNoAnswerText});
}

TEST_F(OperatorPromptsTest, AnsweredIdentificationAndOfflineCodeNeedNoMessage)
{
    whenShown([this] {
        login.editCode(QStringLiteral("1111"));
        login.pressOk();
        login.onOwnRecord({3, QStringLiteral("Jan"), {}, true});
        timers.advanceBy(OperatorPrompts::kAnswerTimeoutMs);
    });
    EXPECT_EQ(prompts.identify(), std::optional<int>(3));

    // Working without a connection the code is taken without the panel, link or not.
    panel.isOffline = true;
    reachable = false;
    whenShown([this] {
        login.editCode(QStringLiteral("1111"));
        login.pressOk();
    });
    prompts.identify();
    EXPECT_FALSE(login.shown());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
