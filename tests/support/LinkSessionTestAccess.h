#pragma once

#include "LinkSession.h"

namespace tolvex::test {

// Puts a link session into states that only a conversation with a panel would bring about
// (a keypad that has not reported ready, a probe under way, quiet ticks counted), so that a test
// can start from them without the conversation. Production code changes these only through
// the session's own operations.
struct LinkSessionTestAccess
{
    static void setKeypadBusy(LinkSession& s, int level) { s.keypadBusy_ = level; }
    static void setProbeDone(LinkSession& s, bool done) { s.kpdVersionChecked_ = done; }
    static void setExtendedFraming(LinkSession& s, bool on) { s.extendedFraming_ = on; }
    static void setQuietTicks(LinkSession& s, int ticks) { s.ticksSinceSend_ = ticks; }
    static void setKeypadVersionText(LinkSession& s, const QString& text) { s.keypadVersionText_ = text; }
    static void setKeypadPortOpenFlag(LinkSession& s, bool open) { s.keypadPort_.open = open; }
    static void setModemSilence(LinkSession& s, int count)
    {
        s.modem().clearSilence();
        for (int i = 0; i < count; ++i)
            s.modem().countSilence();
    }
    static void setModemUserRetries(LinkSession& s, int count)
    {
        s.modem().clearUserRetries();
        for (int i = 0; i < count; ++i)
            s.modem().countUserRetry();
    }
};

} // namespace tolvex::test
