// The program's Russian translation kept whole and alike: every text the sources mark has a
// finished translation in translations/tolvex_ru.ts (lupdate reads the sources into a scratch
// file, as the build target tolvex_lupdate does), the translations keep what the program relies
// on (placeholders, accelerators, line breaks, surrounding blanks), the terms of the glossary are
// translated the same way everywhere (the program's texts and the Russian event-text library),
// and no Polish text of the windows is left unmarked.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

// One message of a .ts file. Context, source and comment together tell it from other messages,
// while translation and finished say how far it has been translated.
struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    // Set by readTs only when the translation element has no type attribute and its text is not
    // empty.
    bool finished = false;

    // Names the message in failure lists and glossary pairs, for example tolvex::X: "Zamknij".
    QString where() const { return context + QStringLiteral(": \"") + source + QLatin1Char('"'); }
};

using Key = std::tuple<QString, QString, QString>;

// TOLVEX_SOURCE_DIR must be a string literal supplied by the build, since QStringLiteral takes
// nothing else.
QString sourceRoot()
{
    return QStringLiteral(TOLVEX_SOURCE_DIR);
}

// The text of an element of a .ts file: lupdate writes a carriage return as <byte value="xd"/>.
QString elementText(QXmlStreamReader& xml)
{
    QString text;
    // A copy is needed because the reader's name() is a view of the current token, and readNext()
    // below moves on from it.
    const QString name = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text();
        // The value is a hexadecimal number after an "x": for "xd", mid(1) leaves "d", which base
        // 16 reads as 13, the carriage return.
        if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
        // Ends on the element's own closing tag. The end of a nested byte element has another
        // name, so the text after it is still gathered.
        if (xml.isEndElement() && xml.name() == name) break;
    }
    return text;
}

// Reads the file as a stream and adds a message when its translation element is met, so a message
// without that element is not returned. A file that cannot be opened records a failure and gives
// an empty list.
std::vector<Message> readTs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    // Holds for all messages that follow, until the next name element replaces it.
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = elementText(xml);
        } else if (name == QLatin1String("message")) {
            // Starts from a blank message, because the comment element is optional and the
            // previous message's comment would otherwise carry over.
            message = Message{context, {}, {}, {}, false};
        } else if (name == QLatin1String("source")) {
            message.source = elementText(xml);
        } else if (name == QLatin1String("comment")) {
            message.comment = elementText(xml);
        } else if (name == QLatin1String("translation")) {
            // The attributes belong to the start tag, so they are read before elementText moves
            // the reader to the closing tag.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = elementText(xml);
            // Any type, such as "unfinished" or "vanished", means the translation does not count,
            // even if it has text.
            message.finished = type.isEmpty() && !message.translation.isEmpty();
            // The message is complete here only because source and comment come before translation
            // in the file.
            messages.push_back(message);
        }
    }
    // A parse error also ends the loop, since atEnd() is then true. The messages read so far are
    // still returned, but the test fails.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// Splits a list that the build passes as one string: "a|b" becomes a and b, and empty pieces are
// dropped so that they do not reach lupdate as empty arguments.
QStringList listFromDefinition(const char* joined)
{
    return QString::fromUtf8(joined).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// What lupdate finds in the sources now, read with the options of the build's own target (once
// for all the tests).
std::vector<Message> readSources()
{
    // The folder is deleted when this object goes out of scope, so the .ts file has to be read
    // into memory before the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ADD_FAILURE() << "no scratch folder";
        return {};
    }
    const QString ts = scratch.filePath(QStringLiteral("sources.ts"));
    QProcess lupdate;
    // Merging the error channel into the output lets the single readAll() calls below pick up
    // warnings and errors too.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TOLVEX_LUPDATE), listFromDefinition(TOLVEX_LUPDATE_OPTIONS) +
                                                      listFromDefinition(TOLVEX_TRANSLATED_FOLDERS) +
                                                      QStringList{QStringLiteral("-ts"), ts});
    // A guard against a hung tool, not a measure of its speed.
    if (!lupdate.waitForFinished(300'000) || lupdate.exitCode() != 0) {
        // Reached when the tool could not start, ran longer than five minutes (300'000 ms), or
        // ended with a nonzero exit code.
        ADD_FAILURE() << "lupdate failed: " << lupdate.readAll().toStdString();
        return {};
    }
    const QByteArray output = lupdate.readAll();
    // Any output at all counts as a warning, so the options must keep lupdate quiet. The failure
    // does not stop the reading, and the other checks still get their messages.
    EXPECT_TRUE(output.trimmed().isEmpty()) << "lupdate warns about the sources:\n" << output.toStdString();
    return readTs(ts);
}

