/*
 * Turns a month's receipts into the figures of the monthly declaration. Two functions add each
 * receipt to the company totals straight from its lines. For the worker lines, consideredLines
 * first pairs the lines with their transactions, and WorkerLines::add then splits them into income
 * types, divides the receipt's withholdings among those types and merges the result by taxpayer
 * number and type. Amounts are rounded to cents before they are accumulated across receipts, and
 * problems go to a callback instead of stopping the run.
 */
#include "legalmaps/core/MonthlyDeclarationRules.h"

#include "legalmaps/core/Cents.h"

#include <cmath>
#include <limits>

namespace zz::legalmaps {

using Money::Amount;

Amount declarationShare(Amount amount, Amount part, Amount base)
{
    // The test on base also keeps the division below from dividing by zero.
    if (part == 0 || base == 0)
        return 0;
    // The share worked out whole and rounded once, to the cent: halves away from zero.
    const long double cents = Money::units(amount) * Money::units(part) / Money::units(base) / Money::kCent;
    // A withholding of 100.00 with a part of 500.00 over a base of 1500.00 comes to 3333.33 cents
    // and gives 33.33.
    return static_cast<Amount>(std::llroundl(cents)) * Money::kCent;
}

Amount subjectWorkingYear(Amount abono, Amount exempt)
{
    // Only a positive exempt amount is taken off, so a negative one leaves the earning whole:
    // 100.00 with -20.00 gives 100.00.
    if (exempt > 0)
        return exempt < abono ? abono - exempt : 0;
    return abono;
}

Amount subjectEarlierYear(Amount abono, Amount exempt)
{
    // Unlike the working year's rule, a negative exempt amount is subtracted too and raises the
    // result: 100.00 with -20.00 gives 120.00.
    if (exempt == 0)
        return abono;
    return exempt < abono ? abono - exempt : 0;
}

// The smaller of the two, so that for positive amounts it completes the subject part: 100.00 with
// 30.00 exempt splits into 70.00 and 30.00, and with 120.00 exempt into 0 and 100.00.
Amount notSubject(Amount abono, Amount exempt) { return exempt < abono ? exempt : abono; }

namespace declaration {

namespace {

const auto cents = centsOf;

// One income type being formed for a receipt.
struct Part
{
    Amount working = 0;
    Amount earlier = 0;
    QString earlierYear;
    // These are the bases that the withholdings are shared by, not the amounts withheld.
    Amount irs = 0, surtax = 0, caixa = 0;
    qint64 incomeCents() const { return cents(working + earlier); }
};

// An earning line counts with its subject part (by its year's rule), a deduction against it.
Amount subjectAmount(const Line &l, bool earlierRule)
{
    if (l.tipo == QLatin1String("A"))
        return earlierRule ? subjectEarlierYear(l.abono, l.exempt) : subjectWorkingYear(l.abono, l.exempt);
    // The minus sign makes a deduction lower both the income and the bases it is added to.
    if (l.tipo == QLatin1String("D"))
        return -l.desconto;
    return 0;
}

bool isSubject(const Line &l, const Transaction &t)
{
    if (!l.irs || l.calculo == 24 || t.retained)
        return false;
    // A fully exempt allowance has no subject part. One exempt only up to a limit stays in for the
    // excess, while its exempt part is declared under A21 or A22.
    if ((t.nature == QLatin1String("R") || t.nature == QLatin1String("A")) && l.exempt >= l.abono)
        return false;
    return true;
}

} // namespace

bool isNineDigits(const QString &s)
{
    // Only the characters 0 to 9 pass, so blanks and the digits of other scripts are refused.
    if (s.size() != 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void addSubjectTotals(Totals &totals, const Receipt &r, const std::vector<Line> &lines)
{
    // Leaving before the flag is set keeps subjectRecord false for a month that has only trainees.
    if (r.type == QLatin1String("T"))
        return;
    Amount exempt = 0;
    for (const Line &l : lines)
        if (l.calculo != 24)
            exempt += l.exempt;
    // Income is the receipt's gross less the exempt amounts of its lines, rounded once per receipt
    // rather than line by line.
    totals.subject[0] += cents(r.gross - exempt);
    totals.subject[1] += cents(r.irs);
    totals.subject[2] += cents(r.caixa);
    totals.subject[3] += cents(r.dues);
    totals.subject[4] += cents(r.surtax);
    totals.subjectRecord = true;
}

void addNotSubjectTotal(Totals &totals, const std::vector<Line> &lines)
{
    Amount value = 0;
    // Each line is capped at its own earning before the sum, so an excess of exemption on one line
    // cannot spill over to another.
    for (const Line &l : lines)
        if (l.exempt != 0 && l.abono != 0 && l.calculo != 24)
            value += notSubject(l.abono, l.exempt);
    totals.notSubject += cents(value);
}

std::optional<std::vector<ConsideredLine>> consideredLines(const Receipt &r, const std::vector<Line> &lines,
                                                           const QHash<int, Transaction> &transactions,
                                                           const Problem &problem)
{
    std::vector<ConsideredLine> considered;
    bool missing = false;
    for (const Line &l : lines) {
        if (l.calculo == 24)
            continue;
        const auto t = transactions.constFind(l.trans);
        if (t == transactions.cend()) {
            problem(
                QStringLiteral("ERRO Transação -> %1Inexistente!!!  Funcionário : %2").arg(l.trans).arg(r.employee));
            // The loop goes on after a missing transaction so that every one of the receipt is
            // reported, not just the first.
            missing = true;
            continue;
        }
        // The pairs point into lines and into the transactions hash, so both must outlive the
        // result and stay unchanged while it is used.
        considered.emplace_back(&l, &*t);
    }
    if (missing)
        return std::nullopt;
    return considered;
}

void WorkerLines::add(const Receipt &r, const Worker &w, const std::vector<ConsideredLine> &considered,
                      const Problem &problem)
{
    // Any year other than the working one counts as earlier; an empty year means the working year.
    auto isEarlier = [this](const Line &l) { return !l.year.isEmpty() && l.year != m_workingYear; };
    // The taxpayer number is checked at the first write, so a receipt that forms no worker line
    // reports nothing and an invalid number is reported once per receipt.
    bool nifChecked = false;
    bool nifValid = false;
    auto write = [&](const QString &type, const Part &p, Amount irs, Amount caixa, Amount dues, Amount surtax) {
        if (!nifChecked) {
            nifChecked = true;
            nifValid = isNineDigits(w.nif);
            if (!nifValid)
                problem(QStringLiteral("Nif Inválido !!! Estabel. %1 Func. %2 : \"%3\"")
                            .arg(r.establishment)
                            .arg(r.employee)
                            .arg(w.nif));
        }
        if (!nifValid)
            return;
        const std::pair<QString, QString> key(w.nif, type);
        auto at = m_index.constFind(key);
        if (at == m_index.cend()) {
            WorkerLine nl;
            nl.linha = static_cast<int>(m_lines.size()) + 1;
            nl.nif = w.nif;
            nl.type = type;
            nl.earlierYear = p.earlierYear;
            // The index keeps a position and not a pointer, because m_lines may move its elements
            // as it grows. It is taken before the push, when the size is still the new line's
            // position.
            at = m_index.insert(key, m_lines.size());
            m_lines.push_back(std::move(nl));
        }
        WorkerLine &wl = m_lines[*at];
        wl.earlier += cents(p.earlier);
        wl.working += cents(p.working);
        wl.irs += cents(irs);
        wl.caixa += cents(caixa);
        wl.dues += cents(dues);
        wl.surtax += cents(surtax);
    };
    auto addSubject = [&isEarlier](Part &p, const Line &l) {
        const bool earlier = isEarlier(l);
        const Amount v = subjectAmount(l, earlier);
        // Every line passed here counts for the IRS base, while surtax and caixa take only the
        // lines marked for them.
        p.irs += v;
        if (l.surtax)
            p.surtax += v;
        if (l.caixa)
            p.caixa += v;
        if (earlier) {
            p.earlier += v;
            p.earlierYear = l.year;
        } else {
            p.working += v;
        }
    };

    // Receipt bases and marks.
    Amount irsBase = 0, surtaxBase = 0, caixaBase = 0;
    bool christmas = false, holiday = false, other = false, duesGiven = false;
    for (const auto &[l, t] : considered) {
        if (!isSubject(*l, *t))
            continue;
        const Amount v = subjectAmount(*l, false);
        irsBase += v;
        if (l->surtax)
            surtaxBase += v;
        if (l->caixa)
            caixaBase += v;
        // The three marks record which groups of income the receipt holds; they decide below who
        // takes a share of the withholdings and who takes the remainder.
        if (l->family == QLatin1String("SN"))
            christmas = true;
        else if (l->family == QLatin1String("SF"))
            holiday = true;
        else
            other = true;
    }
    auto familyPart = [&](auto belongs) {
        Part p;
        for (const auto &[l, t] : considered)
            if (isSubject(*l, *t) && belongs(l->family))
                addSubject(p, *l);
        return p;
    };
    auto takeDues = [&]() {
        // Dues are not divided: the first type written takes them whole and the later ones get 0.
        const Amount d = duesGiven ? 0 : r.dues;
        duesGiven = true;
        return d;
    };

    // "A  ": every family but the two subsidies.
    Amount aIrs = 0, aCaixa = 0, aSurtax = 0;
    {
        const Part p =
            familyPart([](const QString &f) { return f != QLatin1String("SN") && f != QLatin1String("SF"); });
        // With no ordinary income aIrs, aCaixa and aSurtax stay 0, so the subsidies are left the
        // whole of the withholdings. A negative income is still written.
        if (p.incomeCents() != 0) {
            if (!christmas && !holiday) {
                aIrs = r.irs;
                aCaixa = r.caixa;
                aSurtax = r.surtax;
            } else {
                // With a withholding of 100.00 over three equal bases, ordinary pay and the
                // holiday subsidy get 33.33 each and the Christmas subsidy the remaining 33.34, so
                // the parts add up to the receipt.
                aIrs = declarationShare(r.irs, p.irs, irsBase);
                aCaixa = declarationShare(r.caixa, p.caixa, caixaBase);
                aSurtax = declarationShare(r.surtax, p.surtax, surtaxBase);
            }
            write(QStringLiteral("A  "), p, aIrs, aCaixa, takeDues(), aSurtax);
        }
    }
    // "A3 ": the holiday subsidy.
    Amount hIrs = 0, hCaixa = 0, hSurtax = 0;
    if (holiday) {
        const Part p = familyPart([](const QString &f) { return f == QLatin1String("SF"); });
        hIrs = declarationShare(r.irs, p.irs, irsBase);
        hCaixa = declarationShare(r.caixa, p.caixa, caixaBase);
        hSurtax = declarationShare(r.surtax, p.surtax, surtaxBase);
        // The last type present takes the remainder instead of a rounded share. The proportional
        // values above therefore stand only when a Christmas subsidy follows to absorb the
        // difference.
        if (!other && !christmas) {
            hIrs = r.irs;
            hCaixa = r.caixa;
            hSurtax = r.surtax;
        } else if (other && !christmas) {
            hIrs = Money::roundCents(r.irs - aIrs);
            hCaixa = Money::roundCents(r.caixa - aCaixa);
            hSurtax = Money::roundCents(r.surtax - aSurtax);
        }
        write(QStringLiteral("A3 "), p, hIrs, hCaixa, takeDues(), hSurtax);
    }
    // "A4 ": the Christmas subsidy takes what is left.
    if (christmas) {
        const Part p = familyPart([](const QString &f) { return f == QLatin1String("SN"); });
        write(QStringLiteral("A4 "), p, Money::roundCents(r.irs - aIrs - hIrs),
              Money::roundCents(r.caixa - aCaixa - hCaixa), takeDues(),
              Money::roundCents(r.surtax - aSurtax - hSurtax));
    }
    // Allowances by nature of remuneration, then the coded types: income only.
    auto notSubjectPart = [&](auto belongs) {
        Part p;
        for (const auto &[l, t] : considered) {
            // This runs over all the considered lines, not just the subject ones, so a partly
            // exempt line gives its excess to the types above and its exempt part here.
            if (!belongs(*t))
                continue;
            const bool earlier = isEarlier(*l);
            if (earlier)
                p.earlierYear = l->year;
            if (l->tipo != QLatin1String("A"))
                continue;
            const Amount v = notSubject(l->abono, l->exempt);
            (earlier ? p.earlier : p.working) += v;
        }
        return p;
    };
    for (const auto &[nature, type] : {std::pair{"R", "A21"}, std::pair{"A", "A22"}}) {
        const QString n = QString::fromLatin1(nature);
        const Part p = notSubjectPart([&n](const Transaction &t) { return t.nature == n; });
        if (p.incomeCents() > 0)
            write(QString::fromLatin1(type), p, 0, 0, 0, 0);
    }
    // "A23": the trainee's bursary and its share of the contributions.
    if (r.type == QLatin1String("T")) {
        Part p;
        Amount part = 0;
        for (const auto &[l, t] : considered) {
            if (l->trans != m_traineeTransaction)
                continue;
            if (l->tipo == QLatin1String("A")) {
                const bool earlier = isEarlier(*l);
                if (earlier) {
                    // The bursary's income is the exempt amount, whereas its contribution base
                    // below takes the whole earning less the deductions.
                    p.earlier += l->exempt;
                    p.earlierYear = l->year;
                } else {
                    p.working += l->exempt;
                }
                if (l->caixa)
                    part += l->abono;
            } else if (l->tipo == QLatin1String("D") && l->caixa) {
                part -= l->desconto;
            }
        }
        // When the bursary is the only base the share is the whole contribution: 11.00 * 100.00 /
        // (0 + 100.00) gives 11.00.
        if (p.incomeCents() > 0)
            write(QStringLiteral("A23"), p, 0, declarationShare(r.caixa, part, caixaBase + part), 0, 0);
    }
    // The order of the codes fixes the order in which new worker lines are created and so their
    // numbers.
    for (const char *code : {"A20", "A24", "A25", "A30", "A15", "A16", "A18"}) {
        const QString c = QString::fromLatin1(code);
        const Part p = notSubjectPart([&c](const Transaction &t) { return t.code == c; });
        if (p.incomeCents() > 0)
            write(c, p, 0, 0, 0, 0);
    }
}

void WorkerLines::checkColumns(const Problem &problem) const
{
    // The worker lines' columns are 32-bit.
    for (const WorkerLine &l : m_lines) {
        // The upper limit is 2147483647 cents, that is 21474836.47. A value beyond the limits is
        // reported and left as it is.
        for (qint64 v : {l.earlier, l.working, l.irs, l.caixa, l.dues, l.surtax})
            if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
                problem(QStringLiteral("Valor demasiado grande na linha do NIF %1, tipo %2").arg(l.nif, l.type));
    }
}

} // namespace declaration
} // namespace zz::legalmaps
