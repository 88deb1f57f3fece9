/*
 * Carries out one console line on the simulated modem. The first word picks the verb and the word
 * count must fit it; success, or a refusal by the modem, becomes a PanelCommandResult. A line no
 * verb matches gives nullopt, so the caller can still offer it to another interpreter.
 */
#include "ModemCommand.h"

#include "HayesModem.h"
#include "PanelSimArguments.h"

namespace tolvex {

std::optional<PanelCommandResult> applyModemCommand(HayesModem& modem, QStringView line)
{
    const QList<QStringView> words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return std::nullopt;
    using Outcome = PanelCommandResult::Outcome;
    const QStringView verb = words.front();
    // Extra words make "call" and "drop" fall through to nullopt, whereas "line" claims its verb
    // and answers wrong words with an error. Verbs are compared as typed: "Call" is not matched.
    if (verb == u"call" && words.size() == 1) {
        if (!modem.incomingCall())
            return PanelCommandResult{Outcome::error, QStringLiteral("the line is in use")};
        return PanelCommandResult{Outcome::applied, {}};
    }
    if (verb == u"drop" && words.size() == 1) {
        if (!modem.dropLine()) return PanelCommandResult{Outcome::error, QStringLiteral("no call to drop")};
        return PanelCommandResult{Outcome::applied, {}};
    }
    if (verb == u"line") {
        // Without exactly one word after "line", the condition stays empty and ends in the same
        // error as an unknown name.
        const std::optional<LineCondition> c = words.size() == 2 ? lineConditionFrom(words[1]) : std::nullopt;
        if (!c)
            return PanelCommandResult{
                Outcome::error, QStringLiteral("line needs ok, busy, nodialtone, noanswer or nocarrier")};
        modem.setLineCondition(*c);
        return PanelCommandResult{Outcome::applied, {}};
    }
    return std::nullopt;
}

QString modemCommandHelp()
{
    return QStringLiteral(
        "Modem (with --modem):\n"
        "  call                      the panel calls the workstation: RING every few seconds\n"
        "                            until it answers (ATA, or S0 rings) or the caller gives up\n"
        "  drop                      the telephone line breaks down: NO CARRIER\n"
        "  line ok|busy|nodialtone|noanswer|nocarrier\n"
        "                            what the next dial meets: CONNECT, BUSY, NO DIALTONE,\n"
        "                            NO ANSWER or NO CARRIER\n");
}

} // namespace tolvex