const std::vector<Message>& messagesOfTheSources()
{
    // Filled on the first call and kept for the rest of the run. A failed run is kept as well:
    // lupdate is not started again, and later callers get the same empty list.
    static const std::vector<Message> messages = readSources();
    return messages;
}

// Parses the file anew on each call and hands the caller its own list.
std::vector<Message> committedTranslation()
{
    return readTs(QStringLiteral(TOLVEX_TS_FILE));
}

// Starts with a line break so that the first entry, like the others, stands indented on a line of
// its own below the failure message.
QString listed(const QStringList& lines)
{
    return QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
}

// ---------------------------------------------------------------------------------------------
// Complete and in step with the sources

TEST(Translation, EverySourceTextHasAFinishedRussianTranslation)
{
    const std::vector<Message>& sources = messagesOfTheSources();
    // With no sources nothing could be untranslated and every committed text would look stale, so
    // the comparison stops here.
    ASSERT_FALSE(sources.empty());
    // Keyed by all three parts, because the same Polish text may be translated differently in
    // another context or with another comment.
    std::map<Key, Message> committed;
    for (const Message& m : committedTranslation())
        committed[{m.context, m.source, m.comment}] = m;

    QStringList untranslated;
    std::map<Key, bool> inSources;
    for (const Message& m : sources) {
        // Noted for the second comparison below, which goes the other way, from the committed
        // translations back to the sources.
        inSources[{m.context, m.source, m.comment}] = true;
        const auto it = committed.find({m.context, m.source, m.comment});
        if (it == committed.end() || !it->second.finished) untranslated << m.where();
    }
    QStringList stale;
    for (const auto& [key, m] : committed)
        if (!inSources.contains(key)) stale << m.where();

    EXPECT_TRUE(untranslated.isEmpty())
        << "texts without a finished Russian translation in translations/tolvex_ru.ts (run the target "
           "tolvex_lupdate, then translate them):"
        << listed(untranslated).toStdString();
    EXPECT_TRUE(stale.isEmpty())
        << "translations of texts no longer in the sources (run the target tolvex_lupdate):"
        << listed(stale).toStdString();
}

// A context the program translates with must be the one lupdate files the text under: a class
// with Q_OBJECT in namespace tolvex, a Q_DECLARE_TR_FUNCTIONS name, or a context written out.
TEST(Translation, EveryContextIsOneTheProgramTranslatesWith)
{
    // All sources are joined into one text, as a class may be declared in one file while its texts
    // stand in another.
    QString allSources;
    for (const QString& folder : listFromDefinition(TOLVEX_TRANSLATED_FOLDERS)) {
        QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) allSources += QString::fromUtf8(file.readAll());
        }
    }
    QStringList qobjectClasses;
    // Matches a class whose name is followed directly by " : public " and whose body opens with
    // Q_OBJECT. The [^{;]* keeps the match from running past this class head into a later
    // declaration.
    auto classes = QRegularExpression(QStringLiteral("class (\\w+) : public [^{;]*\\{\\s*Q_OBJECT"))
                       .globalMatch(allSources);
    while (classes.hasNext())
        qobjectClasses << QStringLiteral("tolvex::") + classes.next().captured(1);
    // Remembers the verdict for each context, so the long joined text is searched once per context
    // and not once per message.
    std::map<QString, bool> known;
    QStringList unknown;
    for (const Message& m : messagesOfTheSources()) {
        // A context passes in one of three ways: as a Q_OBJECT class, as a quoted literal such as
        // "tolvex::X", or as the exact argument of Q_DECLARE_TR_FUNCTIONS with no blanks inside
        // the parentheses.
        if (!known.contains(m.context))
            known[m.context] =
                qobjectClasses.contains(m.context) ||
                allSources.contains(QLatin1Char('"') + m.context + QLatin1Char('"')) ||
                allSources.contains(QStringLiteral("Q_DECLARE_TR_FUNCTIONS(") + m.context + QLatin1Char(')'));
        if (!known[m.context]) unknown << m.where();
    }
    EXPECT_TRUE(unknown.isEmpty())
        << "texts under a context the program never translates with (lupdate did not "
           "resolve the class; write the context out):"
        << listed(unknown).toStdString();
}

