/*
 * Spells a cheque's amount in Portuguese words and splits the amount and the date into
 * one-character boxes. ExtensoRout pads the whole euros to ten digits, cuts them into one digit
 * and three groups of three, and adds words from the highest group down, from tables indexed by
 * digit. chequeBoxes works apart from it and has room for eight whole digits, not ten.
 */
#include "payments/core/ChequeText.h"

namespace zz::payments {

namespace {
// The digit is the index in these tables, so the empty entry 0 must keep its place. Each word
// brings its own trailing blank, which is what parts the words in the result.
const char *const kUnits[] = {"", "UM ", "DOIS ", "TRÊS ", "QUATRO ", "CINCO ", "SEIS ", "SETE ", "OITO ", "NOVE "};
// Indexed by the units digit, so 1 is eleven; ten itself comes from kTens.
const char *const kTeens[] = {"",        "ONZE ",      "DOZE ",      "TREZE ",   "CATORZE ",
                              "QUINZE ", "DEZASSEIS ", "DEZASSETE ", "DEZOITO ", "DEZANOVE "};
const char *const kTens[] = {"",           "DEZ ",      "VINTE ",   "TRINTA ",  "QUARENTA ",
                             "CINQUENTA ", "SESSENTA ", "SETENTA ", "OITENTA ", "NOVENTA "};
const char *const kHundreds[] = {"",
                                 "CEM ",
                                 "DUZENTOS ",
                                 "TREZENTOS ",
                                 "QUATROCENTOS ",
                                 "QUINHENTOS ",
                                 "SEISCENTOS ",
                                 "SETECENTOS ",
                                 "OITOCENTOS ",
                                 "NOVECENTOS "};

QString U(int n) { return QString::fromUtf8(kUnits[n]); }
QString H(int n) { return QString::fromUtf8(kHundreds[n]); }

// Two digits in words: tens and units with no "E " between them.
QString TU(int d, int u)
{
    // Eleven to nineteen are single words and cannot be joined from two tables: 1 and 5 give
    // "QUINZE ", while 2 and 5 give "VINTE CINCO ".
    if (d == 1)
        return u == 0 ? QString::fromUtf8(kTens[1]) : QString::fromUtf8(kTeens[u]);
    return QString::fromUtf8(kTens[d]) + (u ? U(u) : QString());
}

struct Group3
{
    int c, d, u;
    bool zero() const { return c == 0 && d == 0 && u == 0; }
    bool hundred() const { return c == 1 && d == 0 && u == 0; }
};

Group3 group(const QString &s, int at)
{
    // Needs three digits from `at` on; digitValue() gives -1 for anything else, which would index
    // outside the tables.
    return {s.at(at).digitValue(), s.at(at + 1).digitValue(), s.at(at + 2).digitValue()};
}
} // namespace

QString ExtensoRout(qint64 cents)
{
    if (cents < 0)
        return QString();
    const qint64 whole = cents / 100;
    const QString digits = QString::number(whole);
    // Ten digits are all that the split below can hold: one single digit and three groups.
    if (digits.size() > 10)
        return QString();
    const QString s = digits.rightJustified(10, QLatin1Char('0'));
    const int b = s.at(0).digitValue();
    // 1234567 euros pad to "0001234567", so b is 0, M is 001, K is 234 and N is 567.
    const Group3 M = group(s, 1), K = group(s, 4), N = group(s, 7);
    const QString sep = QStringLiteral(", ");
    const QString E = QStringLiteral("E ");
    QString w;

    // Each group ends by going to the currency words when every later group is 0.
    [&] {
        // A return inside this lambda leaves only the groups; the currency words and the cents are
        // still added after it.
        if (b != 0) {
            w += U(b) + (b == 1 ? QStringLiteral("BILIÃO ") : QStringLiteral("BILIÕES "));
            if (M.zero() && K.zero() && N.zero())
                return;
            w += sep;
        }
        if (!M.zero()) {
            const bool restZero = K.zero() && N.zero();
            // An exact hundred is "CEM", while 101 to 199 start with "CENTO E ", so it has to be
            // told apart first.
            if (M.hundred()) {
                w += QStringLiteral("CEM MILHÕES ");
                if (restZero)
                    return;
                w += sep;
            } else {
                if (M.c == 1) {
                    w += QStringLiteral("CENTO ") + E;
                } else if (M.c >= 2) {
                    w += H(M.c);
                    // An even hundred such as 200 has no tens or units to bring the word "MILHÕES
                    // ", so it is added here and the block below is skipped.
                    if (M.d == 0 && M.u == 0) {
                        w += QStringLiteral("MILHÕES ");
                        if (restZero)
                            return;
                        w += sep;
                    }
                }
                if (M.d != 0 || M.u != 0) {
                    if (M.d != 0)
                        w += TU(M.d, M.u) + QStringLiteral("MILHÕES ");
                    else
                        w += U(M.u) + (M.u == 1 ? QStringLiteral("MILHÃO ") : QStringLiteral("MILHÕES "));
                    if (restZero)
                        return;
                    w += sep;
                }
            }
        }
        if (!K.zero()) {
            if (K.hundred()) {
                w += QStringLiteral("CEM MIL ");
                if (N.zero())
                    return;
                w += E;
            } else {
                if (K.c == 1) {
                    w += QStringLiteral("CENTO ") + E;
                } else if (K.c >= 2) {
                    w += H(K.c);
                    if (K.d == 0 && K.u == 0) {
                        w += QStringLiteral("MIL ");
                        if (N.zero())
                            return;
                        w += E;
                    } else {
                        w += E;
                    }
                }
                if (K.d != 0 || K.u != 0) {
                    if (K.d != 0) {
                        w += TU(K.d, K.u) + QStringLiteral("MIL ");
                        if (N.zero())
                            return;
                        // Thousands are joined to the rest by "E ", where millions take a comma:
                        // 25300 gives "VINTE CINCO MIL E TREZENTOS ".
                        w += E;
                    } else if (K.u == 1 && K.c == 0) {
                        // A lone thousand is "MIL " without "UM " and without "E " after it: 1500
                        // gives "MIL QUINHENTOS ". With hundreds before it the next branch
                        // applies, and 201000 gives "DUZENTOS E UM MIL ".
                        w += QStringLiteral("MIL ");
                        if (N.zero())
                            return;
                    } else {
                        w += U(K.u) + QStringLiteral("MIL ");
                        if (N.zero())
                            return;
                        w += E;
                    }
                }
            }
        }
        if (N.hundred()) {
            w += QStringLiteral("CEM ");
        } else {
            if (N.c == 1)
                w += QStringLiteral("CENTO ");
            else if (N.c >= 2)
                w += H(N.c);
            if (N.d != 0)
                w += TU(N.d, N.u);
            else if (N.u != 0)
                w += U(N.u);
        }
    }();
    w += QStringLiteral(" EUROS ");
    const int c = static_cast<int>(cents % 100);
    if (c != 0) {
        const int d = c / 10, u = c % 10;
        w += E + (d != 0 ? TU(d, u) : U(u)) + QStringLiteral(" CENTIMOS");
    }
    // The length includes the currency words and cents, so a filled text has at most 130
    // characters; one above 118 goes out unfilled.
    if (w.size() <= 118)
        w += QStringLiteral("============");
    return w;
}

ChequeBoxes chequeBoxes(qint64 cents, const QDate &date)
{
    ChequeBoxes b;
    // These zeros stand for a negative amount, whose integer boxes stay empty.
    b.cents = {QStringLiteral("0"), QStringLiteral("0")};
    if (cents >= 0) {
        const QString digits = QString::number(cents / 100);
        const int L = static_cast<int>(digits.size());
        // 1500.00 gives "-", "-", "-", "-", "1", "5", "0", "0". With nine digits or more the
        // integer boxes stay empty, but the cents are still set.
        if (L <= 8) {
            for (int i = 0; i < 8; ++i)
                b.integer[static_cast<std::size_t>(i)] =
                    i < 8 - L ? QStringLiteral("-") : QString(digits.at(i - (8 - L)));
        }
        const int c = static_cast<int>(cents % 100);
        b.cents = {QString::number(c / 10), QString::number(c % 10)};
    }
    // Month and day are padded to two digits so that each figure falls in its own box: 5 March
    // 2024 gives 20240305. An invalid date leaves the boxes empty.
    if (date.isValid()) {
        const QString t = QStringLiteral("%1%2%3")
                              .arg(date.year(), 4, 10, QLatin1Char('0'))
                              .arg(date.month(), 2, 10, QLatin1Char('0'))
                              .arg(date.day(), 2, 10, QLatin1Char('0'));
        for (int i = 0; i < 8; ++i)
            b.date[static_cast<std::size_t>(i)] = QString(t.at(i));
    }
    return b;
}

} // namespace zz::payments