// ---------------------------------------------------------------------------------------------
// What a translation must keep

QStringList placeholders(const QString& text)
{
    // Sorted, so a translation may reorder its placeholders: "%2 z %1" equals "%1 z %2". Repeats
    // still count, so "%1 %1" differs from "%1". Only one digit is taken.
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

// Counts single ampersands. A doubled one shows as a plain "&" and is removed first, so "A && &B"
// has one accelerator. The removal works on a copy, because remove() changes the string it is
// called on.
int accelerators(const QString& text)
{
    return static_cast<int>(QString(text).remove(QStringLiteral("&&")).count(QLatin1Char('&')));
}

QString leadingBlanks(const QString& text)
{
    // The length lost by stripping tells how many characters to return: "  ab" has 4, stripped 2,
    // so left(2) gives the two blanks. The blanks themselves come back, not their number, so a tab
    // in place of a space is noticed.
    return text.left(text.size() - QString(text).remove(QRegularExpression(QStringLiteral("^\\s+"))).size());
}

QString trailingBlanks(const QString& text)
{
    // The same reckoning from the other end: "Alarm: " has 7 characters, stripped 6, so right(1)
    // gives the final space.
    return text.right(text.size() - QString(text).remove(QRegularExpression(QStringLiteral("\\s+$"))).size());
}

TEST(Translation, TranslationsKeepPlaceholdersAcceleratorsLineBreaksAndBlanks)
{
    const QRegularExpression polishLetters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    QStringList broken;
    for (const Message& m : committedTranslation()) {
        // Messages without a finished translation are reported by the first test and would only
        // show up here as noise.
        if (!m.finished) continue;
        const QString& t = m.translation;
        // Gathers every fault of one text, so that it is listed once with all its reasons.
        QStringList faults;
        if (placeholders(t) != placeholders(m.source)) faults << QStringLiteral("placeholders");
        if (accelerators(t) != accelerators(m.source)) faults << QStringLiteral("accelerator");
        // The two characters are counted apart, so "\r\n" turned into a lone "\n" is a fault
        // although the number of lines is the same.
        if (t.count(QLatin1Char('\n')) != m.source.count(QLatin1Char('\n')) ||
            t.count(QLatin1Char('\r')) != m.source.count(QLatin1Char('\r')))
            faults << QStringLiteral("line breaks");
        if (leadingBlanks(t) != leadingBlanks(m.source) || trailingBlanks(t) != trailingBlanks(m.source))
            faults << QStringLiteral("blanks around");
        if (t.contains(polishLetters)) faults << QStringLiteral("Polish letters");
        if (!faults.isEmpty())
            broken << m.where() + QStringLiteral(" -> \"") + t + QStringLiteral("\": ") +
                          faults.join(QStringLiteral(", "));
    }
    EXPECT_TRUE(broken.isEmpty()) << "translations that lose what the program relies on:"
                                  << listed(broken).toStdString();
}

// The accelerator's letter, lower case; none without one.
QChar acceleratorLetter(const QString& text)
{
    const QString plain = QString(text).remove(QStringLiteral("&&"));
    const qsizetype at = plain.indexOf(QLatin1Char('&'));
    // An ampersand at the very end has no letter after it and gives the null character, just like
    // a text with none. Lower case makes "&Z" and "&z" the same key.
    return at >= 0 && at + 1 < plain.size() ? plain[at + 1].toLower() : QChar();
}

// Two texts of one window that the Polish gives different accelerator letters keep them apart.
TEST(Translation, AcceleratorsOfOneWindowStayApart)
{
    // Grouped by context and Russian letter, with the context standing for the window. Each group
    // holds the texts that would answer to the same key.
    std::map<std::pair<QString, QChar>, std::vector<Message>> byLetter;
    for (const Message& m : committedTranslation()) {
        const QChar letter = acceleratorLetter(m.translation);
        if (m.finished && !letter.isNull()) byLetter[{m.context, letter}].push_back(m);
    }
    QStringList clashes;
    for (const auto& [key, messages] : byLetter) {
        QStringList polishLetters;
        for (const Message& m : messages)
            if (!polishLetters.contains(acceleratorLetter(m.source)))
                polishLetters << acceleratorLetter(m.source);
        // Fewer than two different Polish letters means the source shares the letter too, so the
        // translation loses nothing. Polish letters z and o that both became one Russian letter
        // make two, which is a clash.
        if (polishLetters.size() < 2) continue;
        QStringList texts;
        for (const Message& m : messages)
            texts << QLatin1Char('"') + m.translation + QLatin1Char('"');
        clashes << key.first + QStringLiteral(": ") + texts.join(QStringLiteral(", "));
    }
    EXPECT_TRUE(clashes.isEmpty()) << "one accelerator letter for texts the Polish keeps apart:"
                                   << listed(clashes).toStdString();
}

// ---------------------------------------------------------------------------------------------
// The glossary

// A Polish term and the Russian one every translation of a text with it uses. `except` names the
// Polish phrases where the word means something else (an entry delay, the telephone exchange).
struct Term
{
    // A regular expression found anywhere in the text, ignoring case, so a stem covers the
    // inflected forms: "sabota" finds "Sabotaż".
    const char* polish;
    // Also an expression. One hit anywhere in the translation is enough, and alternatives allow
    // for stems that change.
    const char* russian;
    // May be nullptr. A match anywhere in the Polish text exempts the whole text from this one
    // term, while the other terms still apply to it.
    const char* except;
};

// clang-format off
constexpr Term kGlossary[] = {
    {"wej[śs]ci|wejść",                                   "зон",             "czas[au]? n[ae] wejści|wejście w tryb|wejści(a/wyjścia|owa)"},
    {"\\bstref|sytref",                                   "раздел",          nullptr},
    {"sabota",                                            "саботаж",         nullptr},
    {"czuwa|uzbroj",                                      "охран",           nullptr},
    {"za[łl][ąa]cz\\w*\\s+czuwani|zał\\.\\s*czuwani",     "постанов|постав", nullptr},
    {"wy[łl][ąa]cz\\w*\\s+czuwani|wył\\.\\s*czuwani",     "сняти|снят|снима", nullptr},
    {"blokad\\w*\\s+wej|blokowanie wej|zablokuj czujk|odblokuj czujk|odblokowanie wej|^zablokowane, $|^blokada:$",
                                                          "обход",           nullptr},
    {"awari",                                             "неиспр",          nullptr},
    {"manipulator",                                       "клавиатур",       nullptr},
    {"central",                                           "прибор",          "centrali tel"},
    {"zdarze",                                            "событи",          nullptr},
    {"u[żz]ytkowni",                                      "пользовател",     nullptr},
    {"has[łl]",                                           "парол",           nullptr},
    {"\\balarm(?!ow)",                                    "тревог",          nullptr},
    {"\\bmap",                                            "карт",            nullptr},
    {"obch[oó]d wartownika|odch[oó]d wartownika",         "патрулирован",    nullptr},
};
// clang-format on

struct Pair
{
    // Opens the breach line built by glossaryBreaches, which lets the glossary's own test
    // recognise a pair by its first word.
    QString where;
    QString polish;
    QString russian;
};

// Tries each term on all pairs, so breaches come out in glossary order and one pair can appear
// once for each term it breaks.
QStringList glossaryBreaches(const std::vector<Pair>& pairs)
{
    QStringList breaches;
    for (const Term& term : kGlossary) {
        const QRegularExpression polish(QString::fromUtf8(term.polish),
                                        QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression russian(QString::fromUtf8(term.russian),
                                         QRegularExpression::CaseInsensitiveOption);
        // Without an exception this pattern is empty and would match every text, which is why the
        // test below looks at term.except before using it.
        const QRegularExpression except(term.except != nullptr ? QString::fromUtf8(term.except) : QString(),
                                        QRegularExpression::CaseInsensitiveOption);
        for (const Pair& p : pairs) {
            if (!p.polish.contains(polish) || (term.except != nullptr && p.polish.contains(except))) continue;
            if (!p.russian.contains(russian))
                breaches << p.where + QStringLiteral(" -> \"") + p.russian + QStringLiteral("\" lacks \"") +
                                QString::fromUtf8(term.russian) + QLatin1Char('"');
        }
    }
    return breaches;
}

// The texts of one edition of the event-text library, by event: "group K/R code".
std::map<QString, QString> eventTexts(const QString& file)
{
    QFile f(sourceRoot() + QStringLiteral("/src/kalvent/") + file);
    // Does not stop the function: a file that cannot be opened leads to an empty map, which the
    // calling test then catches.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    std::map<QString, QString> texts;
    // Takes lines shaped like {1, K, 130, 5, "text"}, and skips others. The second number is
    // matched but not kept. The multiline option makes ^ and $ work on each line. The text is
    // captured as spelled in the source, with any escapes left in.
    const QRegularExpression line(QStringLiteral("^\\{(\\d), ([KR]), (\\d+), \\d+, \"(.*)\"\\},$"),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext()) {
        const auto m = it.next();
        texts[m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3)] =
            m.captured(4);
    }
    return texts;
}

TEST(Translation, TermsAreTranslatedAlikeInTheProgramAndTheEventTexts)
{
    std::vector<Pair> pairs;
    for (const Message& m : committedTranslation())
        if (m.finished) pairs.push_back({m.where(), m.source, m.translation});
    const auto polish = eventTexts(QStringLiteral("EventTexts.inc"));
    const auto russian = eventTexts(QStringLiteral("EventTexts.ru.inc"));
    // An empty Polish map would skip the loop below and let the event texts pass unchecked.
    ASSERT_FALSE(polish.empty());
    for (const auto& [event, text] : polish) {
        const auto it = russian.find(event);
        // Has to end the test, because it->second is read right after. An empty Russian map also
        // stops here, at the first event.
        ASSERT_NE(it, russian.end()) << "no Russian text for event " << event.toStdString();
        pairs.push_back({QStringLiteral("event ") + event + QStringLiteral(": \"") + text + QLatin1Char('"'),
                         text, it->second});
    }
    const QStringList breaches = glossaryBreaches(pairs);
    EXPECT_TRUE(breaches.isEmpty()) << "terms translated otherwise than the glossary says:"
                                    << listed(breaches).toStdString();
}

// The check itself: a term translated otherwise is caught, the excepted meaning is not.
TEST(Translation, TheGlossaryCatchesATermTranslatedOtherwise)
{
    // Each pair tries one case. "tamper" has the right word for the zone but not for sabotage, and
    // "zone" has the right bypass word but not "зон". The last two would breach a term if its
    // exception did not apply.
    const std::vector<Pair> pairs = {
        {QStringLiteral("right"), QStringLiteral("Sabotaż wejścia"), QStringLiteral("Саботаж зоны")},
        {QStringLiteral("tamper"), QStringLiteral("Sabotaż wejścia"), QStringLiteral("Тампер зоны")},
        {QStringLiteral("zone"), QStringLiteral("Blokada wejścia"), QStringLiteral("Обход входа")},
        {QStringLiteral("bypass"), QStringLiteral("Blokada wejścia"), QStringLiteral("Исключение зоны")},
        {QStringLiteral("entry delay"), QStringLiteral("Czas na wejście:"), QStringLiteral("Время на вход:")},
        {QStringLiteral("exchange"), QStringLiteral("Kontroluj sygnały centrali tel."),
         QStringLiteral("Сигналы АТС")},
    };
    QStringList caught;
    for (const QString& breach : glossaryBreaches(pairs))
        caught << breach.section(QLatin1Char(' '), 0, 0);
    // Breaches arrive in glossary order, here zone, tamper, bypass, so they are sorted to match
    // the expected list.
    caught.sort();
    EXPECT_EQ(caught,
              (QStringList{QStringLiteral("bypass"), QStringLiteral("tamper"), QStringLiteral("zone")}));
}

// ---------------------------------------------------------------------------------------------
// Nothing left unmarked

// Comments become blanks, so that neither a commented text nor a "//" inside a text misleads.
QString withoutComments(const QString& source)
{
    // Works on a copy of the same length and leaves the line breaks, so positions and line numbers
    // found in the result hold for the original source.
    QString out = source;
    // The quote that opened the current literal, or null outside one. Only the same character
    // closes it, so an apostrophe inside a text changes nothing.
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (!quote.isNull()) {
            // Steps over the escaped character, so \" does not end the text.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        // Character literals are followed too, otherwise the quote in '"' would seem to open a
        // text.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (out.mid(i, 2) == QLatin1String("//")) {
            while (i < out.size() && out[i] != QLatin1Char('\n'))
                out[i++] = QLatin1Char(' ');
        } else if (out.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = out.indexOf(QLatin1String("*/"), i + 2);
            for (const qsizetype stop = end < 0 ? out.size() : end + 2; i < stop; ++i)
                if (out[i] != QLatin1Char('\n')) out[i] = QLatin1Char(' ');
        }
    }
    return out;
}

// Whether the text literal at `at` is an argument of a translating call or marking macro, or of a
// log line: the call of the innermost parenthesis open before it in the same statement decides.
bool markedOrLogged(const QString& source, qsizetype at)
{
    static const QStringList marking{QStringLiteral("tr"), QStringLiteral("translate"),
                                     QStringLiteral("QT_TR_NOOP"), QStringLiteral("QT_TRANSLATE_NOOP")};
    static const QRegularExpression callee(QStringLiteral("([A-Za-z_]\\w*)\\s*$"));
    // Matches the end of the code before the parenthesis, such as "log_.add", "log().add" or
    // "log->add".
    static const QRegularExpression logReceiver(QStringLiteral("log_?(\\(\\))?\\s*(\\.|->)\\s*add\\s*$"));
    // Counts the closing parentheses passed on the way back whose opening ones are still to come.
    // Those calls ended before the literal and cannot contain it.
    int depth = 0;
    for (qsizetype k = at - 1; k >= 0; --k) {
        const QChar c = source[k];
        // A statement or block boundary: no call opened before it can hold the literal.
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}')) return false;
        if (c == QLatin1Char(')')) ++depth;
        if (c != QLatin1Char('(')) continue;
        if (depth > 0) {
            --depth;
            continue;
        }
        const QString before = source.left(k);
        const QString name = callee.match(before).captured(1);
        // QStringLiteral says nothing about translation, so the walk goes on to the call around
        // it: setText(QStringLiteral("...")) is decided by setText and gives false.
        if (name == QLatin1String("QStringLiteral")) continue; // wrapped again further out
        // The first other call decides, and calls further out are not looked at. Texts passed to
        // milestone are accepted like log lines.
        return marking.contains(name) || name == QLatin1String("milestone") || before.contains(logReceiver);
    }
    return false;
}

TEST(Translation, APolishTextCountsAsMarkedOnlyInsideATranslatingCallOrALogLine)
{
    // In the addEntry case the finished QStringLiteral call must be skipped by depth. In the
    // QLabel case the tr comes after the literal and does not count, and in the last one the
    // semicolon cuts off the earlier tr.
    const std::pair<const char*, bool> cases[] = {
        {"setText(tr(\"Zamknij\"));", true},
        {"menu->addAction(QCoreApplication::translate(\"tolvex::X\", \"Zamknij\"));", true},
        {"const QString k = QStringLiteral(QT_TRANSLATE_NOOP(\"tolvex::X\", \"Zamknij\"));", true},
        {"addEntry(menu, QStringLiteral(\"Obj1\"), tr(\"Zamknij\"), 201);", true},
        {"log_.add(QStringLiteral(\"Zamknij\") + name);", true},
        {"program.log().add(QStringLiteral(\"Zamknij\") + name);", true},
        {"setText(QStringLiteral(\"Zamknij\"));", false},
        {"new QLabel(QStringLiteral(\"Zamknij\"), tr(\"x\"));", false},
        {"tr(\"x\"); setText(QStringLiteral(\"Zamknij\"));", false},
    };
    for (const auto& [code, marked] : cases) {
        const QString source = QString::fromUtf8(code);
        EXPECT_EQ(markedOrLogged(source, source.indexOf(QStringLiteral("\"Zamknij"))), marked) << code;
    }
}

// The allowed Polish texts: a path (the whole file) or "path: text", one a line.
QStringList allowedUntranslated()
{
    QFile file(QStringLiteral(TOLVEX_ALLOWED_UNTRANSLATED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList allowed;
    // Lines are kept untrimmed, because they are compared whole and a text may begin or end with a
    // blank. Only a "#" in the first column makes a comment.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'))) allowed << line;
    }
    return allowed;
}

TEST(Translation, NoPolishTextOfTheWindowsIsLeftUnmarked)
{
    const QStringList allowed = allowedUntranslated();
    // Captures the text between the quotes as spelled in the source. The \\. alternative lets an
    // escaped quote stay inside, and a literal cannot run over a line break.
    const QRegularExpression literal(QStringLiteral("(?:u8|u|U|L)?\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    const QRegularExpression polishLetters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    QStringList unmarked;
    // The folders whose Polish texts are the windows' own: the windows, the program, and the
    // modem dialogue, which decides every text of the modem window. Core folders write Polish log
    // lines and data, and the installer (src/setup) speaks English by design: neither is checked.
    for (const QString& folder :
         {QStringLiteral("src/ui"), QStringLiteral("src/app"), QStringLiteral("src/modem")}) {
        QDirIterator it(sourceRoot() + QLatin1Char('/') + folder,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(sourceRoot()).relativeFilePath(path);
            // An entry that is only a path exempts the whole file.
            if (allowed.contains(relative)) continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString source = withoutComments(QString::fromUtf8(file.readAll()));
            auto matches = literal.globalMatch(source);
            while (matches.hasNext()) {
                const auto m = matches.next();
                // A text is taken for Polish by its letters, and the costlier walk back through
                // the source is made only for those.
                if (!m.captured(1).contains(polishLetters) || markedOrLogged(source, m.capturedStart()))
                    continue;
                // Carries no line number, so an allowed text stays allowed when the code around it
                // moves.
                const QString entry = relative + QStringLiteral(": ") + m.captured(1);
                if (!allowed.contains(entry))
                    unmarked << relative + QLatin1Char(':') +
                                    QString::number(source.left(m.capturedStart()).count(QLatin1Char('\n')) +
                                                    1) +
                                    QStringLiteral(": ") + m.captured(1);
            }
        }
    }
    EXPECT_TRUE(unmarked.isEmpty()) << "Polish texts neither marked for translation nor allowed in "
                                       "tests/i18n/untranslated-allowed.txt:"
                                    << listed(unmarked).toStdString();
}

} // namespace
